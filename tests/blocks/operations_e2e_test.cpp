// Block copy, move, delete and shift through the headless runner: where the lines and columns
// go, what becomes of the marking, the overlap refusals and the line history.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/blocks_test_support.h"
#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

// Copies, moves, deletes and shifts blocks and compares the text with what should result. A script
// marks the block through markLines or markRect, may jump to a target with go, and then presses
// the operation key, so the cursor's place at that moment decides where the block lands. For line
// blocks the expected order is written as numbers that lines turns into texts like those of
// numberedLines. Refused operations must leave text and marking alone and show OVERLAP or
// NO_BLOCK_MESSAGE. Copies that run out of room are checked by expectPartialCopy.
const std::vector<std::string> TWELVE = numberedLines(12);
const std::string OVERLAP = "Недопустимое перекрытие блоков!";
const std::string NO_BLOCK_MESSAGE = "Нет помеченного блока!";

// The cursor ends on the line given as last, which need not be the larger one: markLines(22, 3)
// marks 3 to 22 and leaves the cursor on 3. Scripts without a further go depend on this.
std::string markLines(int first, int last) { return go(first) + "<A-l>" + go(last) + "<A-l>"; }
// The second corner is where the cursor stays, so an undo key right after a one-line rectangle
// acts on the rectangle's own line.
std::string markRect(int firstLine, int firstCol, int lastLine, int lastCol) {
  return go(firstLine, firstCol) + "<A-b>" + go(lastLine, lastCol) + "<A-b>";
}

std::vector<std::string> lines(std::initializer_list<int> numbers) {
  std::vector<std::string> out;
  for (int n : numbers) out.push_back("line " + std::to_string(n));
  return out;
}

TEST(BlockCopy, LineBlocks) {
  const BlockCase cases[] = {
      {"Alt-C below line 2 copies 5 to 7 there and unmarks", TWELVE, markLines(5, 7) + go(2) + "<A-c>",
       lines({1, 2, 5, 6, 7, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), NO_BLOCK, "", 2},
      {"Alt-K keeps the marking on the source lines", TWELVE, markLines(5, 7) + go(2) + "<A-k>",
       lines({1, 2, 5, 6, 7, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), lineBlock(8, 10), "", 2},
      {"on the block's last line the copy goes right below it", TWELVE, markLines(5, 7) + "<A-c>",
       lines({1, 2, 3, 4, 5, 6, 7, 5, 6, 7, 8, 9, 10, 11, 12}), NO_BLOCK, "", 7},
      {"below the block", TWELVE, markLines(2, 3) + go(11) + "<A-k>",
       lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3, 12}), lineBlock(2, 3), "", 11},
      {"on the block's first line: overlap", TWELVE, markLines(5, 7) + go(5) + "<A-c>", {}, lineBlock(5, 7),
       OVERLAP},
      {"inside the block: overlap", TWELVE, markLines(5, 7) + go(6) + "<A-k>", {}, lineBlock(5, 7), OVERLAP},
      {"a one-line block on its own line is copied below", TWELVE, go(4) + "<A-l><A-c>",
       lines({1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12}), NO_BLOCK},
  };
  for (const auto& c : cases) checkBlock(c);
}

// A one-line rectangle behaves like typed text: three characters from column 3 leave the cursor at
// 6, and overwrite mode replaces what stood there. A taller one leaves the cursor at the target,
// and a row that falls below the text gets a new line, padded with blanks up to the target column,
// as in " ijk".
TEST(BlockCopy, Rectangles) {
  const std::vector<std::string> grid = {"abcdefgh", "ijklmnop", "qrstuvwx"};
  const BlockCase cases[] = {
      {"a one-line rectangle is typed at the cursor", grid, markRect(1, 2, 1, 4) + go(3, 3) + "<A-c>",
       {"abcdefgh", "ijklmnop", "qrbcdstuvwx"}, NO_BLOCK, "", 3, 6},
      {"a one-line rectangle in overwrite mode overwrites", grid, markRect(1, 2, 1, 4) + go(3, 3) + "<Ins><A-c>",
       {"abcdefgh", "ijklmnop", "qrbcdvwx"}, NO_BLOCK, "", 3, 6},
      {"copied left of itself on its line, the kept rectangle follows its characters", grid,
       markRect(1, 4, 1, 6) + go(1, 1) + "<A-k>", {"defabcdefgh", "ijklmnop", "qrstuvwx"}, rect(1, 1, 7, 9)},
      {"inside a one-line rectangle: overlap", grid, markRect(1, 2, 1, 4) + go(1, 3) + "<A-c>", {},
       rect(1, 1, 2, 4), OVERLAP},
      {"two lines copied to the last line: the second row goes into a line appended", grid,
       markRect(1, 1, 2, 3) + go(3, 2) + "<A-c>", {"abcdefgh", "ijklmnop", "qabcrstuvwx", " ijk"}, NO_BLOCK, "",
       3, 2},
      {"two lines in overwrite mode", grid, markRect(1, 1, 2, 2) + go(2, 5) + "<Ins><A-c>",
       {"abcdefgh", "ijklabop", "qrstijwx"}, NO_BLOCK},
      {"onto its own first line, left of it, is allowed; the kept rectangle moves right", grid,
       markRect(1, 4, 2, 5) + go(1, 2) + "<A-k>", {"adebcdefgh", "ilmjklmnop", "qrstuvwx"}, rect(1, 2, 6, 7)},
      {"a target that meets the rectangle: overlap", grid, markRect(1, 4, 2, 5) + go(2, 3) + "<A-c>", {},
       rect(1, 2, 4, 5), OVERLAP},
      {"a target on its lines left of it takes the characters as they were", {"1234ab78", "1234cd78", "1234ef78"},
       markRect(1, 5, 3, 6) + go(2, 1) + "<A-c>", {"1234ab78", "ab1234cd78", "cd1234ef78", "ef"}, NO_BLOCK},
  };
  for (const auto& c : cases) checkBlock(c);
}

// The first line fills 19 columns, so End stands on 20 and the two copied characters cross the
// limit that goes with t.20. "dddd", the copy and a blank, seven characters in all, move in front
// of the second line: columns 4 and 5 become 11 and 12, and 7 and 8 become 14 and 15.
TEST(BlockCopy, AKeptRectangleFollowsTextThatWordWrapPushed) {
  // Copying the rectangle of the next line to the end of this one wraps the last word into the
  // rectangle's line: the marking stays on the same characters, near the line start as well as
  // further right.
  const BlockCase cases[] = {
      {"the rectangle near the line start", {"aaaa bbbb cccc dddd", "xy zz"},
       go(2, 4) + "<A-b><Right><A-b><Up><End><A-k>", {"aaaa bbbb cccc", "ddddzz xy zz"}, rect(2, 2, 11, 12), "", 2,
       7, "t.20"},
      {"the rectangle further right", {"aaaa bbbb cccc dddd", "xy zz kk"},
       go(2, 7) + "<A-b><Right><A-b><Up><End><A-k>", {"aaaa bbbb cccc", "ddddkk xy zz kk"}, rect(2, 2, 14, 15), "",
       2, 7, "t.20"},
  };
  for (const auto& c : cases) checkBlock(c);
}

TEST(BlockMove, LinesAndRectangles) {
  const std::vector<std::string> alpha = {"x", "y", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  const BlockCase cases[] = {
      {"lines 5 to 7 moved from line 10 follow the old line 10", TWELVE, markLines(5, 7) + go(10) + "<A-m>",
       lines({1, 2, 3, 4, 8, 9, 10, 5, 6, 7, 11, 12}), NO_BLOCK, "", 7},
      {"lines moved up", TWELVE, markLines(8, 9) + go(2) + "<A-m>", lines({1, 2, 8, 9, 3, 4, 5, 6, 7, 10, 11, 12}),
       NO_BLOCK, "", 2},
      {"inside the line block: overlap, nothing moved or deleted", TWELVE, markLines(5, 7) + go(6) + "<A-m>", {},
       lineBlock(5, 7), OVERLAP},
      {"a rectangle moved left within its lines", alpha, markRect(3, 10, 4, 14) + go(3, 2) + "<A-m>",
       {"x", "y", "ajklmnbcdefghiopqrstuvwxyz", "AJKLMNBCDEFGHIOPQRSTUVWXYZ"}, NO_BLOCK, "", 3, 2},
      {"a rectangle moved right within its lines", alpha, markRect(3, 10, 4, 14) + go(3, 20) + "<A-m>",
       {"x", "y", "abcdefghiopqrsjklmntuvwxyz", "ABCDEFGHIOPQRSJKLMNTUVWXYZ"}, NO_BLOCK, "", 3, 15},
      {"into itself on its first line: overlap", alpha, markRect(3, 10, 4, 14) + go(3, 12) + "<A-m>", {},
       rect(3, 4, 10, 14), OVERLAP},
      {"a one-line rectangle moved to another line", {"abcdef", "xyz"}, markRect(1, 2, 1, 3) + go(2, 2) + "<A-m>",
       {"adef", "xbcyz"}, NO_BLOCK},
      {"a two-line rectangle moved to other lines", alpha, markRect(3, 1, 4, 2) + go(1, 2) + "<A-m>",
       {"xab", "yAB", "cdefghijklmnopqrstuvwxyz", "CDEFGHIJKLMNOPQRSTUVWXYZ"}, NO_BLOCK},
      {"a two-line rectangle moved below the text appends a line", alpha, markRect(1, 1, 2, 1) + go(4, 3) + "<A-m>",
       {"", "", "abcdefghijklmnopqrstuvwxyz", "ABxCDEFGHIJKLMNOPQRSTUVWXYZ", "  y"}, NO_BLOCK},
      {"onto lines of its own, left of it and lower: each row keeps its characters", {"1234ab78", "1234cd78", "1234ef78"},
       markRect(1, 5, 3, 6) + go(2, 1) + "<A-m>", {"123478", "ab123478", "cd123478", "ef"}, NO_BLOCK},
      {"a several-line target that meets it: overlap", alpha, markRect(3, 10, 4, 14) + go(4, 12) + "<A-m>", {},
       rect(3, 4, 10, 14), OVERLAP},
  };
  for (const auto& c : cases) checkBlock(c);
}

TEST(BlockDelete, LinesRectanglesAndTheDeleteKey) {
  const std::vector<std::string> grid = {"abcdefgh", "ijklmnop", "qrstuvwx"};
  const BlockCase cases[] = {
      {"Alt-G deletes a line block", TWELVE, markLines(3, 5) + "<A-g>", lines({1, 2, 6, 7, 8, 9, 10, 11, 12}),
       NO_BLOCK},
      {"Alt-G deletes the block at the end of the text", TWELVE, markLines(10, 12) + "<A-g>",
       lines({1, 2, 3, 4, 5, 6, 7, 8, 9}), NO_BLOCK, "", 9},
      {"Alt-G of the whole text leaves one blank line", numberedLines(3), markLines(1, 3) + "<A-g>", {""},
       NO_BLOCK, "", 1},
      {"Alt-G deletes a rectangle's columns", grid, markRect(1, 3, 2, 5) + "<A-g>", {"abfgh", "ijnop", "qrstuvwx"},
       NO_BLOCK},
      {"Delete with a block asks, and 1 deletes it", TWELVE, markLines(3, 5) + "<Del>1",
       lines({1, 2, 6, 7, 8, 9, 10, 11, 12}), NO_BLOCK},
      {"Enter answers yes too", grid, markRect(1, 3, 2, 5) + "<Del><Enter>", {"abfgh", "ijnop", "qrstuvwx"},
       NO_BLOCK},
      {"Esc deletes the character instead", grid, markRect(1, 3, 2, 5) + go(3, 1) + "<Del><Esc>",
       {"abcdefgh", "ijklmnop", "rstuvwx"}, rect(1, 2, 3, 5)},
  };
  for (const auto& c : cases) checkBlock(c);
}

TEST(BlockDelete, TwentyLinesComeBackSixteenAtATime) {
  const std::vector<std::string> text = numberedLines(25);
  std::string restore;
  // One press more than the 16 lines expected back, to show that the seventeenth adds nothing.
  for (int i = 0; i < 17; i++) restore += "<A-r>";
  checkBlock({"Alt-G of lines 3 to 22", text, markLines(22, 3) + "<A-g>", lines({1, 2, 23, 24, 25}), NO_BLOCK, "",
              3});
  std::vector<int> back = {1, 2};
  for (int n = 7; n <= 25; n++) back.push_back(n);
  std::vector<std::string> expected;
  for (int n : back) expected.push_back("line " + std::to_string(n));
  checkBlock({"Alt-R brings back the last 16 in their order", text, markLines(22, 3) + "<A-g>" + restore, expected,
              NO_BLOCK});
}

// Each press shifts all lines of the block by one column, so two Ctrl-Ins give two blanks.
// Ctrl-Del is not limited to blanks: "def" loses its d. In the Scroll Lock row two insertions and
// one deletion leave one blank. A marked rectangle gets the same notice as no block at all.
TEST(BlockShift, RightAndLeft) {
  const std::vector<std::string> text = {"abc", "def", "ghi"};
  const BlockCase cases[] = {
      {"Ctrl-Ins puts a blank in front of each line and keeps the marking", text,
       markLines(1, 2) + "<C-Ins><C-Ins>", {"  abc", "  def", "ghi"}, lineBlock(1, 2)},
      {"Ctrl-Del removes the first character, whatever it is", text, markLines(2, 3) + "<C-Del>",
       {"abc", "ef", "hi"}, lineBlock(2, 3)},
      {"the Scroll Lock forms of the keypad keys", text, markLines(1, 1) + "<SL-raw:00:52><SL-raw:00:52><SL-raw:00:53>", {" abc", "def", "ghi"},
       lineBlock(1, 1)},
      {"a rectangle does not count", text, markRect(1, 1, 2, 2) + "<C-Ins>", {}, rect(1, 2, 1, 2),
       NO_BLOCK_MESSAGE},
  };
  for (const auto& c : cases) checkBlock(c);
}

TEST(BlockOperations, WithoutABlockNothingChanges) {
  const std::vector<std::string> text = {"abc", "def"};
  for (const char* key : {"<A-c>", "<A-k>", "<A-m>", "<A-g>", "<C-Ins>", "<C-Del>", "<SL-raw:00:53>", "<A-f>"}) {
    BlockCase c{key, text, std::string("<Down><Right>") + key, {}, NO_BLOCK, NO_BLOCK_MESSAGE, 2, 2};
    HeadlessRun run = checkBlock(c);
    // Equal text alone would not reveal a change that was made and taken back; the modified flag
    // has to stay 0 as well.
    EXPECT_EQ(run.state()["modified"].asInt(), 0) << key;
  }
  // The reverse of the shift keys: here a line block is marked, and it does not count because the
  // fill works on columns.
  checkBlock({"Alt-F needs a rectangle", text, "<A-l><A-f>", {}, lineBlock(1, 1), NO_BLOCK_MESSAGE});
}

TEST(BlockOperations, MarksHistoryAndUndoFollowTheChanges) {
  const std::vector<std::string> grid = {"abcdefgh", "ijklmnop", "qrstuvwx"};
  const BlockCase cases[] = {
      {"a line mark below a deleted block moves up with its line", TWELVE,
       go(8) + "<A-1>" + markLines(3, 5) + "<A-g>" + go(1) + "<A-4>", lines({1, 2, 6, 7, 8, 9, 10, 11, 12}), NO_BLOCK,
       "", 5},
      {"a line mark below a copy moves down with its line", TWELVE,
       go(8) + "<A-1>" + markLines(3, 4) + go(2) + "<A-c>" + go(1) + "<A-4>",
       lines({1, 2, 3, 4, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), NO_BLOCK, "", 10},
      {"a fill of the current line is undone with Alt-\\", grid, markRect(1, 2, 1, 4) + "<A-f>*<A-\\>", {},
       rect(1, 1, 2, 4)},
      {"and restored with Shift-F10", grid, markRect(1, 2, 1, 4) + "<A-f>*<S-F10>", {}, rect(1, 1, 2, 4)},
      {"after a rectangle of other lines went into the history, Shift-F10 leaves this line alone", grid,
       markRect(1, 3, 2, 5) + go(3, 1) + "<A-g><S-F10>", {"abfgh", "ijnop", "qrstuvwx"}, NO_BLOCK},
      {"the same after a fill", grid, markRect(1, 3, 2, 5) + go(3, 1) + "<A-f>#<S-F10>",
       {"ab###fgh", "ij###nop", "qrstuvwx"}, rect(1, 2, 3, 5)},
      {"a deleted rectangle's lines come back with Alt-R", grid, markRect(1, 3, 2, 5) + go(3, 1) + "<A-g><A-r>",
       {"abfgh", "ijnop", "ijklmnop", "qrstuvwx"}, NO_BLOCK},
  };
  for (const auto& c : cases) checkBlock(c);
}

// The copy stops with the line store's message where the store runs out; the lines copied so far
// (the block's last ones, as the copy goes from the block's end) stay, and none is lost.
void expectPartialCopy(const HeadlessRun& run, const std::vector<std::string>& text, int first, int last,
                       const std::string& message) {
  // The checks below read the dump, so a run without one ends here and shows its error output.
  ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
  EXPECT_EQ(run.row(2).rfind(message, 0), 0u) << run.row(2);
  const std::vector<std::string> got = run.lines();
  const size_t n = text.size(), blockSize = static_cast<size_t>(last - first + 1);
  // At least one line must have been copied, but not the whole block. These limits also protect
  // the arithmetic below: the difference of sizes cannot wrap round, and last - copied stays
  // within the block.
  ASSERT_GT(got.size(), n);
  ASSERT_LT(got.size(), n + blockSize);
  const size_t copied = got.size() - n;
  // The cursor was on the block's last line: the copies follow it.
  for (size_t i = 0; i < copied; i++) EXPECT_EQ(got[last + i], text[last - copied + i]) << i;
  // Cutting the copies out again must give the original text, which shows that lines on both sides
  // of them survived.
  std::vector<std::string> rest(got.begin(), got.begin() + last);
  rest.insert(rest.end(), got.begin() + last + static_cast<long>(copied), got.end());
  EXPECT_EQ(rest, text);
  // This holds for Alt-C too, although a completed Alt-C removes the marking.
  EXPECT_EQ(run.state()["lineBlockFirst"].asInt(), first) << "the marking stays";
}

// The block is the whole text, so a full copy would need room for 800 more lines. The two options
// must leave memory for at least one of them but not for all.
TEST(BlockCopy, AHeapThatRunsOutStopsTheCopy) {
  const std::vector<std::string> text = numberedLines(800);
  HeadlessRun run = runEdit("t.txt", text, markLines(1, 800) + "<A-k>", {"--heap", "60", "--no-ems"});
  expectPartialCopy(run, text, 1, 800, "НЕ ХВАТАЕТ ПАМЯТИ!");
}

// Starting at 12285 lines, the three-line copy has to stop after one or two, so the table is
// expected to be full at 12286 or 12287 lines.
TEST(BlockCopy, AFullLineTableStopsTheCopy) {
  const std::vector<std::string> text = numberedLines(12285);
  HeadlessRun run = runEdit("t.txt", text, markLines(12283, 12285) + "<A-c>");
  expectPartialCopy(run, text, 12283, 12285, "СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!");
}

}  // namespace
