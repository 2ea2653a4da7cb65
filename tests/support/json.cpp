/*
 * Reads JSON text into a Json tree by recursive descent. The value method picks a branch by the
 * next character and calls itself for the members of arrays and objects, while str reads keys and
 * strings; they share one position that moves forward through the text. Malformed input that is
 * noticed ends the parse with a std::runtime_error naming that position.
 */
#include "support/json.h"

#include <cstdlib>
#include <memory>

#include "platform/cp866.h"

namespace {

// Keeps a reference to the text, which must outlive the parser; i is the index of the next unread
// character.
struct Parser {
  const std::string& s;
  size_t i = 0;

  void ws() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) i++;
  }
  [[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("bad JSON: ") + what + " at " + std::to_string(i));
  }
  // Skips white space before the character, so callers need no ws of their own ahead of it.
  void expect(char c) {
    ws();
    if (i >= s.size() || s[i] != c) fail("unexpected character");
    i++;
  }
  std::string str() {
    expect('"');
    std::string out;
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) fail("bad escape");
      char e = s[i++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          unsigned cp = static_cast<unsigned>(std::strtoul(s.substr(i, 4).c_str(), nullptr, 16));
          i += 4;
          // A character beyond FFFF comes as two escapes, each carrying ten bits: D83D then DE00
          // gives 10000 + (3D << 10) + 200 = 1F600, all in hex.
          if (cp >= 0xD800 && cp < 0xDC00 && s.compare(i, 2, "\\u") == 0) {
            unsigned lo = static_cast<unsigned>(std::strtoul(s.substr(i + 2, 4).c_str(), nullptr, 16));
            i += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          pc::cp866::appendUtf8(out, static_cast<char32_t>(cp));
          break;
        }
        // A quote, a backslash and a slash stand for themselves after the backslash.
        default: out += e;
      }
    }
    expect('"');
    return out;
  }
  Json value() {
    ws();
    if (i >= s.size()) fail("end of input");
    Json j;
    char c = s[i];
    if (c == '{') {
      j.type = Json::OBJECT;
      i++;
      ws();
      // At the end of the text s[i] reads the string's terminating null, so a cut-off object goes
      // on to str, whose expect throws.
      if (s[i] == '}') {
        i++;
        return j;
      }
      for (;;) {
        std::string key = str();
        expect(':');
        // A repeated key keeps its last value.
        j.object[key] = value();
        ws();
        if (s[i] == ',') {
          i++;
          continue;
        }
        expect('}');
        return j;
      }
    }
    if (c == '[') {
      j.type = Json::ARRAY;
      i++;
      ws();
      if (s[i] == ']') {
        i++;
        return j;
      }
      for (;;) {
        j.array.push_back(value());
        ws();
        if (s[i] == ',') {
          i++;
          continue;
        }
        expect(']');
        return j;
      }
    }
    if (c == '"') {
      j.type = Json::STRING;
      j.string = str();
      return j;
    }
    if (s.compare(i, 4, "null") == 0) {
      i += 4;
      return j;
    }
    if (s.compare(i, 4, "true") == 0) {
      i += 4;
      j.type = Json::BOOL;
      j.boolean = true;
      return j;
    }
    if (s.compare(i, 5, "false") == 0) {
      i += 5;
      j.type = Json::BOOL;
      return j;
    }
    char* end = nullptr;
    // strtod leaves end at the first character it did not take: "12]" gives 12 and stops at the
    // bracket. No progress means there was no value here.
    j.number = std::strtod(s.c_str() + i, &end);
    if (end == s.c_str() + i) fail("bad value");
    i = static_cast<size_t>(end - s.c_str());
    j.type = Json::NUMBER;
    return j;
  }
};

}  // namespace

Json Json::parse(const std::string& text) {
  Parser p{text};
  Json j = p.value();
  return j;
}
