/*
 * Renders the emulated screen and the front-end's counters as one JSON object, and can write it to
 * a file. The active video page is read cell by cell and given twice, as text rows and as
 * attribute rows in hex. The state and lines members come from the caller as finished JSON and are
 * inserted unchanged, so they must be valid already.
 */
#include "platform/headless/dump.h"

#include <cstdint>
#include <cstdio>

#include "platform/cp866.h"
#include "platform/video.h"

namespace headless {
namespace {

void appendHexByte(std::string& out, uint8_t byte) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  out += DIGITS[byte >> 4];
  out += DIGITS[byte & 15];
}

// Each row but the last gets a comma, and the closing bracket always gets one, so another member
// must follow the array.
template <typename RowText>
void appendRows(std::string& out, const char* name, int rows, RowText rowText) {
  out += "  \"";
  out += name;
  out += "\": [\n";
  for (int r = 0; r < rows; r++) {
    out += "    ";
    out += rowText(r);
    out += r + 1 < rows ? ",\n" : "\n";
  }
  out += "  ],\n";
}

}  // namespace

std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    uint8_t b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", b);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string dumpJson(const HeadlessFrontEnd& frontEnd, const DumpExtras& extras) {
  namespace video = pc::video;
  int cols = video::columns(), rows = video::rows(), page = video::activePage();
  const uint16_t* cells = video::pageCells(page);
  int stride = video::rowStride();
  int cursorRow, cursorCol;
  video::getCursorPos(page, cursorRow, cursorCol);

  std::string out = "{\n";
  out += "  \"cols\": " + std::to_string(cols) + ", \"rows\": " + std::to_string(rows) +
         ", \"page\": " + std::to_string(page) + ",\n";
  // Positions are zero-based in the video module and one-based in the dump.
  out += "  \"cursor\": {\"col\": " + std::to_string(cursorCol + 1) + ", \"row\": " + std::to_string(cursorRow + 1) +
         ", \"visible\": " + (video::cursorVisible() ? "true" : "false") + "},\n";
  appendRows(out, "text", rows, [&](int r) {
    std::string chars;
    // A cell holds the character in its low byte and the attribute in its high byte: 0x1F41 gives
    // "A" here and "1F" below.
    for (int c = 0; c < cols; c++) chars += static_cast<char>(cells[r * stride + c] & 0xFF);
    return jsonString(pc::cp866::glyphsToUtf8(chars));
  });
  appendRows(out, "attr", rows, [&](int r) {
    std::string hex = "\"";
    for (int c = 0; c < cols; c++) appendHexByte(hex, static_cast<uint8_t>(cells[r * stride + c] >> 8));
    return hex + "\"";
  });
  out += "  \"state\": " + extras.stateJson + ",\n";
  out += "  \"lines\": " + extras.linesJson + ",\n";
  out += "  \"beeps\": " + std::to_string(frontEnd.beeps()) + ", \"bells\": " + std::to_string(frontEnd.bells()) + ",\n";
  out += "  \"exit\": " + (extras.exitCode ? std::to_string(*extras.exitCode) : std::string("null")) + " }\n";
  return out;
}

bool writeDump(const std::string& path, const HeadlessFrontEnd& frontEnd, const DumpExtras& extras) {
  std::string json = dumpJson(frontEnd, extras);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(json.data(), 1, json.size(), f) == json.size();
  // fclose comes first so the file is closed even after a short write; it also reports buffered
  // data that could not be written.
  return std::fclose(f) == 0 && ok;
}

}  // namespace headless
