// What the user sees after start-up, read back from the headless dump: cells and attributes.
#include <gtest/gtest.h>

#include "support/run_editor.h"
#include "support/screen_picture.h"

namespace {

std::string repeat(const std::string& glyph, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += glyph;
  return out;
}

TEST(ScreenEndToEnd, HeaderCommentsAndStatusLine) {
  std::string dir = makeTempDir();
  // Line 2 is the ruler (┼ is C5h), so lines 1-2 form the header; the Cyrillic "аааа" (A0h)
  // keeps the text from looking like code page 1251.
  writeFile(dir + "/prog.pas",
            "program p;\r\n\xC5\r\nbegin { comment } end.\r\n{ \xA0\xA0\xA0\xA0 }\r\n");
  HeadlessRun run = runHeadless("", {"prog.pas"}, dir);
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.dump["cols"].asInt(), 80);
  EXPECT_EQ(run.dump["rows"].asInt(), 25);
  EXPECT_EQ(run.state()["headerLineCount"].asInt(), 2);
  EXPECT_EQ(run.state()["fileKind"].asInt(), 2);

  const ScreenShot screen = screenOfDump(run.dump);
  expectScreen(screen, {.area = {.lastCol = 52}, .text = {"prog.pas      строка=3     колонка=3   размер=4"}});
  // An empty message line is filled; header lines are white on blue; a Pascal comment takes the
  // comment colour up to its closing brace.
  expectScreen(screen, {.area = {.row = 2},
                        .text = {repeat("░", 80), "program p;", "┼", "begin { comment } end.", "{ аааа }", ""},
                        .attrs = {".", "h", "h", "......99999999999.", "99999999.", "."},
                        .legend = {{'.', 0x07}, {'h', 0x17}, {'9', 0x09}}});
  EXPECT_EQ(run.dump["cursor"]["row"].asInt(), 5);
  // The ruler's mark in column 1 plus the tab offset 2 is the first tab stop, where the cursor starts.
  EXPECT_EQ(run.state()["tabStops"][0].asInt(), 3);
  EXPECT_EQ(run.dump["cursor"]["col"].asInt(), 3);
}

TEST(ScreenEndToEnd, ColourMarksAndControlCharacters) {
  std::string dir = makeTempDir();
  // A word-colour mark (02h, colour 0Ch), and a control character shown as its symbol.
  writeFile(dir + "/t.txt", "a \x02\x0Cred word\r\nx\x10y\r\n");
  HeadlessRun run = runHeadless("", {"t.txt"}, dir);
  ASSERT_FALSE(run.dump.isNull());
  // The mark's own cells are blanks, its colour ends at the blank after the word; code 16 is a
  // block in C0h.
  expectScreen(screenOfDump(run.dump), {.area = {.row = 3},
                                        .text = {"a   red word", "x█y"},
                                        .attrs = {"....CCC.", ".#."},
                                        .legend = {{'.', 0x07}, {'C', 0x0C}, {'#', 0xC0}}});
  EXPECT_EQ(run.lines()[0], "a \u0002\u000cred word");
}

TEST(ScreenEndToEnd, LargerDisplayKeepsModeThree) {
  HeadlessRun run = runHeadless("", {}, "", {});
  EXPECT_EQ(run.dump["cols"].asInt(), 80);
  HeadlessRun small = runHeadless("", {"--screen", "80x25"});
  EXPECT_EQ(small.dump["rows"].asInt(), 25);
}

}  // namespace
