// The undo history through the headless runner: every kind of change taken back and done again,
// compared with the text before it and with the text it made (lines, cursor, modified, and the
// file a save writes), and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/linestr.h"
#include "support/blocks_test_support.h"
#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

const std::string UNDO = "<A-y>", REDO = "<A-d>", SAVE = "<F2>";

std::string times(const std::string& keys, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += keys;
  return out;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += cp(l) + "\r\n";
  return bytes;
}

const std::string TEXT = crlf({"line one", "line two", "line three", "line four", "line five"});

struct UndoCase {
  const char* what;
  std::string keys;   // the change (and whatever it asks)
  int steps = 1;      // the steps it makes
  std::string file = "t.txt";
  std::string bytes = TEXT;
  std::vector<std::pair<std::string, std::string>> more = {};  // other files in the folder
};

struct Outcome {
  HeadlessRun run;
  std::string saved;
};

Outcome runIn(const UndoCase& c, const std::string& keys) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/" + c.file, c.bytes);
  for (const auto& [name, bytes] : c.more) writeFile(dir + "/" + name, bytes);
  Outcome o{runHeadless(keys, {c.file}, dir), ""};
  o.saved = readFile(dir + "/" + c.file);
  return o;
}

int intOf(const HeadlessRun& r, const char* field) { return r.state()[field].asInt(); }

// The change, then its steps undone (the text and the saved file as they were, not modified, the
// cursor on the line where the change began), one more undo refused, and all redone (the text
// the change made, modified).
void checkUndoRedo(const UndoCase& c) {
  SCOPED_TRACE(c.what);
  const Outcome before = runIn(c, "");
  const Outcome changed = runIn(c, c.keys);
  ASSERT_FALSE(changed.run.dump.isNull()) << changed.run.stderrText;
  ASSERT_NE(changed.run.lines(), before.run.lines()) << "the keys changed nothing";
  EXPECT_EQ(intOf(changed.run, "modified"), 1);

  const Outcome undone = runIn(c, c.keys + times(UNDO, c.steps));
  EXPECT_EQ(undone.run.lines(), before.run.lines());
  EXPECT_EQ(intOf(undone.run, "modified"), 0);
  EXPECT_EQ(intOf(undone.run, "lineCount"), intOf(before.run, "lineCount"));
  EXPECT_EQ(undone.run.dump["beeps"].asInt(), changed.run.dump["beeps"].asInt()) << "an undo was refused";

  const Outcome savedUndone = runIn(c, c.keys + times(UNDO, c.steps) + SAVE);
  EXPECT_EQ(savedUndone.saved, c.bytes) << "the file written after undoing everything";

  const Outcome tooFar = runIn(c, c.keys + times(UNDO, c.steps + 1));
  EXPECT_EQ(tooFar.run.dump["beeps"].asInt(), changed.run.dump["beeps"].asInt() + 1) << "no refusal tone";
  EXPECT_EQ(tooFar.run.lines(), before.run.lines());

  const Outcome redone = runIn(c, c.keys + times(UNDO, c.steps) + times(REDO, c.steps));
  EXPECT_EQ(redone.run.lines(), changed.run.lines());
  EXPECT_EQ(intOf(redone.run, "modified"), 1);
  EXPECT_EQ(intOf(redone.run, "headerLineCount"), intOf(changed.run, "headerLineCount"));

  const Outcome savedChange = runIn(c, c.keys + SAVE);
  const Outcome savedRedone = runIn(c, c.keys + times(UNDO, c.steps) + times(REDO, c.steps) + SAVE);
  EXPECT_EQ(savedRedone.saved, savedChange.saved) << "the file written after redoing everything";
}

const std::string REPLACE_ALL_ANSWERS = "<Enter>01";

TEST(UndoEndToEnd, TypingAndLineCommands) {
  const UndoCase cases[] = {
      {"a typed run on one line is one step", "abc def"},
      {"typing on two lines is two steps", "ab<Down>cd", 2},
      {"a typed run broken by a cursor key is two steps", "ab<Left>cd", 2},
      {"a Backspace run", "<End><BS><BS><BS>"},
      {"a Delete run", "<Del><Del><Del>"},
      {"typing, then a Backspace run: two steps", "xyz<BS><BS>", 2},
      {"F3 adds an empty line", "<F3>"},
      {"F8 duplicates the line", "<F8>"},
      {"Alt-S splits the line", "<Right><Right><A-s>"},
      {"Alt-J joins the lines", "<End><A-j>"},
      {"Ctrl-Y deletes the line", go(3) + "<C-y>"},
      {"Ctrl-Y on the last line, answered yes", go(5) + "<C-y>1"},
      {"Alt-W deletes the word", "<A-w>"},
      {"Ctrl-Backspace deletes the word to the left", "<End><C-BS>"},
      {"Ctrl-K deletes to the line's end", "<Right><C-k>"},
      {"Enter in overwrite mode changes nothing, typing over does", "<Ins>XY"},
      // The run goes on the next line once the wrap took the cursor there: a step of its own.
      {"word wrap belongs to the key that caused it", "aaaa bbbb cccc dddd eeee", 2, "t.20"},
      {"Shift-F10 brings the line back: undone, the change comes back", "abc<S-F10>x", 3},
      {"Alt-R brings a deleted line back elsewhere", go(2) + "<C-y>" + go(4) + "<A-r>", 2},
      {"Alt-Backspace undoes the last key", "ab<A-BS>", 2},
      {"Alt-\\ pressed twice swaps back", "ab<A-\\><A-\\>", 3},
  };
  for (const auto& c : cases) checkUndoRedo(c);
}

TEST(UndoEndToEnd, Blocks) {
  const std::string lines24 = go(2) + "<A-l><Down><Down><A-l>";
  const std::string rect = go(1) + "<Right><A-b>" + go(3) + "<Right><Right><Right><A-b>";
  const UndoCase cases[] = {
      {"a line block copied", lines24 + go(5) + "<A-c>"},
      {"a line block moved", lines24 + go(5) + "<A-m>"},
      {"a line block deleted", lines24 + "<A-g>"},
      {"three lines marked and deleted", "<A-l><Down><Down><A-l><A-g>"},
      {"a line block shifted right and left", lines24 + "<C-Ins><C-Ins><C-Del>", 3},
      {"a rectangle copied", rect + go(5) + "<End><A-c>"},
      {"a rectangle deleted", rect + "<A-g>"},
      {"a rectangle filled", rect + "<A-f>#"},
      {"a line block to upper case", lines24 + "<S-F5>"},
      {"a line block's layout converted", lines24 + "<S-F3>"},
      {"the word at the cursor to upper case", "<S-F5>"},
  };
  for (const auto& c : cases) checkUndoRedo(c);
}

TEST(UndoEndToEnd, SearchFormatAndFiles) {
  const std::string poem = crlf({"one two", "three four five", "six", "", "seven eight"});
  const std::string indented = crlf({"    indented", "plain"});
  const UndoCase cases[] = {
      {"a whole replace-all is one step", "<F6>line<Enter><C-k>QZ<Enter>" + REPLACE_ALL_ANSWERS},
      {"with confirmation each replacement is a step",
       "<F6>line<Enter><C-k>QZ<Enter><Enter><Enter><Enter>11111<wait:2100>", 5},
      {"the paragraph format", "<C-f>", 1, "t.20", poem},
      {"the paragraph format of a long paragraph", "<C-f>", 1, "t.8", poem},
      {"align left", "<C-l>", 1, "t.txt", indented},
      {"align right", "<C-r>", 1, "t.txt", indented},
      {"align centre", "<C-c>", 1, "t.txt", indented},
      {"Take file inserts another file's lines", "<S-F1>other.txt<Enter>", 1, "t.txt", TEXT,
       {{"other.txt", crlf({"taken 1", "taken 2"})}}},
  };
  for (const auto& c : cases) checkUndoRedo(c);
}

TEST(UndoEndToEnd, PasteMacrosAndReplays) {
  const UndoCase cases[] = {
      {"a paste of several lines is one step", "<paste>first<Enter>second<Enter>third</paste>"},
      {"typing before and after a paste: three steps", "a<paste>xy<Enter>zw</paste>b", 3},
      {"two pastes one after the other are two steps", "<paste>xy</paste><paste>zw</paste>", 2},
      {"a macro's text is one step", "<RS-C-F3>hello world<Enter><Down><C-S-F3>"},
      {"a replayed recording is one step", "<A-`>ab<Down>cd<A-`><Down><KPEnter>", 3},
      {"pasted characters 866 lacks come back as they were pasted, and go", "<End><paste> <foreign:«>x<foreign:»> <foreign:—> y</paste>", 1,
       "t.txt", "текст — с тире\r\nи «кавычками»\r\n"},
      {"a character 866 lacks typed", "<End><foreign:—>", 1, "t.txt", "текст — с тире\r\nи «кавычками»\r\n"},
      {"a line with remembered characters deleted and its neighbour edited", "<C-y>ab", 2, "t.txt",
       "текст — с тире\r\nи «кавычками»\r\n"},
      {"an abbreviation expanded", "<End> ab\\", 1, "t.txt", TEXT, {{"shorts.zlt", crlf({"ab=abbreviation"})}}},
  };
  for (const auto& c : cases) checkUndoRedo(c);
}

// A header with a ruler: deleting a header line changes the header, which comes back too.
TEST(UndoEndToEnd, HeaderLines) {
  const std::string withHeader = crlf({"Header", "\xE2\x94\xBC-------\xE2\x94\xBC", "text one", "text two"});
  const UndoCase cases[] = {
      {"a header line deleted", "<C-Home><C-y>", 1, "t.txt", withHeader},
      {"a text line typed into", "abc", 1, "t.txt", withHeader},
  };
  for (const auto& c : cases) checkUndoRedo(c);
}

// The cursor and the view go where the change was: its start on undo, its end on redo.
TEST(UndoEndToEnd, CursorGoesWhereTheChangeWas) {
  const UndoCase c{"", ""};
  const Outcome undone = runIn(c, go(3) + "<End>abc<C-Home>" + UNDO);
  EXPECT_EQ(intOf(undone.run, "curLine"), 3);
  EXPECT_EQ(intOf(undone.run, "curCol"), 11);
  const Outcome redone = runIn(c, go(3) + "<End>abc<C-Home>" + UNDO + "<C-Home>" + REDO);
  EXPECT_EQ(intOf(redone.run, "curLine"), 3);
  EXPECT_EQ(intOf(redone.run, "curCol"), 14);
}

TEST(UndoEndToEnd, ModifiedFollowsTheHistory) {
  const UndoCase c{"", ""};
  struct Case {
    const char* what;
    std::string keys;
    int modified;
  };
  const Case cases[] = {
      {"saved, changed, undone: back to the saved text", "ab" + SAVE + "<Down>cd" + UNDO, 0},
      {"saved, then undone past the save", "ab" + SAVE + UNDO, 1},
      {"undone past the save and redone to it", "ab" + SAVE + UNDO + REDO, 0},
      {"a change after an undo drops the redo steps and the saved state with them", "ab" + SAVE + UNDO + "x" + REDO,
       1},
  };
  for (const auto& k : cases) {
    const Outcome o = runIn(c, k.keys);
    EXPECT_EQ(intOf(o.run, "modified"), k.modified) << k.what;
  }
  // Undone to the saved text, leaving asks nothing: Esc ends the editor at once, as it does on
  // a text never changed (a question would wait for an answer the script does not give).
  const Outcome left = runIn(c, "ab" + UNDO + "<Esc>");
  const Outcome unchanged = runIn(c, "<Esc>");
  EXPECT_NE(unchanged.run.exitCode, 124);
  EXPECT_EQ(left.run.exitCode, unchanged.run.exitCode) << left.run.stderrText;
}

TEST(UndoEndToEnd, NewChangeDropsTheRedoSteps) {
  const UndoCase c{"", ""};
  // The undo puts the cursor where "cd" was typed, in column 3 of line 2.
  const Outcome o = runIn(c, "ab<Down>cd" + UNDO + "x" + REDO);
  EXPECT_EQ(o.run.dump["beeps"].asInt(), 1) << "nothing left to redo";
  EXPECT_EQ(o.run.lines()[1], "lixne two");
}

TEST(UndoEndToEnd, NothingToDoIsRefused) {
  const UndoCase c{"", ""};
  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {
      {"undo right after the load", UNDO},
      {"redo with nothing undone", "ab" + REDO},
      {"undo after a refused block copy (overlap)", "<A-l><Down><Down><A-l><Up><A-c>" + UNDO},
      {"undo after cursor keys only", "<Down><Right><End>" + UNDO},
  };
  for (const auto& k : cases) {
    const Outcome o = runIn(c, k.keys);
    EXPECT_EQ(o.run.dump["beeps"].asInt(), 1) << k.what;
  }
  const Outcome redo = runIn(c, "ab" + REDO);
  EXPECT_EQ(redo.run.lines()[0], "abline one") << "the refused redo changed nothing";
}

// At the line limit: a block copy stopped by the limit is taken back whole; the history stays
// consistent through deletions and insertions at the limit.
TEST(UndoEndToEnd, AtTheLineLimit) {
  auto numbered = [](int count) {
    std::string bytes;
    for (int i = 1; i <= count; i++) bytes += "l" + std::to_string(i) + "\r\n";
    return bytes;
  };
  const std::string almostFull = numbered(12285), full = numbered(12287);
  const UndoCase copy{"", "<A-l><Down><Down><A-l><A-k>", 1, "t.txt", almostFull};
  const Outcome stopped = runIn(copy, copy.keys);
  EXPECT_EQ(intOf(stopped.run, "lineCount"), 12287) << "two of the three lines copied";
  const Outcome undone = runIn(copy, copy.keys + UNDO + SAVE);
  EXPECT_EQ(intOf(undone.run, "lineCount"), 12285);
  EXPECT_EQ(undone.saved, almostFull);

  // A replace-all stopped by the line limit (its replacement wraps onto new lines) is one step.
  std::string fullNarrow;
  for (int i = 1; i <= 12287; i++) fullNarrow += "l" + std::to_string(i) + " x\r\n";
  const UndoCase replace{"", "<F6>x<Enter><C-k>yyyy yyyy yyyy yyyy yyyy<Enter>" + REPLACE_ALL_ANSWERS, 1, "t.20",
                         fullNarrow};
  const Outcome replaceStopped = runIn(replace, replace.keys);
  EXPECT_NE(replaceStopped.run.row(2).find("СЛИШКОМ МНОГО СТРОК!"), std::string::npos) << replaceStopped.run.row(2);
  const Outcome replaceUndone = runIn(replace, replace.keys + "<wait:2100>" + UNDO + SAVE);
  EXPECT_EQ(replaceUndone.run.dump["beeps"].asInt(), 0);
  EXPECT_EQ(replaceUndone.saved, fullNarrow);

  const UndoCase atLimit{"a deleted line brought back at the limit, and all undone",
                         "<C-y><A-r>" + go(3) + "<C-y><F3>", 4, "t.txt", full};
  checkUndoRedo(atLimit);
}

// A replace-all stopped by memory (its replacement wraps onto new lines until the heap is
// exhausted) is taken back whole although no memory is left: taking it back frees more than it
// needs. Done again, it is the stopped text again.
TEST(UndoEndToEnd, ReplacementStoppedByMemory) {
  std::string narrow;
  for (int i = 1; i <= 2000; i++) narrow += "l" + std::to_string(i) + " x\r\n";
  const std::string replace = "<F6>x<Enter><C-k>yyyy yyyy yyyy yyyy yyyy<Enter>" + REPLACE_ALL_ANSWERS + "<wait:2100>";
  auto run = [&](const std::string& keys) {
    const std::string dir = makeTempDir();
    writeFile(dir + "/t.20", narrow);
    Outcome o{runHeadless(keys, {"--heap", "60", "t.20"}, dir), ""};
    o.saved = readFile(dir + "/t.20");
    return o;
  };
  const Outcome stopped = run(replace);
  ASSERT_FALSE(stopped.run.dump.isNull()) << stopped.run.stderrText;
  EXPECT_NE(stopped.run.row(2).find("НЕ ХВАТАЕТ ПАМЯТИ!"), std::string::npos) << stopped.run.row(2);
  EXPECT_GT(intOf(stopped.run, "lineCount"), 2000) << "some lines were wrapped";

  const Outcome undone = run(replace + UNDO + SAVE);
  EXPECT_EQ(undone.run.dump["beeps"].asInt(), 0);
  EXPECT_EQ(intOf(undone.run, "lineCount"), 2000);
  EXPECT_EQ(undone.saved, narrow);
  const Outcome notModified = run(replace + UNDO);
  EXPECT_EQ(intOf(notModified.run, "modified"), 0);

  const Outcome redone = run(replace + UNDO + REDO);
  EXPECT_EQ(redone.run.lines(), stopped.run.lines());
  EXPECT_EQ(intOf(redone.run, "modified"), 1);
}

// The budget ($ZOLTEN_UNDO_KB): the oldest steps go first; a step larger than the whole budget
// clears the history and says so, once.
// A step of a short line takes some 80 bytes: 1 KB keeps a dozen of them.
const std::string THIRTY = crlf(numberedLines(30));

TEST(UndoEndToEnd, BudgetKeepsTheNewestSteps) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", THIRTY);
  std::string keys;
  for (int line = 1; line <= 30; line++) keys += go(line) + "ab";
  const HeadlessRun run = runHeadless(keys + times(UNDO, 30), {"t.txt"}, dir, {"ZOLTEN_UNDO_KB=1"});
  ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
  EXPECT_GT(run.dump["beeps"].asInt(), 0) << "the oldest steps were dropped";
  EXPECT_EQ(run.lines()[0], "abline 1") << "the oldest step is gone";
  EXPECT_EQ(run.lines()[29], "line 30") << "the newest step was undone";
  EXPECT_EQ(run.state()["modified"].asInt(), 1) << "the loaded text can no longer be reached";
}

TEST(UndoEndToEnd, StepLargerThanTheBudgetClearsTheHistory) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", THIRTY);
  const std::string cleared = "Изменение больше памяти отмены: история изменений очищена.";
  const std::string replaceAll = "<F6>line<Enter><C-k>QZ<Enter>" + REPLACE_ALL_ANSWERS;
  const std::vector<std::string> env = {"ZOLTEN_UNDO_KB=1"};
  // The replace-all's own message waits for a key first; then the step ends.
  const HeadlessRun once = runHeadless("ab" + replaceAll + "<wait:2100>", {"t.txt"}, dir, env);
  ASSERT_FALSE(once.dump.isNull()) << once.stderrText;
  EXPECT_NE(once.row(2).find(cleared), std::string::npos) << once.row(2);
  const HeadlessRun undone = runHeadless("ab" + replaceAll + "<wait:2100>" + UNDO, {"t.txt"}, dir, env);
  EXPECT_EQ(undone.dump["beeps"].asInt(), 1);
  EXPECT_EQ(undone.lines()[0], "abQZ 1") << "neither the replacement nor the typing before it comes back";
  const HeadlessRun twice = runHeadless(replaceAll + "<wait:2100><wait:2100>" + "<F6>QZ<Enter><C-k>line<Enter>" +
                                            REPLACE_ALL_ANSWERS + "<wait:2100>", {"t.txt"}, dir, env);
  EXPECT_EQ(twice.row(2).find(cleared), std::string::npos) << "said once only";
  EXPECT_EQ(twice.lines()[0], "line 1");
  // With no budget there is no history at all.
  const HeadlessRun off = runHeadless("ab" + UNDO, {"t.txt"}, dir, {"ZOLTEN_UNDO_KB=0"});
  EXPECT_EQ(off.dump["beeps"].asInt(), 1);
  EXPECT_EQ(off.lines()[0], "abline 1");
}

// Each nested text has its own history, and the enclosing text's is kept while it is open.
TEST(UndoEndToEnd, NestedTextsHaveTheirOwnHistory) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", TEXT);
  writeFile(dir + "/b.txt", crlf({"inner"}));
  const std::string inside = "ab<A-F4>b.txt<Enter>xy";
  const HeadlessRun nested = runHeadless(inside + UNDO + UNDO, {"t.txt"}, dir);
  ASSERT_FALSE(nested.dump.isNull()) << nested.stderrText;
  EXPECT_EQ(nested.state()["depth"].asInt(), 1);
  EXPECT_EQ(nested.lines(), std::vector<std::string>{"inner"});
  EXPECT_EQ(nested.dump["beeps"].asInt(), 1) << "the enclosing text's step is not the nested text's";
  EXPECT_EQ(nested.state()["modified"].asInt(), 0);
  const HeadlessRun back = runHeadless(inside + UNDO + "<Esc>" + UNDO, {"t.txt"}, dir);
  EXPECT_EQ(back.state()["depth"].asInt(), 0);
  EXPECT_EQ(back.lines()[0], "line one");
  EXPECT_EQ(back.state()["modified"].asInt(), 0);
  EXPECT_EQ(back.dump["beeps"].asInt(), 0);
}

}  // namespace
