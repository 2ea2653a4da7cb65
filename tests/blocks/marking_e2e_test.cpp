// Block marking by key: the line block and the rectangle, the rubber band of the Shift+arrows,
// unmarking, the bounds following the text, the colours and the block size on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/blocks_test_support.h"
#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

// Marks blocks by key and compares the bounds that result, along with the text and, where a row
// gives it, the cursor. Scripts join go(line, col) jumps with marking keys; the expected block is
// lineBlock(first, last) or rect, which takes both lines before both columns. An empty list of
// expected lines goes with scripts that only mark. Edits take their expected text from without and
// withBlank, and the colour test uses rowOf to find a text line on the screen.
const std::vector<std::string> TWELVE = numberedLines(12);
const std::string ALPHABET = "abcdefghijklmnopqrstuvwxyz";

TEST(BlockMarking, LineBlocksAndRectangles) {
  const BlockCase cases[] = {
      {"Alt-L on line 10 and then on line 4 marks 4 to 10", TWELVE, go(10) + "<A-l>" + go(4) + "<A-l>", {},
       lineBlock(4, 10)},
      {"Alt-L inside the block changes nothing", TWELVE, go(10) + "<A-l>" + go(4) + "<A-l>" + go(7) + "<A-l>",
       {}, lineBlock(4, 10)},
      {"Alt-L below the block extends it", TWELVE, go(10) + "<A-l>" + go(4) + "<A-l>" + go(12) + "<A-l>", {},
       lineBlock(4, 12)},
      {"Alt-B at two corners spans the rectangle between them", TWELVE, go(5, 20) + "<A-b>" + go(3, 8) + "<A-b>",
       {}, rect(3, 5, 8, 20), "", 3, 8},
      {"Alt-B while a line block is marked extends the line block", TWELVE, go(2) + "<A-l>" + go(5, 9) + "<A-b>",
       {}, lineBlock(2, 5)},
      {"Alt-L over a rectangle gives the line block of its lines", TWELVE,
       go(3, 2) + "<A-b>" + go(5, 4) + "<A-b><A-l>", {}, lineBlock(3, 5)},
      {"a second Alt-L on a new line block after Alt-U starts afresh", TWELVE,
       go(3) + "<A-l>" + go(5) + "<A-l><A-u>" + go(8) + "<A-l>", {}, lineBlock(8, 8)},
      {"Alt-/ goes to the first line of the block and makes it the top", TWELVE,
       go(3) + "<A-l>" + go(9) + "<A-l><A-/>", {}, lineBlock(3, 9), "", 3},
      {"Alt-/ goes to a rectangle's first line", TWELVE, go(4, 3) + "<A-b>" + go(6, 5) + "<A-b><A-/>", {},
       rect(4, 6, 3, 5), "", 4, 5},
  };
  for (const auto& c : cases) checkBlock(c);
}

// Alt-V takes one column after the word, whatever stands there: "hello, world" gives 1 to 6, comma
// included but not the blank after it, and "four" at the end of its line gives 7 to 11, one past
// the text. Alt-Z leaves that column out if it is blank or past the end. Two Alt-V on one line
// join their spans: 1 to 4 and 5 to 8 become 1 to 8.
TEST(BlockMarking, WordsAndLineEnds) {
  // Line and column count from 1. The name t.20 goes with the rows that depend on a limit at
  // column 20, such as Alt-N on a blank line.
  const BlockCase cases[] = {
      {"Alt-V in a word followed by a blank marks the word and the blank", {"hello world"},
       go(1, 3) + "<A-v>", {}, rect(1, 1, 1, 6), "", 1, 3},
      {"Alt-Z marks the word alone", {"hello world"}, go(1, 3) + "<A-z>", {}, rect(1, 1, 1, 5)},
      {"Alt-V takes a comma after the word", {"hello, world"}, go(1, 3) + "<A-v>", {}, rect(1, 1, 1, 6)},
      {"Alt-Z takes a comma after the word too", {"hello, world"}, go(1, 3) + "<A-z>", {}, rect(1, 1, 1, 6)},
      {"Alt-V on the blank after a word marks the word and that blank", {"hello world"}, go(1, 6) + "<A-v>",
       {}, rect(1, 1, 1, 6)},
      {"Alt-Z at the start of a word", {"hello world"}, go(1, 7) + "<A-z>", {}, rect(1, 1, 7, 11)},
      {"Alt-V in the second word", {"hello world more"}, go(1, 9) + "<A-v>", {}, rect(1, 1, 7, 12)},
      {"Alt-V on another line starts a new rectangle", {"one two", "three four"},
       go(1, 2) + "<A-v>" + go(2, 8) + "<A-v>", {}, rect(2, 2, 7, 11)},
      {"Alt-V on the same line extends the rectangle", {"one two three"}, go(1, 2) + "<A-v>" + go(1, 6) + "<A-v>",
       {}, rect(1, 1, 1, 8)},
      {"Alt-E marks from the cursor to one past the text", {std::string(30, 'x')}, go(1, 12) + "<A-e>", {},
       rect(1, 1, 12, 31), "", 1, 12},
      {"Alt-N marks from the first non-blank to one past the text", {"   abc def"}, go(1, 6) + "<A-n>", {},
       rect(1, 1, 4, 11), "", 1, 6},
      {"Alt-N on a blank line marks to where its scan stopped", {"", "x"}, "<A-n>", {}, rect(1, 1, 1, 20), "",
       1, 1, "t.20"},
      {"Alt-E replaces a line block", {"abc", "def"}, "<A-l><Down><A-e>", {}, rect(2, 2, 1, 4)},
  };
  for (const auto& c : cases) checkBlock(c);
}

TEST(BlockMarking, ShiftArrowsStretchLikeARubberBand) {
  const BlockCase cases[] = {
      {"Shift+Down three times from line 5 marks 5 to 8", TWELVE, go(5) + "<S-Down><S-Down><S-Down>", {},
       lineBlock(5, 8), "", 8},
      {"then Shift+Up from line 8 shrinks it to 5 to 7", TWELVE, go(5) + "<S-Down><S-Down><S-Down><S-Up>", {},
       lineBlock(5, 7), "", 7},
      {"Shift+Up from an unmarked line 5 marks 4 and 5", TWELVE, go(5) + "<S-Up>", {}, lineBlock(4, 5), "", 4},
      {"Shift+Up then Shift+Down comes back to the anchor", TWELVE, go(5) + "<S-Up><S-Up><S-Down>", {},
       lineBlock(4, 5), "", 4},
      {"Shift+Down on the last line marks nothing", numberedLines(3), go(3) + "<S-Down>", {}, NO_BLOCK, "", 3},
      {"Shift+Down moves a rectangle's bottom edge", TWELVE, go(3, 4) + "<A-b>" + go(4, 6) + "<A-b><S-Down>", {},
       rect(3, 5, 4, 6), "", 5},
      {"Shift+Up on a rectangle's top edge grows it upwards", TWELVE,
       go(3, 4) + "<A-b>" + go(4, 6) + "<A-b>" + go(3, 4) + "<S-Up>", {}, rect(2, 4, 4, 6), "", 2},
      {"Shift+Right from column 10 marks 10 and 11", TWELVE, go(1, 10) + "<S-Right>", {}, rect(1, 1, 10, 11), "",
       1, 11},
      {"Shift+Left then shrinks it back to column 10", TWELVE, go(1, 10) + "<S-Right><S-Left>", {},
       rect(1, 1, 10, 10), "", 1, 10},
      {"another Shift+Left grows it to 9 and 10", TWELVE, go(1, 10) + "<S-Right><S-Left><S-Left>", {},
       rect(1, 1, 9, 10), "", 1, 9},
      {"Shift+Left away from a one-column rectangle removes it", TWELVE, go(1, 10) + "<A-b>" + go(1, 5) + "<S-Left>",
       {}, NO_BLOCK, "", 1, 5},
      {"Shift+Right drops a line block for a rectangle", TWELVE, go(2) + "<A-l>" + go(4, 3) + "<S-Right>", {},
       rect(4, 4, 3, 4), "", 4, 4},
      {"Shift+Down with Enter does not mark", TWELVE, go(2) + "<S-Enter>", {}, NO_BLOCK},
  };
  for (const auto& c : cases) checkBlock(c);
}

// The text with line n taken out, or with a blank line put in as line n.
std::vector<std::string> without(std::vector<std::string> text, int n) {
  // Lines count from 1 and the vector from 0, hence n - 1. The text is passed by value, so TWELVE
  // stays whole for the other rows; n must name an existing line.
  text.erase(text.begin() + (n - 1));
  return text;
}
std::vector<std::string> withBlank(std::vector<std::string> text, int n) {
  text.insert(text.begin() + (n - 1), "");
  return text;
}

// With 5 to 7 marked, a deletion above gives 4 to 6 and an insertion above 6 to 8. Rectangles
// follow their characters by column in the same way. In the last row two typed characters would
// carry columns 18 and 19 to 20 and 21, beyond the limit of 20, and the whole marking is dropped
// instead of being cut to one column.
TEST(BlockMarking, BoundsFollowTheText) {
  const BlockCase cases[] = {
      {"a line deleted above the block moves it up", TWELVE, go(5) + "<A-l>" + go(7) + "<A-l>" + go(2) + "<C-y>",
       without(TWELVE, 2), lineBlock(4, 6)},
      {"a line added above the block moves it down", TWELVE, go(5) + "<A-l>" + go(7) + "<A-l>" + go(2) + "<F3>",
       withBlank(TWELVE, 3), lineBlock(6, 8)},
      {"a line deleted inside the block shrinks it", TWELVE, go(5) + "<A-l>" + go(7) + "<A-l>" + go(6) + "<C-y>",
       without(TWELVE, 6), lineBlock(5, 6)},
      {"deleting the single line of a block removes it", TWELVE, go(3) + "<A-l><C-y>", without(TWELVE, 3),
       NO_BLOCK},
      {"typing left of a rectangle on its line moves it right", {"abcdefgh"},
       go(1, 5) + "<A-b>" + go(1, 7) + "<A-b><Home>x", {"xabcdefgh"}, rect(1, 1, 6, 8)},
      {"deleting left of it moves it back", {"abcdefgh"}, go(1, 5) + "<A-b>" + go(1, 7) + "<A-b>" + go(1, 2) + "<BS>",
       {"bcdefgh"}, rect(1, 1, 4, 6)},
      {"typing pushes the rectangle past the margin: it goes", {"ab cd"},
       go(1, 18) + "<A-b>" + go(1, 19) + "<A-b><Home>xx", {"xxab cd"}, NO_BLOCK, "", 0, 0, "t.20"},
  };
  for (const auto& c : cases) checkBlock(c);
}

// The screen row of line n.
int rowOf(const HeadlessRun& run, int n) { return n - static_cast<int>(run.state()["topLine"].asInt()) + 3; }

TEST(BlockMarking, UnmarkClearsTheSizeAndTheColours) {
  // Plain cursor keys keep the window still, so that every line stays on its row.
  // Without a mouse no pointer covers the status line's last cell, the block indicator.
  HeadlessRun marked = checkBlock({"Alt-L on three lines", TWELVE, "<Down><A-l><Down><Down><A-l>", {},
                                   lineBlock(2, 4), "", 0, 0, "t.txt", {"--no-mouse"}});
  // The block size stands at the end of the message line; the marked lines are black on grey.
  EXPECT_EQ(marked.row(2).substr(marked.row(2).size() - 6), "    3 ");
  for (int n : {2, 3, 4}) EXPECT_EQ(attrAt(marked, rowOf(marked, n), 1), 0x70) << n;
  EXPECT_EQ(attrAt(marked, rowOf(marked, 5), 1), 0x07);
  EXPECT_EQ(attrAt(marked, 1, 80), 0x70) << "the status line shows that a block is marked";

  // The marking keys are repeated before Alt-U because this is a fresh run, not a continuation of
  // the one above.
  HeadlessRun unmarked = checkBlock(
      {"then Alt-U", TWELVE, "<Down><A-l><Down><Down><A-l><A-u>", {}, NO_BLOCK, "", 0, 0, "t.txt", {"--no-mouse"}});
  EXPECT_EQ(unmarked.row(2).find("3"), std::string::npos) << unmarked.row(2);
  for (int n : {2, 3, 4}) EXPECT_EQ(attrAt(unmarked, rowOf(unmarked, n), 1), 0x07) << n;
  EXPECT_NE(attrAt(unmarked, 1, 80), 0x70);

  // Two Rights lead from column 1 to 3, and two more after the Down lead to 5, so the corners are
  // (2,3) and (3,5).
  HeadlessRun rectangle = checkBlock(
      {"a rectangle", TWELVE, "<Down><Right><Right><A-b><Down><Right><Right><A-b>", {}, rect(2, 3, 3, 5)});
  for (int n : {2, 3}) {
    const int row = rowOf(rectangle, n);
    // Columns 2 and 6 touch the rectangle on either side; their plain colour shows that the
    // highlight is not one cell too wide.
    EXPECT_EQ(attrAt(rectangle, row, 2), 0x07) << row;
    for (int col = 3; col <= 5; col++) EXPECT_EQ(attrAt(rectangle, row, col), 0x70) << row << "," << col;
    EXPECT_EQ(attrAt(rectangle, row, 6), 0x07) << row;
  }
}

}  // namespace
