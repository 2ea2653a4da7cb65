// Cursor movement, scrolling and marks, through the headless runner. The screen is 80 x 25, so
// a page is 22 lines and the text area shows 23.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

// Like an edit case but without expected lines, since a move must leave the text as it was.
// topLine is the first text line shown below any fixed header; together with curLine it gives the
// screen row, so a row can tell a scroll from a plain cursor move.
struct MoveCase {
  const char* what;
  std::string file;
  std::vector<std::string> text;
  std::string keys;
  int curLine, curCol, topLine;
};

// Runs each case from a fresh file, so no mark, jump or remembered answer passes from one row to
// the next.
void checkMoves(const std::vector<MoveCase>& cases) {
  for (const auto& c : cases) {
    HeadlessRun run = runEdit(c.file, c.text, c.keys);
    // ASSERT leaves this function at once, so a run without a dump also skips the rows after it;
    // the EXPECT checks below let the remaining rows run.
    ASSERT_FALSE(run.dump.isNull()) << c.what;
    EXPECT_EQ(run.state()["curLine"].asInt(), c.curLine) << c.what;
    EXPECT_EQ(run.state()["curCol"].asInt(), c.curCol) << c.what;
    EXPECT_EQ(run.state()["topLine"].asInt(), c.topLine) << c.what;
    // Guards against a key that moves correctly but also edits, such as an Enter that adds a line
    // where it should only step down.
    EXPECT_EQ(run.lines(), c.text) << c.what << ": moves change no text";
  }
}

const std::vector<std::string> HUNDRED = numberedLines(100);

TEST(MovementInLine, StepsHomeEndTabsAndWords) {
  checkMoves({
      {"Left stops at column 1", "t.txt", {"abc"}, "<Right><Left><Left>", 1, 1, 1},
      {"Home goes to the left margin, then to column 1", "p.pas", {"  abcdefghij"},
       "<Right><Right><Right><Right><Right><Right><Right><Home>", 1, 3, 1},
      {"Home pressed again goes to column 1", "p.pas", {"  abcdefghij"}, "<Right><Home><Home>", 1, 1, 1},
      {"End goes after the text", "t.txt", {"abc"}, "<End>", 1, 4, 1},
      {"End on a blank line goes to column 1", "t.txt", {"", "x"}, "<Right><Right><End>", 1, 1, 1},
      {"Tab goes to the next tab stop", "t.txt", {"abc"}, "<Tab><Tab>", 1, 17, 1},
      {"Shift-Tab goes back by tab stops", "t.txt", {"abc"}, "<Tab><Tab><Right><S-Tab><S-Tab>", 1, 9, 1},
      {"Ctrl-Right goes to the next word", "t.txt", {"aaa, bbb ccc"}, "<C-Right>", 1, 6, 1},
      {"Ctrl-Right past the last word goes after the text", "t.txt", {"aaa, bbb ccc"},
       "<C-Right><C-Right><C-Right><C-Right>", 1, 13, 1},
      {"Ctrl-Left goes to the previous word", "t.txt", {"aaa, bbb ccc"}, "<C-Right><C-Right><C-Left>",
       1, 6, 1},
      {"Alt-Right goes past the word and its blank", "t.txt", {"aaa, bbb ccc"}, "<C-Right><A-Right>",
       1, 10, 1},
      {"Alt-Left goes two words back and past that word", "t.txt", {"aaa bbb ccc ddd"},
       "<C-Right><C-Right><C-Right><A-Left>", 1, 9, 1},
      {"Alt-= goes to the marked column", "t.txt", {"abcdef", "x"},
       "<Right><Right><Right><Right><A-->" "<Down><Home><A-=>", 2, 5, 1},
  });
}

TEST(MovementInLine, StepsStopAtTheLinesStoredLength) {
  // F3 makes a line of the standard width; lines loaded at the top of a file are wider.
  const EditCase cases[] = {
      {"Right stops one past the line's length", "t.3", {"abc"}, "<F3><Right><Right><Right><Right><Right>",
       {"abc", ""}, 2, 4},
      {"Tab stops at the line's length, not at a tab stop beyond it", "t.12", {"abc"}, "<F3><Tab><Tab><Tab>",
       {"abc", ""}, 2, 12},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(MovementLines, LineAndScreenMoves) {
  checkMoves({
      {"Down and Up", "t.txt", HUNDRED, "<Down><Down><Down><Up>", 3, 1, 1},
      {"Enter goes to the left margin of the next line", "p.pas", {"  abc", "  def"}, "<End><Enter>",
       2, 3, 1},
      {"Ctrl-Z goes to the next blank line", "t.txt", {"a", "b", "", "c", ""}, "<C-z>", 3, 1, 1},
      {"Ctrl-Z without a blank line below does nothing", "t.txt", {"a", "", "b"}, "<C-z><C-z>", 2, 1, 1},
      {"Ctrl-Down moves eight lines", "t.txt", HUNDRED, "<C-Down>", 9, 1, 1},
      {"Alt-Down moves four lines", "t.txt", HUNDRED, "<A-Down>", 5, 1, 1},
      {"Alt-Up moves four lines up", "t.txt", HUNDRED, "<C-Down><A-Up>", 5, 1, 1},
      {"Ctrl-Down discards keys typed ahead", "t.txt", HUNDRED, "<burst><C-Down><Down><Down></burst>",
       9, 1, 1},
      {"F9 goes to the bottom of the screen", "t.txt", HUNDRED, "<F9>", 23, 1, 1},
      {"F9 on a short text goes to the last line", "t.txt", numberedLines(5), "<F9>", 5, 1, 1},
      {"Ctrl-Tab goes to the top of the screen", "t.txt", HUNDRED, "<F9><C-Tab>", 1, 1, 1},
      {"going below the screen scrolls", "t.txt", HUNDRED, "<F9><Down>", 24, 1, 2},
      {"going above the screen scrolls", "t.txt", HUNDRED, "<PgDn><Up>", 22, 1, 22},
      {"PgDn moves the page", "t.txt", HUNDRED, "<Down><PgDn>", 24, 1, 23},
      {"PgDn near the end goes to the last line", "t.txt", HUNDRED, "<PgDn><PgDn><PgDn><PgDn><PgDn>",
       100, 1, 100},
      {"PgUp moves the page back", "t.txt", HUNDRED, "<PgDn><PgDn><PgUp>", 23, 1, 23},
      {"PgUp near the top keeps the screen row", "t.txt", HUNDRED,
       "<Down><Down><Down><Down><Down><C-PgUp><C-PgUp><C-PgUp><PgUp>", 3, 1, 1},
      {"Ctrl-PgUp scrolls the text up under the cursor", "t.txt", HUNDRED, "<Down><Down><C-PgUp><C-PgUp>",
       3, 1, 3},
      {"Ctrl-PgUp stops when the cursor reaches the top row", "t.txt", HUNDRED,
       "<Down><C-PgUp><C-PgUp><C-PgUp>", 2, 1, 2},
      {"Ctrl-PgDn scrolls the text down", "t.txt", HUNDRED, "<PgDn><C-PgDn>", 23, 1, 22},
      {"Ctrl-PgDn at the top of the text does nothing", "t.txt", HUNDRED, "<C-PgDn>", 1, 1, 1},
      {"F5 makes the current line the top one", "t.txt", HUNDRED, "<Down><Down><Down><F5>", 4, 1, 4},
      {"Ctrl-Home keeps the screen row", "t.txt", HUNDRED, "<PgDn><PgDn><Down><Down><Down><C-Home>", 4, 1, 1},
      {"Ctrl-End shows the last page, keeping the screen row", "t.txt", HUNDRED, "<Down><C-End>", 79, 1, 78},
      {"Ctrl-End on a text shorter than a screen does nothing", "t.txt", numberedLines(10), "<Down><C-End>",
       2, 1, 1},
      {"Ctrl-F3 goes back to the place before the jump", "t.txt", HUNDRED, "<Down><Right><C-End><C-F3>",
       2, 2, 1},
      {"Ctrl-F3 before any jump does nothing", "t.txt", HUNDRED, "<Down><C-F3>", 2, 1, 1},
  });
}

// The wheel scrolls the text three lines a notch; the cursor keeps its line until it would leave
// the window. In a prompt it does nothing.
TEST(MovementScroll, MouseWheel) {
  checkMoves({
      {"a notch down scrolls three lines, taking the cursor along from the top row", "t.txt", HUNDRED,
       "<wheeldown:10,10>", 4, 1, 4},
      {"the cursor keeps its line while it stays in the window", "t.txt", HUNDRED,
       "<Down><Down><Down><Down><Down><Down><wheeldown:10,10>", 7, 1, 4},
      {"two notches down", "t.txt", HUNDRED, "<F9><wheeldown:10,10><wheeldown:10,10>", 23, 1, 7},
      {"a notch up scrolls back", "t.txt", HUNDRED, "<PgDn><PgDn><wheelup:10,10>", 45, 1, 42},
      {"a notch up at the start of the text does nothing", "t.txt", HUNDRED, "<Down><wheelup:10,10>", 2, 1, 1},
      {"a notch up from the last row takes the cursor along", "t.txt", HUNDRED,
       "<PgDn><F9><wheelup:10,10>", 42, 1, 20},
      {"the wheel turned in a prompt does nothing", "t.txt", HUNDRED, "<F4><wheeldown:10,10>5<Enter>", 5, 1, 5},
      {"the wheel turned in a question does nothing", "t.txt", HUNDRED,
       "<C-End><F9><C-y><wheeldown:10,10><Esc>", 100, 1, 78},
  });
}

TEST(MovementLines, GoToLineNumber) {
  checkMoves({
      {"F4 goes to the line, keeping the screen row", "t.txt", HUNDRED, "<Down><F4>50<Enter>", 50, 1, 49},
      {"F4 with 0 does nothing", "t.txt", HUNDRED, "<F4>0<Enter>", 1, 1, 1},
      {"F4 beyond the text does nothing", "t.txt", HUNDRED, "<F4>200<Enter>", 1, 1, 1},
      {"F4 with Esc does nothing", "t.txt", HUNDRED, "<F4>7<Esc>", 1, 1, 1},
      {"F4 asks again when the answer is not a number", "t.txt", HUNDRED, "<F4>5x<Enter>7<Enter>", 7, 1, 7},
      {"F4 offers the last answer again", "t.txt", HUNDRED, "<F4>30<Enter><C-Home><F4><Enter>", 30, 1, 30},
      {"F4 offers an answer cancelled with Esc again", "t.txt", HUNDRED, "<F4>7<Esc><F4><Enter>", 7, 1, 7},
      // Ctrl-K on the prompt cuts the answer but is no edit: a digit at its start still replaces it.
      {"F4: after Ctrl-K a digit at the start replaces the answer", "t.txt", HUNDRED,
       "<F4>12<Enter><C-Home><F4><End><Left><C-k><Home>4<Enter>", 4, 1, 4},
      {"F4: after Ctrl-K a digit at the end is added", "t.txt", HUNDRED,
       "<F4>12<Enter><C-Home><F4><End><Left><C-k>5<Enter>", 15, 1, 15},
  });
}

TEST(MovementMarks, LineAndPositionMarks) {
  checkMoves({
      {"Alt-1 marks a line, Alt-4 goes there", "t.txt", HUNDRED, "<Down><Down><A-1><C-End><A-4>", 3, 1, 1},
      {"Ctrl-Alt-4 makes the marked line the top one", "t.txt", HUNDRED, "<Down><Down><A-1><C-End><C-A-4>",
       3, 1, 3},
      {"Ctrl-Alt-5 does so for line mark 2", "t.txt", HUNDRED, "<Down><Down><Down><A-2><C-End><C-A-5>", 4, 1, 4},
      {"Ctrl-Alt-6 does so for line mark 3", "t.txt", HUNDRED, "<Down><Down><Down><Down><A-3><C-End><C-A-6>",
       5, 1, 5},
      {"Alt-7 marks a position, Alt-9 goes back to it", "t.txt", HUNDRED,
       "<PgDn><Down><Right><Right><A-7><C-Home><Down><A-9>", 24, 3, 23},
      {"Alt-0 with position mark 2 unset does not move", "t.txt", HUNDRED, "<Down><A-0>", 2, 1, 1},
  });
}

TEST(MovementMarks, UnsetOrDeletedMarkIsReported) {
  const std::string message = "Нет такой пометки.";
  HeadlessRun unset = runEdit("t.txt", HUNDRED, "<Down><A-5>");
  ASSERT_FALSE(unset.dump.isNull());
  // The message appears on screen row 2, and only its beginning is compared because the row runs
  // on to the screen's width.
  EXPECT_EQ(unset.row(2).substr(0, message.size()), message);
  EXPECT_EQ(unset.state()["curLine"].asInt(), 2);

  HeadlessRun deleted = runEdit("t.txt", HUNDRED, "<Down><Down><A-2><C-y><A-5>");
  ASSERT_FALSE(deleted.dump.isNull());
  EXPECT_EQ(deleted.row(2).substr(0, message.size()), message);
  // Index 1 is line mark 2, and 0 means unset. The mark is cleared with its line and does not pass
  // to the line that moves up into its place.
  EXPECT_EQ(deleted.state()["lineMarks"][1].asInt(), 0);
}

TEST(MovementHeader, TheFixedHeaderRules) {
  // Two header lines: the ruler on line 2 ends the header; the text scrolls from line 3. The
  // Russian line keeps the text from being taken for code page 1251.
  std::vector<std::string> text = {"Заголовок", "───┼───────", "Текст на русском языке, и ещё одна строка."};
  // Starts at 4 because three lines are already there, so the number after each x is its line
  // number.
  for (int i = 4; i <= 60; i++) text.push_back("x" + std::to_string(i));
  checkMoves({
      {"the cursor starts on the first text line", "t.txt", text, "", 3, 1, 3},
      {"Up on the first text row goes into the header's last line", "t.txt", text, "<Up>", 2, 1, 3},
      {"Up in a scrolled text scrolls it instead", "t.txt", text, "<PgDn><Up>", 22, 1, 22},
      {"PgUp in the header does nothing", "t.txt", text, "<Up><PgUp>", 2, 1, 3},
      {"PgDn in the header starts from the first text line", "t.txt", text, "<Up><Up><PgDn>", 23, 1, 23},
      {"Ctrl-Tab in the header goes to line 1", "t.txt", text, "<Up><C-Tab>", 1, 1, 3},
      {"F9 in the header goes to its last line", "t.txt", text, "<Up><Up><F9>", 2, 1, 3},
      {"F4 to a header line shows the text from its start", "t.txt", text, "<PgDn><F4>1<Enter>", 1, 1, 3},
      {"Ctrl-End from the header keeps the first text row", "t.txt", text, "<Up><C-End>", 40, 1, 40},
  });
}

TEST(MovementLines, DownOnTheLastLineSaysSo) {
  HeadlessRun run = runEdit("t.txt", {"a", "b"}, "<Down><Down>");
  ASSERT_FALSE(run.dump.isNull());
  const std::string message = "Эта строка - последняя. Добавка новой - F3 или ВВОД.";
  EXPECT_EQ(run.row(2).substr(0, message.size()), message);
  EXPECT_EQ(run.state()["curLine"].asInt(), 2);
  // This is a hint and not an error, so it must stay silent.
  EXPECT_EQ(run.dump["bells"].asInt(), 0);
}

}  // namespace
