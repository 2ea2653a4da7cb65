#include "text/mappings.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <string>
#include <utility>

#include "core/state.h"
#include "support/iconv_text.h"
#include "text/codepage.h"

using namespace zolten;

namespace {

struct CharCase {
  uint8_t in;
  uint8_t out;
};

void expectMapping(CharMapping mapping, std::initializer_list<CharCase> cases, const char* name) {
  for (const CharCase& c : cases)
    EXPECT_EQ(mapping(c.in), c.out) << name << " of " << std::hex << int(c.in);
}

TEST(CaseMapping, BothAlphabetsAndTheirEdges) {
  expectMapping(upperCase866,
                {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {0x60, 0x60}, {0x7B, 0x7B},
                 {0xA0, 0x80}, {0xAF, 0x8F},   // а..п
                 {0xE0, 0x90}, {0xEF, 0x9F},   // р..я
                 {0xF1, 0xF0}, {0xF0, 0xF0},   // ё, Ё
                 {0xB0, 0xB0}, {0xC5, 0xC5}, {0xDF, 0xDF}, {0xF2, 0xF2},  // graphics, others
                 {'5', '5'}, {',', ','}, {0x80, 0x80}},
                "upper");
  expectMapping(lowerCase866,
                {{'A', 'a'}, {'Z', 'z'}, {'a', 'a'}, {0x40, 0x40}, {0x5B, 0x5B},
                 {0x80, 0xA0}, {0x8F, 0xAF}, {0x90, 0xE0}, {0x9F, 0xEF},
                 {0xF0, 0xF1}, {0xF1, 0xF1}, {0xB3, 0xB3}, {0xE0, 0xE0}, {'7', '7'}},
                "lower");
}

TEST(CaseMapping, EveryLetterRoundTrips) {
  for (int c = 0; c < 256; c++) {
    const uint8_t ch = static_cast<uint8_t>(c);
    if (upperCase866(ch) != ch) {
      EXPECT_EQ(lowerCase866(upperCase866(ch)), ch) << c;
    }
    if (lowerCase866(ch) != ch) {
      EXPECT_EQ(upperCase866(lowerCase866(ch)), ch) << c;
    }
  }
}

TEST(LayoutMapping, KeysOfTheLatinRowGiveTheCyrillicLetters) {
  const std::string cyr = cp("ЙйЁёФЯЖЭэжю,б");
  const std::string lat = "Qq~`AZ:\"';.?,";
  for (size_t i = 0; i < lat.size(); i++) {
    // "?" and "," of the Latin row are the keys of "," and "б" on the Cyrillic layout.
    const uint8_t expected = static_cast<uint8_t>(cyr[i]);
    EXPECT_EQ(latinToCyrillic(static_cast<uint8_t>(lat[i])), expected) << lat[i];
  }
  expectMapping(latinToCyrillic, {{'1', '1'}, {' ', ' '}, {0x80, 0x80}, {'@', '"'}, {'#', 0xFC}, {'^', ':'}},
                "latinToCyrillic");
}

TEST(LayoutMapping, PunctuationInBothRowsUsesItsFirstPosition) {
  // "," is at 64 in the Latin row and at 33 in the Cyrillic row; "." at 65 and 66.
  expectMapping(latinToCyrillic, {{',', 0xA1}, {'.', 0xEE}, {'/', '.'}, {'"', 0x9D}, {';', 0xA6}}, "latinToCyrillic");
  expectMapping(cyrillicToLatin, {{',', '?'}, {'.', '/'}, {'"', '@'}, {';', '$'}, {':', '^'}, {'?', '&'}},
                "cyrillicToLatin");
  expectMapping(cyrillicToLatin, {{0x89, 'Q'}, {0xA9, 'q'}, {0xF1, '`'}, {0xED, '\''}, {'A', 'A'}},
                "cyrillicToLatin");
}

TEST(LayoutMapping, EveryLetterKeyRoundTrips) {
  const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm~`";
  for (char c : letters) {
    const uint8_t ch = static_cast<uint8_t>(c);
    EXPECT_EQ(cyrillicToLatin(latinToCyrillic(ch)), ch) << c;
  }
}

TEST(CodePage1251, Tables) {
  expectMapping(to1251,
                {{0x80, 0xC0}, {0xAF, 0xEF}, {0xE0, 0xF0}, {0xEF, 0xFF}, {0xF0, 0xA8}, {0xF1, 0xB8},
                 {0xB3, '|'}, {0xB6, '|'}, {0xB9, '|'}, {0xBA, '|'}, {0xC3, '|'}, {0xC6, '|'}, {0xC7, '|'},
                 {0xCC, '|'},
                 {0xB7, '-'}, {0xB8, '-'}, {0xBB, '-'}, {0xC2, '-'}, {0xC4, '-'}, {0xC5, '-'}, {0xC8, '-'},
                 {0xCB, '-'}, {0xCD, '-'}, {0xDA, '-'},
                 {0xB0, 0xB0}, {0xB2, 0xB2}, {0xDB, 0xDB}, {0xDF, 0xDF}, {0xF2, 0xF2}, {0xFF, 0xFF},
                 {'a', 'a'}, {0x00, 0x00}, {0x7F, 0x7F}},
                "to1251");
  expectMapping(from1251,
                {{0xC0, 0x80}, {0xEF, 0xAF}, {0xF0, 0xE0}, {0xFF, 0xEF}, {0xA8, 0xF0}, {0xB8, 0xF1},
                 {0xBF, 0xBF}, {0xA9, 0xA9}, {'|', '|'}, {'z', 'z'}},
                "from1251");
}

TEST(CodePage1251, LettersSurviveTheWayOutAndBack) {
  for (int c = 0; c < 256; c++) {
    const uint8_t ch = static_cast<uint8_t>(c);
    if ((ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xF1)) {
      EXPECT_EQ(from1251(to1251(ch)), ch) << c;
    }
  }
  const std::string yozh = cp("Ёж");
  EXPECT_EQ(to1251(uint8_t(yozh[0])), 0xA8);
  EXPECT_EQ(to1251(uint8_t(yozh[1])), 0xE6);
}

// What a 1251 text writes for each character of 866, against the C library's tables: every
// character 1251 has at its own code there (letters as to1251 maps them, № ° · ¤ the no-break
// space and Є Ї Ў away from the 1251 letters that share their 866 codes), read back as itself;
// what 1251 lacks as a look-alike outside the letters, the box drawing as to1251 maps it.
TEST(CodePage1251, EachCharacterOf866IsWrittenAtItsOwnCodeIn1251) {
  for (int c = 0x80; c < 256; c++) {
    const uint8_t ch = static_cast<uint8_t>(c);
    const std::string utf8 = convertText(std::string(1, char(ch)), "CP866", "UTF-8");
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8, out(8, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t left = in.size(), room = out.size();
    const bool has = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (has) {
      EXPECT_EQ(in1251(ch), uint8_t(out[0])) << utf8;
      EXPECT_EQ(shown1251Sign(in1251(ch)), ch) << utf8;
    } else if (to1251(ch) != ch) {
      EXPECT_EQ(in1251(ch), to1251(ch)) << utf8;
    } else {
      EXPECT_TRUE(in1251(ch) < 0x80 || in1251(ch) == 0xB7) << utf8 << ": " << int(in1251(ch));
    }
  }
  EXPECT_EQ(in1251(0xFC), 0xB9);  // №, not ь
}

class ConvertStringTest : public ::testing::Test {
 protected:
  void SetUp() override { ed = EditorState{}; }
  void handleKey(uint8_t ch, uint8_t scan) {
    ed.input.keyChar = ch;
    ed.input.keyScan = scan;
  }
};

TEST_F(ConvertStringTest, MapsEveryCharacter) {
  handleKey(0, 0x58);  // Shift-F5
  EXPECT_EQ(convertString(LineStr(cp("abc где-1 ё")), upperCase866).str(), cp("ABC ГДЕ-1 Ё"));
  handleKey(0, 0x57);  // Shift-F4
  EXPECT_EQ(convertString(LineStr(cp("Руддщ")), cyrillicToLatin).str(), "Hello");
}

TEST_F(ConvertStringTest, ShiftF3StopsAtTheFirstCyrillicLetter) {
  const LineStr mixed(std::string("ntcn, ntrcn ") + cp("дальше ntcn"));
  // Typed directly (character 0, scan 56h) and chosen from the menu (56h in keyChar).
  for (auto [ch, scan] : {std::pair<uint8_t, uint8_t>{0, 0x56}, {0x56, 0x1C}}) {
    handleKey(ch, scan);
    EXPECT_EQ(convertString(mixed, latinToCyrillic).str(), cp("тестб текст дальше ntcn"));
  }
  handleKey(0, 0x56);
  EXPECT_EQ(convertString(LineStr("Ghbdtn"), latinToCyrillic).str(), cp("Привет"));
  // Ё and ё do not count as Cyrillic letters: the conversion goes on past them.
  EXPECT_EQ(convertString(LineStr(cp("ё") + "q"), latinToCyrillic).str(), cp("ёй"));
}

TEST_F(ConvertStringTest, OtherKeysAndMappingsConvertTheWholeString) {
  const LineStr mixed(std::string("ntcn ") + cp("дом") + " ntcn");
  handleKey(0, 0x3D);  // F3
  EXPECT_EQ(convertString(mixed, latinToCyrillic).str(), cp("тест дом тест"));
  // A typed "V" is 56h in keyChar too; upper-casing typed text must not stop at Cyrillic.
  handleKey('V', 0x2F);
  EXPECT_EQ(convertString(mixed, upperCase866).str(), cp("NTCN ДОМ NTCN"));
  handleKey(0, 0x56);
  EXPECT_EQ(convertString(mixed, upperCase866).str(), cp("NTCN ДОМ NTCN"));
}

}  // namespace
