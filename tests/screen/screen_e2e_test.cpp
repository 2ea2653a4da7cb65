// What the user sees after start-up, read back from the headless dump: cells and attributes.
#include <gtest/gtest.h>

#include "support/run_editor.h"

namespace {

std::string attrAt(const HeadlessRun& run, int row, int col) { return run.attrs(row).substr((col - 1) * 2, 2); }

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

  EXPECT_EQ(run.row(3).substr(0, 10), "program p;");
  EXPECT_EQ(attrAt(run, 3, 1), "17") << "header lines are white on blue";
  EXPECT_EQ(run.row(5).substr(0, 22), "begin { comment } end.");
  EXPECT_EQ(attrAt(run, 5, 1), "07");
  EXPECT_EQ(attrAt(run, 5, 7), "09") << "a Pascal comment takes the comment colour";
  EXPECT_EQ(attrAt(run, 5, 17), "09");
  EXPECT_EQ(attrAt(run, 5, 19), "07") << "the comment ends after its brace";

  EXPECT_EQ(run.row(1).substr(0, 8), "prog.pas");
  EXPECT_NE(run.row(1).find("строка=3"), std::string::npos) << run.row(1);
  EXPECT_NE(run.row(1).find("размер=4"), std::string::npos);
  EXPECT_EQ(run.row(2).substr(0, 9), "░░░") << "an empty message line is filled";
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
  EXPECT_EQ(attrAt(run, 3, 3), "07") << "the mark's own cells are blanks";
  EXPECT_EQ(run.row(3).substr(0, 4), "a   ");
  EXPECT_EQ(attrAt(run, 3, 5), "0C");
  EXPECT_EQ(attrAt(run, 3, 8), "07") << "the word ends at the blank";
  EXPECT_EQ(run.lines()[0], "a \u0002\u000cred word");
  EXPECT_EQ(attrAt(run, 4, 2), "C0") << "code 16 is a block in C0h";
  EXPECT_EQ(run.row(4).substr(0, 1), "x");
}

TEST(ScreenEndToEnd, LargerDisplayKeepsModeThree) {
  HeadlessRun run = runHeadless("", {}, "", {});
  EXPECT_EQ(run.dump["cols"].asInt(), 80);
  HeadlessRun small = runHeadless("", {"--screen", "80x25"});
  EXPECT_EQ(small.dump["rows"].asInt(), 25);
}

}  // namespace
