// The screen picture helper: what it takes as a match, and the failure a test reader sees.
#include "support/screen_picture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/video.h"
#include "support/fake_frontend.h"

namespace {

// A screen of these rows (UTF-8, all as wide as the first), every cell in attribute 07h.
ScreenShot screenOf(std::initializer_list<std::u32string> rows) {
  ScreenShot shot;
  // The first row sets the width, so at least one row is needed.
  shot.cols = static_cast<int>(rows.begin()->size());
  shot.rows = static_cast<int>(rows.size());
  for (const auto& r : rows) {
    shot.glyphs.push_back(r);
    shot.attrs.push_back(std::vector<uint8_t>(r.size(), 0x07));
  }
  return shot;
}

// Shared by the tests and const: a test that needs other attributes changes a copy.
const ScreenShot threeRows = screenOf({U"abc de    ", U"line two  ", U"xyz      q"});

// The q stands in column 10, so an area ending at column 9 leaves it out, while the default area
// pads "xyz" to ten cells and meets it. Starting at column 6, "two" is padded to the five cells up
// to column 10.
TEST(ScreenPicture, ShortRowsExpectBlanksToTheAreasEnd) {
  EXPECT_EQ(pictureDifference(threeRows, {.text = {"abc de", "line two", "xyz      q"}}), "");
  EXPECT_EQ(pictureDifference(threeRows, {.area = {.row = 3, .lastCol = 9}, .text = {"xyz"}}), "")
      << "the q is outside the area";
  EXPECT_NE(pictureDifference(threeRows, {.area = {.row = 3}, .text = {"xyz"}}), "") << "the q is a difference";
  EXPECT_EQ(pictureDifference(threeRows, {.area = {.row = 2, .col = 6}, .text = {"two"}}), "");
}

// The whole report is compared, layout included. The differing cell is column 8, so its caret
// follows 8 blanks for the label and 7 for the columns before it.
TEST(ScreenPicture, AFailureShowsBothPicturesWithTheDifferingRowMarked) {
  EXPECT_EQ(pictureDifference(threeRows, {.text = {"abc de", "line tw0", "xyz      q"}}),
            "text of rows 1-3, columns 1-10\n"
            " expected:\n"
            "     1 |abc de    |\n"
            "  >  2 |line tw0  |\n"
            "     3 |xyz      q|\n"
            " actual:\n"
            "     1 |abc de    |\n"
            "  >  2 |line two  |\n"
            "               ^\n"
            "     3 |xyz      q|\n");
}

TEST(ScreenPicture, AttributesThroughTheLegendTheLastCharacterFillingTheRow) {
  ScreenShot shot = threeRows;
  // Row 2 ends up with 07 in columns 1 to 4, 4F in 5 to 9 and 1E in column 10.
  for (int c = 4; c < 10; c++) shot.attrs[1][c] = 0x4F;
  shot.attrs[1][9] = 0x1E;
  const AttrLegend legend = {{'.', 0x07}, {'r', 0x4F}, {'b', 0x1E}};
  EXPECT_EQ(pictureDifference(shot, {.area = {.row = 2}, .attrs = {"....rrrrrb"}, .legend = legend}), "");
  // A single "." covers a whole row of 07.
  EXPECT_EQ(pictureDifference(shot, {.area = {.row = 1}, .attrs = {".", "....rrrrrb", "."}, .legend = legend}), "");
  // This legend lacks 1E. The r fills columns 5 to 10, so column 10 differs, shows as '?' and is
  // listed with its value below the legend.
  EXPECT_EQ(pictureDifference(shot, {.area = {.row = 2}, .attrs = {"....r"}, .legend = {{'.', 0x07}, {'r', 0x4F}}}),
            "attributes of rows 2-2, columns 1-10\n"
            " expected:\n"
            "  >  2 |....rrrrrr|\n"
            " actual:\n"
            "  >  2 |....rrrrr?|\n"
            "                 ^\n"
            " legend: .=07 r=4F\n"
            " ?=1E first at row 2, column 10\n");
}

// One cell differs in each kind, and both reports must be in the result: a text difference does
// not end the comparison. The changed cell shows as '#' because the legend knows 70.
TEST(ScreenPicture, TextAndAttributesAreComparedBoth) {
  ScreenShot shot = threeRows;
  shot.attrs[0][0] = 0x70;
  const std::string difference =
      pictureDifference(shot, {.text = {"abc dx"}, .attrs = {"."}, .legend = {{'.', 0x07}, {'#', 0x70}}});
  EXPECT_NE(difference.find("text of rows 1-1"), std::string::npos) << difference;
  EXPECT_NE(difference.find("  >  1 |#.........|"), std::string::npos) << difference;
}

// Each case has one fault and must give exactly its own report. The numbers follow from a screen
// of 3 rows and 10 columns: two rows from row 3 reach row 4, and an area from column 9 is 2
// columns wide.
TEST(ScreenPicture, AFaultyPictureIsReported) {
  struct Case {
    const char* name;
    ScreenPicture picture;
    const char* report;
  } cases[] = {
      {"no rows", {}, "the picture has no rows\n"},
      {"below the screen", {.area = {.row = 3}, .text = {"", ""}},
       "the picture's rows 3-4 are not all on the screen of 3 rows\n"},
      {"beyond the last column", {.area = {.lastCol = 11}, .text = {""}},
       "the picture's columns 1-11 are not on the screen of 10 columns\n"},
      {"a row too wide", {.area = {.col = 9}, .text = {"abc"}}, "the picture's row 1 is wider than its 2 columns\n"},
      {"an empty attribute row", {.attrs = {""}, .legend = {{'.', 7}}},
       "the attribute picture's row 1 has 0 characters for 10 columns\n"},
      {"a character not in the legend", {.attrs = {"..x"}, .legend = {{'.', 7}}},
       "the legend has no 'x' (row 1)\n"},
      {"a legend giving the mark of unknown attributes", {.attrs = {"?"}, .legend = {{'?', 7}}},
       "the legend cannot give '?': it shows the attributes the legend lacks\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureDifference(threeRows, c.picture), c.report) << c.name;
}

TEST(ScreenPicture, ExpectScreenFailsTheTestWithTheDifference) {
  EXPECT_TRUE(expectScreen(threeRows, {.text = {"abc de"}}));
  // Starts as true, so the false checked at the end can only come from the call.
  bool matched = true;
  // Catches the failure that expectScreen adds, so this test still passes, and looks for the
  // marked row of the actual picture in its message.
  EXPECT_NONFATAL_FAILURE(matched = expectScreen(threeRows, {.text = {"abc df"}}), "  >  1 |abc de    |");
  EXPECT_FALSE(matched);
}

TEST(ScreenPicture, TheDumpAndTheVideoPageGiveTheSameCells) {
  BootedMachine machine;
  // Mode 3 is the 80 by 25 colour text mode, on which the cell index and the row 25 picture below
  // depend.
  pc::video::setMode(0x03);
  uint16_t* cells = pc::video::pageCells(0);
  cells[0] = 0x1E00 | 0x8F;  // П
  cells[1] = 0x0704;         // a control cell shows its symbol
  cells[2] = 0x07FF;         // shown blank, told apart from the blank
  cells[3] = 0x0700;
  // 80 * 24 + 79 = 1999 is the last cell, row 25 and column 80: an A in attribute 70.
  cells[80 * 24 + 79] = 0x7041;
  const ScreenShot shown = shownScreen();
  // Four glyphs and two legend characters stand for all 80 cells: the text is padded with blanks
  // and the "." repeated, so the untouched cells must be blank in 07.
  EXPECT_TRUE(expectScreen(shown, {.text = {"П♦⍽␀"}, .attrs = {"b."}, .legend = {{'.', 0x07}, {'b', 0x1E}}}));
  EXPECT_TRUE(expectScreen(shown, {.area = {.row = 25, .col = 79}, .text = {" A"}, .attrs = {".#"},
                                   .legend = {{'.', 0x07}, {'#', 0x70}}}));

  // The first text row has two glyphs for three columns, so the reader has to pad it. In the
  // second, the last pair of digits gives c the attribute 70.
  Json dump = Json::parse(R"({"cols": 3, "rows": 2, "text": ["П♦", "abc"], "attr": ["1E0707", "070770"]})");
  EXPECT_TRUE(expectScreen(screenOfDump(dump), {.text = {"П♦", "abc"}, .attrs = {"b.", "..#"},
                                                .legend = {{'.', 0x07}, {'b', 0x1E}, {'#', 0x70}}}));
}

}  // namespace
