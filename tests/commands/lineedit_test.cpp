// Line editing: deleting, adding, splitting and joining lines, and the history and undo round
// trips, through the headless runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

// Each row gives a label, the file, its lines, the keys, then the lines and the cursor line and
// column expected afterwards, both counted from 1. So "<End>" on "abc" stands in column 4, and one
// Backspace from there leaves "ab" with the cursor in column 3.
TEST(LineEditDelete, CharactersWordsAndLineEnds) {
  // In the joins, "def" comes up against "abc" with nothing between them, while the three blanks
  // before an indented "def" shrink to one. The colour code row splits its literal after \x04
  // because a hex escape takes every hex digit that follows, and "cd" would be read as part of it.
  // That row expects column 4 after the two letters "ab": the gap left between the words shows
  // only in the cursor, not in the text.
  const EditCase cases[] = {
      {"Backspace in column 1 does nothing", "t.txt", {"abc"}, "<BS>", {"abc"}, 1, 1},
      {"Backspace deletes to the left", "t.txt", {"abc"}, "<End><BS>", {"ab"}, 1, 3},
      {"Backspace never joins lines", "t.txt", {"abc", "def"}, "<Down><BS>", {"abc", "def"}, 2, 1},
      {"Delete removes the character at the cursor", "t.txt", {"abc"}, "<Del>", {"bc"}, 1, 1},
      {"Delete beyond the text end joins the next line", "t.txt", {"abc", "def"}, "<End><Del>", {"abcdef"},
       1, 4},
      {"one blank of the next line's indentation separates the parts", "t.txt", {"abc", "   def"},
       "<End><Del>", {"abc def"}, 1, 4},
      {"Ctrl-K blanks to the end of the line", "t.txt", {"abcdef"}, "<Right><Right><C-k>", {"ab"}, 1, 3},
      {"Alt-W deletes the word with its delimiters and blanks", "t.txt", {"aaa, bbb ccc"}, "<A-w>",
       {"bbb ccc"}, 1, 1},
      {"Alt-W from inside a word deletes its rest", "t.txt", {"aaa, bbb ccc"},
       "<Right><Right><Right><Right><Right><Right><A-w>", {"aaa, ccc"}, 1, 6},
      {"Alt-W on the second of two blanks deletes one", "t.txt", {"a  b"}, "<Right><Right><A-w>", {"a b"},
       1, 3},
      {"Alt-W on a delimiter after a blank deletes it", "t.txt", {"a ,b"}, "<Right><Right><A-w>", {"a b"},
       1, 3},
      {"Alt-W on a single blank after a word does nothing", "t.txt", {"a b"}, "<Right><A-w>", {"a b"}, 1, 2},
      {"Ctrl-Backspace inside the first word does nothing", "t.txt", {"abc def"}, "<Right><C-BS>",
       {"abc def"}, 1, 2},
      {"Ctrl-Backspace keeps words apart when colour codes go", "t.txt", {"ab\x02\x04" "cd"}, "<End><C-BS>",
       {"ab"}, 1, 4},
  };
  for (const auto& c : cases) checkEdit(c);
}

// The extension of "t.20" sets the right margin, so a join there is limited to 20 columns.
TEST(LineEditJoin, JoinLinesTakesWhatFits) {
  // "aaaa bbbb cccc" has 14 characters and End and Right put the cursor in column 16. "dddd" then
  // fills columns 16 to 19 and moves up, but "eeee" would end in column 24 and stays below. The
  // nine letters of "ddddddddd" would also end in column 24, so nothing moves and the second line
  // survives whole.
  const EditCase cases[] = {
      {"the text at and after the cursor is replaced", "t.txt", {"abcxyz", "def"},
       "<Right><Right><Right><A-j>", {"abcdef"}, 1, 4},
      {"only whole words up to the margin move up", "t.20", {"aaaa bbbb cccc", "dddd eeee ffff gggg"},
       "<End><Right><A-j>", {"aaaa bbbb cccc dddd", "eeee ffff gggg"}, 1, 16},
      {"a first word that does not fit leaves both lines", "t.20", {"aaaa bbbb cccc", "ddddddddd eeee"},
       "<End><Right><A-j>", {"aaaa bbbb cccc", "ddddddddd eeee"}, 1, 16},
      {"nothing happens on the last line", "t.txt", {"abc"}, "<End><A-j>", {"abc"}, 1, 4},
      {"in column 1 one blank of the indentation stays", "t.txt", {"abc", "   def"}, "<A-j>", {" def"}, 1, 1},
      {"in column 1 a line without indentation comes up as it is", "t.txt", {"abc", "def", "x"}, "<A-j>",
       {"def", "x"}, 1, 1},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(LineEditLines, AddSplitDuplicateDelete) {
  // The extension also picks the left margin: column 1 for "t.txt", column 3 for "p.pas", hence
  // the two blanks before "def" after the split. Ctrl-Y asks only on the last line, so the first
  // row needs no answer. Deleting that last line moves the cursor up to the new last one, and a
  // text of one line keeps an empty line, since a text has at least one.
  const EditCase cases[] = {
      {"F3 adds a line below at the left margin", "t.txt", {"abc", "def"}, "<Right><F3>", {"abc", "", "def"},
       2, 1},
      {"Enter on the last line adds a line", "t.txt", {"abc"}, "<End><Enter>", {"abc", ""}, 2, 1},
      {"Alt-S splits at the cursor, which stays", "t.txt", {"abcdef"}, "<Right><Right><Right><A-s>",
       {"abc", "def"}, 1, 4},
      {"Alt-S indents the new line to the left margin", "p.pas", {"  abcdef"}, "<Right><Right><Right><A-s>",
       {"  abc", "  def"}, 1, 6},
      {"F8 duplicates the line below", "t.txt", {"abc", "def"}, "<Right><F8>", {"abc", "abc", "def"}, 2, 2},
      {"Ctrl-Y deletes the line", "t.txt", {"a", "b", "c"}, "<C-y>", {"b", "c"}, 1, 1},
      {"Ctrl-Y on the last line asks; 1 deletes", "t.txt", {"a", "b", "c"}, "<Down><Down><C-y>1", {"a", "b"},
       2, 1},
      {"Ctrl-Y on the last line asks; Enter deletes", "t.txt", {"a", "b", "c"}, "<Down><Down><C-y><Enter>",
       {"a", "b"}, 2, 1},
      {"Ctrl-Y on the last line asks; 0 keeps it", "t.txt", {"a", "b", "c"}, "<Down><Down><C-y>0",
       {"a", "b", "c"}, 3, 1},
      {"Ctrl-Y on the last line asks; Esc keeps it", "t.txt", {"a", "b", "c"}, "<Down><Down><C-y><Esc>",
       {"a", "b", "c"}, 3, 1},
      {"Ctrl-Y on a text of one line blanks it", "t.txt", {"abc"}, "<Right><C-y>1", {""}, 1, 1},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(LineEditHistory, RestoreAndUndoRoundTrips) {
  const EditCase cases[] = {
      {"three deleted lines come back in their order", "t.txt", {"1", "2", "3", "4"},
       "<C-y><C-y><C-y><A-r><A-r><A-r>", {"1", "2", "3", "4"}, 1, 1},
      {"Shift-F10 restores the line as it was when the cursor came", "t.txt", {"abc", "def"}, "xyz<S-F10>",
       {"abc", "def"}, 1, 4},
      {"Shift-F10 after leaving the line does nothing", "t.txt", {"abc", "def"}, "x<Down><Up><S-F10>",
       {"xabc", "def"}, 1, 2},
      {"Alt-\\ undoes the last key", "t.txt", {"abc"}, "xy<A-\\>", {"xabc"}, 1, 2},
      {"Alt-\\ twice redoes it", "t.txt", {"abc"}, "xy<A-\\><A-\\>", {"xyabc"}, 1, 3},
      {"Alt-Backspace is the same undo", "t.txt", {"abc"}, "x<A-BS>", {"abc"}, 1, 1},
      {"undo needs a change since the cursor came to the line", "t.txt", {"abc", "def"}, "x<Down><A-\\>",
       {"xabc", "def"}, 2, 2},
      {"undo right after a wrap keeps the lines as they now are", "t.20", {"aaaaa bbbb cccc dddd", ""},
       "<End>e<A-\\>", {"aaaaa bbbb cccc", "dddde", ""}, 2, 6},
      // A wrap that leaves the cursor on its line: Shift-F10 and Alt-\ still work on this line and
      // never copy the next one into it.
      {"Shift-F10 after a wrap that leaves the cursor takes back this line", "t.20",
       {"aaaa bbbb cccc dddd", "eeee ffff"}, "xx<S-F10>", {"aaaa bbbb cccc dddd", "dddd eeee ffff"}, 1, 3},
      {"Alt-\\ after a wrap that leaves the cursor undoes the last key on this line", "t.20",
       {"aaaa bbbb cccc dddd", "eeee ffff"}, "xxy<A-\\>", {"xxaaaa bbbb cccc", "dddd eeee ffff"}, 1, 3},
      {"the history keeps this line and the wrap's target as they were", "t.20",
       {"aaaa bbbb cccc dddd", "eeee ffff", "zz"}, "xx<Down><C-y><A-r><A-r><A-r>",
       {"xxaaaa bbbb cccc", "eeee ffff", "aaaa bbbb cccc dddd", "dddd eeee ffff", "zz"}, 2, 3},
      {"Shift-F10 after a partial join takes back this line, not the next one", "t.20",
       {"alpha beta", "gamma delta epsilon zeta"}, "<End><A-j><S-F10>", {"alpha beta", "delta epsilon zeta"},
       1, 11},
      {"Shift-F10 after a join that took nothing keeps this line", "t.20", {"aaaa bbbb cccc", "ddddddddd eeee"},
       "x<End><A-j><S-F10>", {"aaaa bbbb cccc", "ddddddddd eeee"}, 1, 16},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(LineEditLines, TooManyLinesRefusesToAdd) {
  // A nested text's limit is out of reach here; the outermost limit is reached by a full file.
  std::vector<std::string> text(12287, "x");
  HeadlessRun run = runEdit("t.txt", text, "<F3><F8><A-s>");
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.state()["lineCount"].asInt(), 12287);
  EXPECT_EQ(run.state()["curLine"].asInt(), 1);
  // A lower bound only: the test does not fix how many of the refusals ring.
  EXPECT_GE(run.dump["bells"].asInt(), 1);
}

}  // namespace
