/*
 * Checks the conversions between code page 866 bytes, Unicode and UTF-8, both as text and as
 * screen cells. Text mapping must be reversible for each of the 256 bytes, while the screen
 * mapping gives control codes visible glyphs.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/cp866.h"

namespace {

using namespace pc;

TEST(PlatformCp866, TextBytesAndUnicodeMapBothWays) {
  struct Case {
    uint8_t byte;
    char32_t unicode;
  } cases[] = {
      {0x41, U'A'}, {0x80, U'А'}, {0x9F, U'Я'}, {0xA0, U'а'}, {0xAF, U'п'}, {0xE0, U'р'}, {0xEF, U'я'},
      {0xF0, U'Ё'}, {0xF1, U'ё'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xDB, U'█'}, {0xFC, U'№'}, {0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp866::toUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(cp866::fromUnicode(c.unicode), c.byte) << int(c.byte);
  }
  // Control codes are included, so text conversion must keep them apart; a result of -1 marks a
  // missing character and cannot collide with byte FFh.
  for (int b = 0; b < 256; b++) EXPECT_EQ(cp866::fromUnicode(cp866::toUnicode(uint8_t(b))), b);
  // Absent: typography, characters beside the ends of the table, and beyond sixteen bits.
  for (char32_t absent : {U'€', U'—', U'«', U'»', U'…', U'\u0080', U'\u009F', U'\u25A1', U'\uFFFF', U'\U0001F600'})
    EXPECT_EQ(cp866::fromUnicode(absent), -1) << std::hex << static_cast<uint32_t>(absent);
}

TEST(PlatformCp866, ScreenCellsShowControlGlyphs) {
  EXPECT_EQ(cp866::glyph(0x00), U' ');
  EXPECT_EQ(cp866::glyph(0x01), U'☺');
  EXPECT_EQ(cp866::glyph(0x07), U'•');
  EXPECT_EQ(cp866::glyph(0x10), U'►');
  EXPECT_EQ(cp866::glyph(0x1F), U'▼');
  EXPECT_EQ(cp866::glyph(0x7F), U'⌂');
  // As text FFh is the no-break space U+00A0, but on screen it is a plain space, as is 00h.
  EXPECT_EQ(cp866::glyph(0xFF), U' ');
  EXPECT_EQ(cp866::glyphsToUtf8(std::string("\x03\x41\xE0", 3)), "♥Aр");
}

TEST(PlatformCp866, Utf8ConversionDropsWhatCodePage866Lacks) {
  EXPECT_EQ(cp866::fromUtf8("Привет, €world"), std::string("\x8F\xE0\xA8\xA2\xA5\xE2, world"));
  EXPECT_EQ(cp866::toUtf8(cp866::fromUtf8("Ёлка №5 ░")), "Ёлка №5 ░");
  // Malformed sequences decode as U+FFFD one byte at a time and are dropped.
  EXPECT_EQ(cp866::fromUtf8("a\xC3(b\xE2\x82z\xED\xA0\x80"), "a(bz");
  std::string s = "\xF0\x9F\x98\x80";  // outside the Basic Multilingual Plane
  // The decoder moves the index past what it consumed, here from 0 to 4 for one four-byte
  // character.
  size_t i = 0;
  EXPECT_EQ(cp866::decodeUtf8(s, i), char32_t(0x1F600));
  EXPECT_EQ(i, 4u);
}

}  // namespace
