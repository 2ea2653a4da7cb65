/*
 * Turns a codeset name into two tables: the character behind each byte, and the output bytes for
 * each code page 866 glyph. named fills the characters first, because the glyphs are then found by
 * searching them through bytesOf; fromUtf8 uses the same search for running text. For UTF-8 the
 * character table stays zero and text passes through unchanged.
 */
#include "platform/charset.h"

#include <iconv.h>

#include "platform/codepages.h"
#include "platform/cp866.h"
#include "platform/locale_codepage.h"

namespace pc {
namespace {

// The character one byte of the set stands for, by the C library's conversion; 0 for none.
char32_t characterOf(iconv_t toUtf8, uint8_t byte) {
  char in = static_cast<char>(byte);
  char out[8];
  char* src = &in;
  char* dst = out;
  size_t left = 1, room = sizeof out;
  // One descriptor serves byte after byte; this call returns it to its initial state, so that a
  // shift or a failed byte leaves nothing behind for the next.
  iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
  if (iconv(toUtf8, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0) return 0;
  const std::string_view utf8(out, sizeof out - room);
  size_t i = 0;
  return utf8.empty() ? 0 : cp866::decodeUtf8(utf8, i);
}

// What shows a character the set lacks: box drawing as its strokes, shades as #, quotes, dashes
// and the ellipsis as their plain forms.
char lookAlike(char32_t ch) {
  if (ch >= 0x2500 && ch <= 0x257F) {
    if (ch == 0x2502 || ch == 0x2551) return '|';
    if (ch == 0x2500 || ch == 0x2550) return '-';
    return '+';
  }
  if (ch >= 0x2580 && ch <= 0x259F) return '#';
  switch (ch) {
    case 0x00AB: case 0x00BB: case 0x201C: case 0x201D: case 0x201E: return '"';
    case 0x2018: case 0x2019: return '\'';
    case 0x2013: case 0x2014: return '-';
    case 0x2026: case 0x00B7: case 0x2219: return '.';
    case 0x00A0: return ' ';
    default: return '?';
  }
}

}  // namespace

Charset::Charset() {
  for (int b = 0; b < 256; b++) cp866::appendUtf8(glyphs_[b], cp866::glyph(static_cast<uint8_t>(b)));
}

Charset Charset::ofLocale() {
  const std::string codeset = environmentCodeset();
  // ANSI_X3.4-1968 is the C library's name for plain ASCII, as in the C locale; it counts as
  // UTF-8, which contains ASCII.
  return named(codeset.empty() || codeset == "ANSI_X3.4-1968" ? "UTF-8" : codeset);
}

Charset Charset::named(const std::string& codeset) {
  Charset set;
  const LocaleCodePage page = codePageOfCodeset(codeset);
  if (page == LocaleCodePage::UTF8) return set;
  // 1251 and KOI8-R are built in; another set is asked of the C library's conversions.
  if (page == LocaleCodePage::CP1251 || page == LocaleCodePage::KOI8R) {
    for (int b = 0; b < 256; b++) {
      const auto byte = static_cast<uint8_t>(b);
      set.characters_[b] = page == LocaleCodePage::KOI8R ? codepages::ofKoi8(byte) : codepages::of1251(byte);
    }
  } else {
    iconv_t toUtf8 = iconv_open("UTF-8", codeset.c_str());
    // Nothing in set has changed yet, so an unknown name yields the complete UTF-8 default, its
    // name included.
    if (toUtf8 == reinterpret_cast<iconv_t>(-1)) return set;
    for (int b = 0; b < 256; b++)
      set.characters_[b] = b < 0x80 ? static_cast<char32_t>(b) : characterOf(toUtf8, static_cast<uint8_t>(b));
    iconv_close(toUtf8);
  }
  // This must come before the glyph loop: bytesOf tests utf8_ and would otherwise return UTF-8.
  set.utf8_ = false;
  set.name_ = codeset;
  for (int b = 0; b < 256; b++) set.glyphs_[b] = set.bytesOf(cp866::glyph(static_cast<uint8_t>(b)));
  return set;
}

std::string Charset::bytesOf(char32_t ch) const {
  if (utf8_) {
    std::string out;
    cp866::appendUtf8(out, ch);
    return out;
  }
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  // Entries of 0 cannot match, since ch is at least 80h here. A missing U+2554 falls through to
  // lookAlike and becomes +.
  for (int b = 0x80; b < 256; b++)
    if (characters_[b] == ch) return std::string(1, static_cast<char>(b));
  return std::string(1, lookAlike(ch));
}

std::string Charset::fromUtf8(std::string_view utf8) const {
  if (utf8_) return std::string(utf8);
  std::string out;
  for (size_t i = 0; i < utf8.size();) out += bytesOf(cp866::decodeUtf8(utf8, i));
  return out;
}

}  // namespace pc
