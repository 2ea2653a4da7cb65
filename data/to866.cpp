// Build tool: writes a UTF-8 text as the code page 866 text the editor opens, with DOS line ends.
// It refuses (exit 1, naming the line) a character that code page 866 lacks, a control character
// (it would be read as a colour code) and a line wider than the screen, so that such a text
// never reaches a user.
//   to866 INPUT.utf8 OUTPUT [max columns, default 80]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/cp866.h"

namespace {

bool convertLine(const std::string& utf8, size_t maxColumns, std::string& out, std::string& error) {
  std::string line;
  for (size_t i = 0; i < utf8.size();) {
    char32_t ch = pc::cp866::decodeUtf8(utf8, i);
    int byte = pc::cp866::fromUnicode(ch);
    if (ch < 0x20 || ch == 0x7F || byte < 0) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", unsigned(ch));
      error = std::string("character ") + code + " has no place in a code page 866 text";
      return false;
    }
    line += char(byte);
  }
  if (line.size() > maxColumns) {
    error = std::to_string(line.size()) + " columns, more than " + std::to_string(maxColumns);
    return false;
  }
  out += line;
  out += "\r\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: to866 INPUT OUTPUT [max columns]\n");
    return 2;
  }
  const size_t maxColumns = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 80;
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "to866: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string out, line, error;
  for (int number = 1; std::getline(in, line); number++) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!convertLine(line, maxColumns, out, error)) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[1], number, error.c_str());
      return 1;
    }
  }
  std::ofstream file(argv[2], std::ios::binary);
  if (!file.write(out.data(), std::streamsize(out.size())) || !file.flush()) {
    std::fprintf(stderr, "to866: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
