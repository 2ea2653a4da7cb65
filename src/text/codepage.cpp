#include "text/codepage.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/codepages.h"
#include "platform/cp866.h"
#include "text/mappings.h"
#include "text/utf8_blocks.h"

namespace zolten {

namespace {

constexpr uint8_t FIXED_MARK = 0xFE;  // ■

bool isTextLike(char32_t ch) {
  if (pc::cp866::fromUnicode(ch) >= 0) return true;
  return (ch >= 0x00A0 && ch <= 0x024F)     // Latin-1 and accented Latin
         || (ch >= 0x2000 && ch <= 0x206F)  // general punctuation: dashes, quotes, ellipsis
         || (ch >= 0x20A0 && ch <= 0x20CF)  // currency signs
         || (ch >= 0x0400 && ch <= 0x04FF)  // all of Cyrillic
         || (ch >= 0x2100 && ch <= 0x2BFF)  // letterlike signs, arrows, mathematics, symbols
         || (ch >= 0x1F000 && ch <= 0x1FAFF);  // emoji
}

// Accented Latin letters read as their plain letter.
uint8_t plainLatin(char32_t ch) {
  static constexpr std::string_view LATIN1 =  // U+00C0 … U+00FF
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (ch >= 0x00C0 && ch <= 0x00FF) return static_cast<uint8_t>(LATIN1[ch - 0x00C0]);
  return 0;
}

// Cyrillic in two bytes (lead D0h or D1h, then a byte 80h-BFh) straight to code page 866, by the
// lead's low bit and the second byte's low six bits; 0 where the fast way has no answer.
constexpr std::array<uint8_t, 128> buildCyrillicTable() {
  std::array<uint8_t, 128> table{};
  for (unsigned i = 0; i < 128; i++) {
    const unsigned ch = (i < 64 ? 0x400u : 0x440u) + (i & 0x3Fu);
    if (ch >= 0x410 && ch <= 0x43F) table[i] = static_cast<uint8_t>(ch - 0x410 + 0x80);
    if (ch >= 0x440 && ch <= 0x44F) table[i] = static_cast<uint8_t>(ch - 0x440 + 0xE0);
    if (ch == 0x401) table[i] = 0xF0;
    if (ch == 0x451) table[i] = 0xF1;
  }
  return table;
}
constexpr std::array<uint8_t, 128> CYRILLIC_866 = buildCyrillicTable();

// The same by the two bytes as one number (lead << 8 | next), for every pair at once: the loop
// then takes one look-up a letter. Built by the compiler, so that a start-up pays nothing for it
// and only the two rows of Cyrillic leads are ever read in.
constexpr std::array<uint8_t, 65536> buildPairTable() {
  std::array<uint8_t, 65536> table{};
  for (unsigned next = 0x80; next <= 0xBF; next++) {
    table[0xD000 | next] = CYRILLIC_866[next & 0x3Fu];
    table[0xD100 | next] = CYRILLIC_866[64 | (next & 0x3Fu)];
  }
  return table;
}
constexpr std::array<uint8_t, 65536> CYRILLIC_PAIRS = buildPairTable();

uint8_t cyrillic866(uint8_t lead, uint8_t next) { return CYRILLIC_PAIRS[static_cast<unsigned>(lead) << 8 | next]; }

// Whether the 8 bytes at p are all below 80h.
bool asciiWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

// The byte of ch in an 8-bit code page by its table, -1 where it has none.
int byteOf(char32_t ch, char32_t (*of)(uint8_t)) {
  if (ch == 0) return -1;
  for (int b = 0x80; b < 256; b++)
    if (of(static_cast<uint8_t>(b)) == ch) return b;
  return -1;
}

// ch in UTF-8 into out, without allocating (a recovery file is written from a signal handler).
size_t utf8Into(char32_t u, char* out) {
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = static_cast<char>(0xC0 | u >> 6);
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  if (u < 0x10000) {
    out[0] = static_cast<char>(0xE0 | u >> 12);
    out[1] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | u >> 18);
  out[1] = static_cast<char>(0x80 | (u >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (u & 0x3F));
  return 4;
}

// A character 866 lacks as its stand-in, one 866 has as itself.
uint8_t editedAs(char32_t ch) {
  const int byte = pc::cp866::fromUnicode(ch);
  return byte >= 0 ? static_cast<uint8_t>(byte) : standInFor(ch);
}

// Code page 866 to KOI8-R: by the character each stands for; what KOI8-R lacks becomes "?".
std::array<uint8_t, 256> buildKoi8Encoding() {
  std::array<uint8_t, 256> table{};
  for (unsigned c = 0; c < 256; c++) {
    const char32_t u = pc::cp866::toUnicode(static_cast<uint8_t>(c));
    const int byte = u < 0x80 ? static_cast<int>(u) : byteInKoi8(u);
    table[c] = static_cast<uint8_t>(byte >= 0 ? byte : '?');
  }
  return table;
}

uint8_t toKoi8(uint8_t ch) {
  static const std::array<uint8_t, 256> table = buildKoi8Encoding();
  return table[ch];
}

// What 1251 writes for a sign or block of 866 that it lacks: the middle dot for the bullet
// operator (not 1251's •, which a text read in 1251 keeps as itself beside its stand-in ∙), a
// stroke for a half block, "#" for the shades, the full block and the square, "V" for the root.
uint8_t lookAlikeIn1251(char32_t ch) {
  switch (ch) {
    case 0x2219: return 0xB7;                  // ∙ as ·
    case 0x221A: return 'V';                   // √
    case 0x258C: case 0x2590: return '|';      // ▌ ▐
    case 0x2580: case 0x2584: return '-';      // ▀ ▄
    default: return '#';                       // ░ ▒ ▓ █ ■
  }
}

// Code page 866 to 1251: the letters and the box drawing by to1251; every other character by what
// it is, at its own code in 1251 (№ is FCh in 866 and B9h in 1251, where FCh is ь), or as a
// look-alike where 1251 lacks it.
std::array<uint8_t, 256> build1251Encoding() {
  std::array<uint8_t, 256> table{};
  for (unsigned c = 0; c < 256; c++) {
    const auto ch = static_cast<uint8_t>(c);
    table[c] = to1251(ch);
    if (ch < 0x80 || table[c] != ch) continue;
    const char32_t u = pc::cp866::toUnicode(ch);
    const int byte = byteIn1251(u);
    table[c] = byte >= 0 ? static_cast<uint8_t>(byte) : lookAlikeIn1251(u);
  }
  return table;
}

// Built before main, not at its first use: a recovery file is written from a signal handler.
const std::array<uint8_t, 256> ENCODING_1251 = build1251Encoding();

}  // namespace

uint8_t in1251(uint8_t ch) { return ENCODING_1251[ch]; }

CodePage codePageOf(const EditorState& text) {
  if (text.file.utf8Text) return CodePage::UTF8;
  if (text.file.koi8Text) return CodePage::KOI8R;
  return text.file.convertTo1251 ? CodePage::CP1251 : CodePage::CP866;
}

char32_t unicodeOf1251(uint8_t byte) { return pc::codepages::of1251(byte); }

char32_t unicodeOfKoi8(uint8_t byte) { return pc::codepages::ofKoi8(byte); }

int byteIn1251(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  if (ch >= 0x0410 && ch <= 0x044F) return static_cast<int>(ch - 0x0410 + 0xC0);
  return byteOf(ch, pc::codepages::of1251);
}

int byteInKoi8(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  return byteOf(ch, pc::codepages::ofKoi8);
}

bool codePageHas(CodePage page, char32_t ch) {
  switch (page) {
    case CodePage::CP866: return pc::cp866::fromUnicode(ch) >= 0;
    case CodePage::CP1251: return byteIn1251(ch) >= 0;
    case CodePage::KOI8R: return byteInKoi8(ch) >= 0;
    case CodePage::UTF8: return ch != 0 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
  }
  return false;
}

namespace {

// What each byte is edited as, built once: a loaded text converts every byte.
struct EditedTables {
  std::array<uint8_t, 256> koi8{}, signs1251{};
  std::array<bool, 256> koi8Lacking866{};  // KOI8-R characters 866 lacks
  EditedTables() {
    for (unsigned b = 0; b < 256; b++) {
      const auto byte = static_cast<uint8_t>(b);
      koi8[b] = b < 0x80 ? byte : editedAs(pc::codepages::ofKoi8(byte));
      koi8Lacking866[b] = b >= 0x80 && pc::cp866::fromUnicode(pc::codepages::ofKoi8(byte)) < 0;
      const char32_t u = b >= 0x80 && b < 0xC0 ? pc::codepages::of1251(byte) : 0;
      signs1251[b] = u == 0 ? from1251(byte) : editedAs(u);
    }
  }
};

const EditedTables& editedTables() {
  static const EditedTables tables;
  return tables;
}

}  // namespace

uint8_t fromKoi8(uint8_t byte) { return editedTables().koi8[byte]; }

uint8_t shown1251Sign(uint8_t byte) { return editedTables().signs1251[byte]; }

size_t encodeRememberedInto(char32_t ch, CodePage page, char* out) {
  int byte = -1;
  switch (page) {
    case CodePage::CP866: byte = pc::cp866::fromUnicode(ch); break;
    case CodePage::CP1251: byte = byteIn1251(ch); break;
    case CodePage::KOI8R: byte = byteInKoi8(ch); break;
    case CodePage::UTF8: return codePageHas(page, ch) ? utf8Into(ch, out) : 0;
  }
  if (byte < 0) return 0;
  out[0] = static_cast<char>(byte);
  return 1;
}

std::vector<RememberedChar> rememberedIn(std::string_view raw, CodePage page) {
  std::vector<RememberedChar> marks;
  int pos = 1;
  for (size_t i = 0; i < raw.size() && pos <= 255; pos++) {
    const auto b = static_cast<uint8_t>(raw[i]);
    char32_t ch = 0;
    bool kept = false;
    switch (page) {
      case CodePage::UTF8:
        ch = pc::cp866::decodeUtf8(raw, i);
        kept = ch >= 0x80 && pc::cp866::fromUnicode(ch) < 0;
        break;
      case CodePage::CP1251:
        i++;
        ch = unicodeOf1251(b);
        kept = ch != 0 && ch != pc::cp866::toUnicode(shown1251Sign(b));
        break;
      case CodePage::KOI8R:
        i++;
        ch = unicodeOfKoi8(b);
        kept = editedTables().koi8Lacking866[b];
        break;
      case CodePage::CP866: i++; break;
    }
    if (kept) marks.push_back({static_cast<uint8_t>(pos), ch});
  }
  return marks;
}


void Utf8Detector::finishCharacter() {
  multiByte_++;
  if (isTextLike(partial_)) textLike_++;
}

void Utf8Detector::feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end && valid_) {
    if (pending_ == 0 && *p < 0xD2 && (*p < 0x80 || *p >= 0xD0)) {
      // Runs of ASCII and Cyrillic letters, as the decoder takes them: every letter is a
      // well-formed character that text uses.
      uint8_t scratch[255];
      uint8_t* out = scratch;
      const uint8_t* const stop = decodeCommonBlocks(p, p, end, out, scratch + sizeof scratch);
      const auto letters = static_cast<uint64_t>((stop - p) - (out - scratch));
      multiByte_ += letters;
      textLike_ += letters;
      if (stop != p) {
        p = stop;
        continue;
      }
    }
    if (pending_ == 0 && end - p >= 8 && asciiWord(p)) {
      p += 8;
      continue;
    }
    const uint8_t b = *p++;
    if (pending_ > 0) {
      if ((b & 0xC0) != 0x80) {
        valid_ = false;
        return;
      }
      partial_ = partial_ << 6 | (b & 0x3F);
      if (--pending_ > 0) continue;
      const bool overlong = (length_ == 3 && partial_ < 0x800) || (length_ == 4 && partial_ < 0x10000);
      if (overlong || partial_ > 0x10FFFF || (partial_ >= 0xD800 && partial_ <= 0xDFFF)) {
        valid_ = false;
        return;
      }
      finishCharacter();
      continue;
    }
    if (b < 0x80) continue;
    // Cyrillic, the common case, at once.
    if ((b == 0xD0 || b == 0xD1) && p < end && (*p & 0xC0) == 0x80) {
      p++;
      multiByte_++;
      textLike_++;
      continue;
    }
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

bool Utf8Detector::beginsUtf8() const { return valid_ && multiByte_ > 0 && textLike_ * 2 > multiByte_; }

bool Utf8Detector::isUtf8() const {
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

namespace {

// The one decoder of UTF-8 lines; with blocks, the runs of ASCII and Cyrillic letters between
// the other characters go through decodeCommonBlocks, to the same result.
template <bool BLOCKS>
Utf8LineFacts decodeLine(std::string_view raw, LineStr& text) {
  Utf8LineFacts facts;
  const auto* const start = reinterpret_cast<const uint8_t*>(raw.data());
  const auto* p = start;
  const auto* const end = p + raw.size();
  uint8_t* const first = text.data + 1;
  uint8_t* out = first;
  uint8_t* const full = first + 255;
  while (p < end) {
    if constexpr (BLOCKS) {
      p = decodeCommonBlocks(start, p, end, out, full);
      if (p == end) break;
    }
    if (out == full) {
      facts.cut = true;
      break;
    }
    const uint8_t b = *p;
    if (b < 0x80) {
      *out++ = b;
      p++;
      continue;
    }
    if (end - p >= 2) {
      if (const uint8_t c = cyrillic866(b, p[1])) {
        *out++ = c;
        p += 2;
        continue;
      }
    }
    size_t i = static_cast<size_t>(p - start);
    const size_t at = i;
    const char32_t ch = pc::cp866::decodeUtf8(raw, i);
    if (ch == 0xFFFD && raw.substr(at, 3) != "\xEF\xBF\xBD") {
      facts.invalid = true;
      break;
    }
    p = start + i;
    const int byte = pc::cp866::fromUnicode(ch);
    if (byte >= 0) {
      *out++ = static_cast<uint8_t>(byte);
    } else {
      *out++ = standInFor(ch);
      facts.standIns++;
    }
  }
  text.setLength(static_cast<int>(out - first));
  return facts;
}

}  // namespace

Utf8LineFacts decodeUtf8Into(std::string_view raw, LineStr& text) { return decodeLine<true>(raw, text); }

DecodedLine decodeUtf8Line(std::string_view raw) {
  DecodedLine line;
  static_cast<Utf8LineFacts&>(line) = decodeLine<true>(raw, line.text);
  return line;
}

DecodedLine decodeUtf8LineByCharacter(std::string_view raw) {
  DecodedLine line;
  static_cast<Utf8LineFacts&>(line) = decodeLine<false>(raw, line.text);
  return line;
}

int charactersKoi8Lacks(std::string_view cp866) {
  int lacking = 0;
  for (char c : cp866)
    if (c != '?' && toKoi8(static_cast<uint8_t>(c)) == '?') lacking++;
  return lacking;
}

void encodeCharacter(uint8_t ch, CodePage page, std::string& out) {
  switch (page) {
    case CodePage::CP866: out += static_cast<char>(ch); return;
    case CodePage::CP1251: out += static_cast<char>(in1251(ch)); return;
    case CodePage::KOI8R: out += static_cast<char>(toKoi8(ch)); return;
    case CodePage::UTF8: pc::cp866::appendUtf8(out, pc::cp866::toUnicode(ch)); return;
  }
}

size_t encodeCharacterInto(uint8_t ch, CodePage page, char* out) {
  if (page == CodePage::CP866) {
    out[0] = static_cast<char>(ch);
    return 1;
  }
  if (page == CodePage::CP1251) {
    out[0] = static_cast<char>(in1251(ch));
    return 1;
  }
  if (page == CodePage::KOI8R) {
    out[0] = static_cast<char>(toKoi8(ch));
    return 1;
  }
  return utf8Into(pc::cp866::toUnicode(ch), out);
}

void appendEncodedText(std::string& out, std::string_view cp866, CodePage page) {
  switch (page) {
    case CodePage::CP866: out.append(cp866); return;
    case CodePage::CP1251: {
      const size_t at = out.size();
      out.append(cp866);
      for (size_t i = at; i < out.size(); i++) out[i] = static_cast<char>(in1251(static_cast<uint8_t>(out[i])));
      return;
    }
    case CodePage::KOI8R: {
      const size_t at = out.size();
      out.append(cp866);
      for (size_t i = at; i < out.size(); i++) out[i] = static_cast<char>(toKoi8(static_cast<uint8_t>(out[i])));
      return;
    }
    case CodePage::UTF8: {
      const size_t at = out.size();
      out.resize(at + cp866.size() * 3);  // no 866 character takes more than three bytes
      char* p = out.data() + at;
      for (char c : cp866) p += encodeCharacterInto(static_cast<uint8_t>(c), page, p);
      out.resize(static_cast<size_t>(p - out.data()));
      return;
    }
  }
}

std::string encodeText(std::string_view cp866, CodePage page) {
  std::string out;
  appendEncodedText(out, cp866, page);
  return out;
}

size_t characterBytes(std::string_view raw, size_t i, CodePage page) {
  if (page != CodePage::UTF8) return 1;
  size_t next = i;
  pc::cp866::decodeUtf8(raw, next);
  return std::max<size_t>(next - i, 1);
}

namespace {

// The character a byte of a text in an 8-bit code page stands for, as another program reads it.
// Code page 866 texts give their control characters (other than TAB) as the PC's glyphs, as they
// are shown; a byte the code page has no character for is U+FFFD.
char32_t characterOfByte(uint8_t b, CodePage page) {
  char32_t ch;
  if (page == CodePage::CP1251)
    ch = unicodeOf1251(b);
  else if (page == CodePage::KOI8R)
    ch = unicodeOfKoi8(b);
  else if (b == '\t' || (b >= 0x20 && b != 0x7F))
    ch = pc::cp866::toUnicode(b);
  else
    ch = pc::cp866::glyph(b);
  return ch == 0 && b != 0 ? U'\uFFFD' : ch;
}

}  // namespace

void appendAsUtf8(std::string& out, std::string_view bytes, CodePage page) {
  if (page != CodePage::UTF8) {
    for (char c : bytes) pc::cp866::appendUtf8(out, characterOfByte(static_cast<uint8_t>(c), page));
    return;
  }
  // Well-formed sequences go through as they are; decodeUtf8 gives U+FFFD for any other.
  for (size_t i = 0; i < bytes.size();) pc::cp866::appendUtf8(out, pc::cp866::decodeUtf8(bytes, i));
}

}  // namespace zolten
