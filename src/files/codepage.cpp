/*
 * Decides whether bytes are UTF-8 text and converts between a file's code page and the one-byte
 * 866 characters the editor works on. The detector is fed chunk by chunk, keeps a half-read
 * character between calls, and gives its verdict when asked after the last chunk. Decoding puts
 * one byte in place of each character 866 lacks and counts these; the encoders go the other way
 * and do not undo that.
 */
#include "files/codepage.h"

#include <algorithm>

#include "blocks/mappings.h"
#include "cp866.h"

namespace {

constexpr uint8_t FIXED_MARK = 0xFE;  // ■

bool isTextLike(char32_t ch) {
  if (pc::cp866::fromUnicode(ch) >= 0) return true;
  return (ch >= 0x00A0 && ch <= 0x024F)     // Latin-1 and accented Latin
         || (ch >= 0x2000 && ch <= 0x206F)  // general punctuation: dashes, quotes, ellipsis
         || (ch >= 0x20A0 && ch <= 0x20CF)  // currency signs
         || (ch >= 0x0400 && ch <= 0x04FF)  // all of Cyrillic
         || ch == 0x2122;                   // ™
}

// Accented Latin letters read as their plain letter.
uint8_t plainLatin(char32_t ch) {
  // Indexed by ch - C0h, one letter for each code: U+00E9 gives index 41, an 'e'. An entry missing
  // here would shift all those after it.
  static constexpr std::string_view LATIN1 =  // U+00C0 … U+00FF
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (ch >= 0x00C0 && ch <= 0x00FF) return static_cast<uint8_t>(LATIN1[ch - 0x00C0]);
  return 0;
}

}  // namespace

CodePage codePageOf(const EditorState& text) {
  if (text.utf8Text) return CodePage::UTF8;
  return text.convertTo1251 ? CodePage::CP1251 : CodePage::CP866;
}

void Utf8Detector::finishCharacter() {
  multiByte_++;
  if (isTextLike(partial_)) textLike_++;
}

// A chunk may end inside a character: pending_, partial_ and length_ carry it into the next call.
// Once valid_ is false, further bytes are ignored.
void Utf8Detector::feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size() && valid_; i++) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (pending_ > 0) {
      if ((b & 0xC0) != 0x80) {
        valid_ = false;
        return;
      }
      // Each continuation byte adds six bits: D0h 96h gives 10h, then 10h << 6 | 16h = 416h (Ж).
      partial_ = partial_ << 6 | (b & 0x3F);
      if (--pending_ > 0) continue;
      // Two-byte forms need no check here, since the lead bytes C0h and C1h are already refused
      // below.
      const bool overlong = (length_ == 3 && partial_ < 0x800) || (length_ == 4 && partial_ < 0x10000);
      if (overlong || partial_ > 0x10FFFF || (partial_ >= 0xD800 && partial_ <= 0xDFFF)) {
        valid_ = false;
        return;
      }
      finishCharacter();
      continue;
    }
    if (b < 0x80) continue;
    if (b >= 0xC2 && b <= 0xDF) {
      pending_ = 1, partial_ = b & 0x1F, length_ = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      pending_ = 2, partial_ = b & 0x0F, length_ = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      pending_ = 3, partial_ = b & 0x07, length_ = 4;
    } else {
      valid_ = false;
    }
  }
}

bool Utf8Detector::isUtf8() const {
  // Pure ASCII gives false, as does a text that stops inside a character. Text-like characters
  // must be a strict majority: 2 of 3 pass, 1 of 2 does not.
  return valid_ && pending_ == 0 && multiByte_ > 0 && textLike_ * 2 > multiByte_;
}

uint8_t standInFor(char32_t ch) {
  switch (ch) {
    case 0x00AB: case 0x00BB: case 0x201C: case 0x201D: case 0x201E: case 0x201F:
    case 0x2033: case 0x2036:
      return '"';
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2035: case 0x2039:
    case 0x203A:
      return '\'';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
    case 0x00AD:
      return '-';
    case 0x2026: return '.';
    case 0x2022: return 0xF9;  // •
    case 0x20AC: return 'E';
    case 0x2122: return 'T';
    case 0x00A9: return 'C';
    case 0x00AE: return 'R';
    case 0x00D7: return 'x';
    case 0x2002: case 0x2003: case 0x2009: case 0x200A: case 0x202F: return ' ';
    default: break;
  }
  if (const uint8_t latin = plainLatin(ch)) return latin;
  return FIXED_MARK;
}

DecodedLine decodeUtf8Line(std::string_view raw) {
  DecodedLine line;
  for (size_t i = 0; i < raw.size();) {
    const char32_t ch = pc::cp866::decodeUtf8(raw, i);
    const int byte = pc::cp866::fromUnicode(ch);
    // Tested only once a further character has been decoded, so a line of exactly 255 is not cut.
    // The dropped character is not counted in standIns.
    if (line.text.length() == 255) {
      line.cut = true;
      break;
    }
    if (byte >= 0) {
      line.text.append(static_cast<uint8_t>(byte));
    } else {
      line.text.append(standInFor(ch));
      line.standIns++;
    }
  }
  return line;
}

void encodeCharacter(uint8_t ch, CodePage page, std::string& out) {
  switch (page) {
    case CodePage::CP866: out += static_cast<char>(ch); return;
    case CodePage::CP1251: out += static_cast<char>(to1251(ch)); return;
    case CodePage::UTF8: pc::cp866::appendUtf8(out, pc::cp866::toUnicode(ch)); return;
  }
}

// The caller's buffer needs room for three bytes, and no terminating zero is written. For example,
// U+2500 becomes E2h 94h 80h.
size_t encodeCharacterInto(uint8_t ch, CodePage page, char* out) {
  if (page == CodePage::CP866) {
    out[0] = static_cast<char>(ch);
    return 1;
  }
  if (page == CodePage::CP1251) {
    out[0] = static_cast<char>(to1251(ch));
    return 1;
  }
  const char32_t u = pc::cp866::toUnicode(ch);
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = static_cast<char>(0xC0 | u >> 6);
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | u >> 12);
  out[1] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
  out[2] = static_cast<char>(0x80 | (u & 0x3F));
  return 3;
}

std::string encodeText(std::string_view cp866, CodePage page) {
  if (page == CodePage::CP866) return std::string(cp866);
  std::string out;
  // Only an estimate for UTF-8: box drawing takes three bytes a character, and the string then
  // grows.
  out.reserve(cp866.size() * (page == CodePage::UTF8 ? 2 : 1));
  for (char c : cp866) encodeCharacter(static_cast<uint8_t>(c), page, out);
  return out;
}

size_t characterBytes(std::string_view raw, size_t i, CodePage page) {
  if (page != CodePage::UTF8) return 1;
  size_t next = i;
  pc::cp866::decodeUtf8(raw, next);
  // At least 1, so that a caller stepping through raw by this result moves forward.
  return std::max<size_t>(next - i, 1);
}
