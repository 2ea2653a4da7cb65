/*
 * Converts between code page 866 bytes, Unicode characters and UTF-8. Single characters go through
 * constant tables, and the string functions loop over them: bytes pass through toUnicode or glyph
 * into appendUtf8, while UTF-8 passes through decodeUtf8 into fromUnicode. Text and screen cells
 * differ only in how controls, 7Fh and FFh are read. No state is kept between calls.
 */
#include "platform/cp866.h"

#include <algorithm>
#include <array>

namespace pc::cp866 {
namespace {

constexpr std::array<char16_t, 128> HIGH_HALF = {
    // 80h-9Fh: А-Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // A0h-AFh: а-п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // B0h-DFh: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h-EFh: р-я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // F0h-FFh
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// B0h-FFh by their character, for the way back: a character 866 lacks (a dash or guillemets
// pasted into a UTF-8 text) is looked for among them, and found missing, several times.
struct ByCharacter {
  char16_t ch;
  uint8_t byte;
};
constexpr std::array<ByCharacter, 80> BY_CHARACTER = [] {
  std::array<ByCharacter, 80> entries{};
  // Index 30h of HIGH_HALF is byte B0h, so i = 3 pairs U+2502 with B3h.
  for (size_t i = 0; i < entries.size(); i++) entries[i] = {HIGH_HALF[0x30 + i], static_cast<uint8_t>(0xB0 + i)};
  // The binary search in fromUnicode depends on this order.
  std::sort(entries.begin(), entries.end(), [](ByCharacter a, ByCharacter b) { return a.ch < b.ch; });
  return entries;
}();

// The PC's glyphs for the control codes 00h-1Fh (00h is a blank cell).
constexpr std::array<char16_t, 32> CONTROL_GLYPHS = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t DEL_GLYPH = 0x2302;

}  // namespace

char32_t toUnicode(uint8_t byte) { return byte < 0x80 ? char32_t{byte} : char32_t{HIGH_HALF[byte - 0x80]}; }

char32_t glyph(uint8_t byte) {
  if (byte < 0x20) return CONTROL_GLYPHS[byte];
  if (byte == 0x7F) return DEL_GLYPH;
  // The table has a no-break space (U+00A0) here; a cell shows it as an ordinary one.
  if (byte == 0xFF) return U' ';
  return toUnicode(byte);
}

// Reverses toUnicode for every byte, but not glyph: U+263A, the glyph of 01h, gives -1.
int fromUnicode(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  // The alphabet is split in the code page: U+0410 to U+043F fill 80h-AFh without a gap, and the
  // rest resumes at E0h after the box drawing. U+041F gives 0Fh + 80h = 8Fh.
  if (ch >= 0x0410 && ch <= 0x043F) return static_cast<int>(ch - 0x0410 + 0x80);
  if (ch >= 0x0440 && ch <= 0x044F) return static_cast<int>(ch - 0x0440 + 0xE0);
  if (ch > 0xFFFF) return -1;
  const auto at = std::lower_bound(BY_CHARACTER.begin(), BY_CHARACTER.end(), ch,
                                   [](ByCharacter e, char32_t c) { return e.ch < c; });
  return at != BY_CHARACTER.end() && at->ch == ch ? at->byte : -1;
}

// The caller passes a valid character, as the range is not checked here. U+0416 takes the two-byte
// branch: 416h >> 6 is 10h, giving D0h, and the low six bits, 16h, give 96h.
void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Needs i < s.size(), since the lead byte is read without a test. At least that byte is consumed
// even on failure, so loops over a text always end.
char32_t decodeUtf8(std::string_view s, size_t& i) {
  constexpr char32_t BAD = 0xFFFD;
  uint8_t lead = static_cast<uint8_t>(s[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t ch;
  // C0h and C1h are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    return BAD;
  }
  for (int k = 0; k < extra; k++) {
    // The byte that breaks a sequence is not consumed and starts the next one: E2h 41h gives
    // U+FFFD, then A.
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return BAD;
    ch = ch << 6 | (static_cast<uint8_t>(s[i++]) & 0x3F);
  }
  // These values can be judged only once all bits are in: E0h 80h 80h would be an overlong 0, and
  // EDh A0h 80h the surrogate D800h.
  bool overlong = (extra == 2 && ch < 0x800) || (extra == 3 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return BAD;
  return ch;
}

std::string toUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) appendUtf8(out, toUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string glyphsToUtf8(std::string_view bytes) {
  std::string out;
  // Every glyph lies below U+10000 and so takes at most three bytes, which makes this reservation
  // sufficient.
  out.reserve(bytes.size() * 3);
  for (char c : bytes) appendUtf8(out, glyph(static_cast<uint8_t>(c)));
  return out;
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  // Each decoded sequence takes at least one byte and yields at most one, so the result never
  // outgrows the input.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    int byte = fromUnicode(decodeUtf8(utf8, i));
    // Malformed input is dropped too, as U+FFFD has no byte in the code page.
    if (byte >= 0) out += static_cast<char>(byte);
  }
  return out;
}

}  // namespace pc::cp866
