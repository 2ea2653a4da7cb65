// Searching through the headless runner: the cut-off at the cursor, the leftmost occurrence in
// both directions, the case rules, the search from the top, the marker search, and the search
// text kept between runs of the editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/message_row.h"
#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

// One editor run and its outcome: text is written to the file, and is also what the file must
// still hold after keys.
struct SearchCase {
  const char* what;
  std::string file;
  std::vector<std::string> text;
  std::string keys;
  int curLine, curCol;  // 0: not checked (while a message waits)
  std::string message;  // on the message line at the end ("" : the empty line)
};

// The ASSERT returns from this function only, so after a run without a dump the caller's loop
// still goes on to its next case.
void checkSearch(const SearchCase& c) {
  HeadlessRun run = runEdit(c.file, c.text, c.keys);
  ASSERT_FALSE(run.dump.isNull()) << c.what;
  EXPECT_EQ(run.lines(), c.text) << c.what << ": a search changes nothing";
  // A zero line skips the column as well, so a case cannot check a column alone.
  if (c.curLine) {
    EXPECT_EQ(run.state()["curLine"].asInt(), c.curLine) << c.what;
    EXPECT_EQ(run.state()["curCol"].asInt(), c.curCol) << c.what;
  }
  // Compared whole, so an empty c.message also demands that no message is left standing.
  EXPECT_EQ(messageOf(run), c.message) << c.what;
}

const std::string NOT_FOUND = "Строка не найдена.";

TEST(SearchForward, TheCutOffAtTheCursor) {
  const SearchCase cases[] = {
      {"the occurrence at the cursor is never found", "t.txt", {"abc abc", "x abc"}, "<F7>abc<Enter>", 1, 5, ""},
      {"from the middle of a word, the next occurrence", "t.txt", {"abcabc"}, "<Right><F7>bc<Enter>", 1, 5, ""},
      {"Ctrl-Enter steps through the occurrences", "t.txt", {"abc abc", "x abc"},
       "<F7>abc<Enter><C-Enter>", 2, 3, ""},
      {"past the last one: not found, the cursor stays", "t.txt", {"abc abc", "x abc"},
       "<F7>abc<Enter><C-Enter><C-Enter>", 2, 3, NOT_FOUND},
      {"F7 ignores the case of Latin and Cyrillic letters", "t.txt", {"x", "Мир ABC"}, "<F7>мир abc<Enter>", 2, 1,
       ""},
      {"Shift-F7 keeps the case", "t.txt", {"x", "Мир ABC", "мир abc"}, "<S-F7>мир abc<Enter>", 3, 1, ""},
      {"a text that is not there", "t.txt", {"abc"}, "<F7>zz<Enter>", 1, 1, NOT_FOUND},
      {"Esc at the prompt searches nothing", "t.txt", {"abc", "abc"}, "<F7>abc<Esc>", 1, 1, ""},
  };
  for (const auto& c : cases) checkSearch(c);
}

TEST(SearchBackward, TheLeftmostOccurrenceBeforeTheCursor) {
  // Occurrences at columns 5 and 20 of line 2; End puts the cursor in column 30.
  const std::string two = "1234abc" + std::string(12, '.') + "abc" + std::string(7, '.');
  // In the first case column 5 wins although column 20 is nearer to the cursor. The direction
  // cases are laid out so that the wrong direction shows: from 3,4 "abc" lies only above, so
  // Shift-F7 must go backward, and from 2,1 F7 must reach 2,3, where a backward search would land
  // on 1,1.
  const SearchCase cases[] = {
      {"Alt-F7 finds the leftmost before the cursor", "t.txt", {"xx abc", two}, "<Down><End><A-F7>abc<Enter>", 2,
       5, ""},
      {"the next Ctrl-Enter looks only at earlier lines", "t.txt", {"xx abc", two},
       "<Down><End><A-F7>abc<Enter><C-Enter>", 1, 4, ""},
      {"Shift-F7 after a backward search goes backward too", "t.txt", {"abc", "x", "zz x"},
       "<Down><Down><End><A-F7>x<Enter><S-F7>abc<Enter>", 1, 1, ""},
      {"F7 turns the direction forward again", "t.txt", {"abc", "x abc", "abc x"},
       "<Down><End><A-F7>x<Enter><F7>abc<Enter>", 2, 3, ""},
      {"on the first line, only the columns before the cursor", "t.txt", {"abc abc abc"},
       "<Right><Right><Right><Right><Right><A-F7>abc<Enter>", 1, 1, ""},
      {"nothing before the cursor on the first line", "t.txt", {"x abc"}, "<A-F7>abc<Enter>", 1, 1, NOT_FOUND},
  };
  for (const auto& c : cases) checkSearch(c);
}

TEST(SearchFromTheTop, PromptEndedWithCtrlEnter) {
  const SearchCase cases[] = {
      {"Ctrl-Enter on the prompt searches from line 1", "t.txt", {"alpha", "x", "alpha"},
       "<Down><Down><F7>alpha<C-Enter>", 1, 1, ""},
      {"found nowhere: the message", "t.txt", {"alpha", "x", "alpha x"}, "<Down><Down><Right><F7>beta<C-Enter>",
       0, 0, NOT_FOUND},
      {"then the cursor comes back", "t.txt", {"alpha", "x", "alpha x"},
       "<Down><Down><Right><F7>beta<C-Enter><wait:2100>", 3, 2, ""},
  };
  for (const auto& c : cases) checkSearch(c);
}

TEST(SearchMarker, AltQFindsTheTextKindsMarker) {
  // The last two texts put another kind's marker first, so choosing the wrong one would stop at
  // column 11 instead of 14, or at 7 instead of 10.
  const SearchCase cases[] = {
      {"?? in a plain text", "t.txt", {"a ?? b", "??"}, "<A-q>", 1, 3, ""},
      {"the next one after the cursor", "t.txt", {"a ?? b", "??"}, "<A-q><A-q>", 2, 1, ""},
      {";; in an assembler text", "t.asm", {"mov ax,bx ?? ;;"}, "<A-q>", 1, 14, ""},
      {"{} in a Pascal text", "t.pas", {"begin ;; {}"}, "<A-q>", 1, 10, ""},
  };
  for (const auto& c : cases) checkSearch(c);
}

TEST(SearchShown, TheFoundLineIsShownAtTheTop) {
  std::vector<std::string> text = numberedLines(60);
  text[44] = "here is the needle";
  HeadlessRun run = runEdit("t.txt", text, "<F7>needle<Enter>");
  EXPECT_EQ(run.state()["curLine"].asInt(), 45);
  EXPECT_EQ(run.state()["curCol"].asInt(), 13);
  // The found line itself becomes the top line, so its text must appear on screen row 3, the first
  // row of text.
  EXPECT_EQ(run.state()["topLine"].asInt(), 45);
  EXPECT_EQ(run.row(3).substr(0, 18), "here is the needle");
  EXPECT_EQ(run.state()["prevLine"].asInt(), 1) << "ReturnToPrevious goes back to where the search began";
}

// An occurrence in the fixed header: the header stays where it is and only the cursor goes there.
TEST(SearchShown, AnOccurrenceInTheHeader) {
  HeadlessRun run = runEdit("t.txt", {"hhh needle", "───────────────────┼", "Заголовок заголовок заголовок", "x"},
                            "<Down><A-F7>needle<Enter>");
  ASSERT_EQ(run.state()["headerLineCount"].asInt(), 2);
  EXPECT_EQ(run.state()["curLine"].asInt(), 1);
  EXPECT_EQ(run.state()["topLine"].asInt(), 3);
  EXPECT_EQ(run.dump["cursor"]["row"].asInt(), 3);
  EXPECT_EQ(run.dump["cursor"]["col"].asInt(), 5);
}

TEST(SearchBadInput, ASearchTextOf255Characters) {
  // F8 on the prompt takes the word under the cursor, here a word filling a whole line.
  const std::string word(255, 'w');
  HeadlessRun run = runEdit("t.txt", {word, "x", word}, "<F7><F8><Enter>");
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.state()["curLine"].asInt(), 3);
  EXPECT_EQ(run.state()["curCol"].asInt(), 1);
  EXPECT_EQ(run.state()["searchText"].string.size(), 255u);
}

// The search text outlives the run in the state folder: Ctrl-Enter in a later run repeats it,
// as far as its first 31 characters.
TEST(SearchAcrossRuns, CtrlEnterRepeatsTheLastSearchOfTheRunBefore) {
  const std::string dir = makeTempDir();
  // Both runs get the same state folder; the second types no search text, so what it finds can
  // only come from there.
  const std::vector<std::string> env = {"ZOLTEN_STATE_DIR=" + dir + "/state"};
  writeFile(dir + "/t.txt", "x\r\nMIDDLE\r\nend\r\n");
  runHeadless("<F7>middle<Enter><Esc>", {"t.txt"}, dir, env);
  HeadlessRun again = runHeadless("<C-Enter>", {"t.txt"}, dir, env);
  EXPECT_EQ(again.state()["curLine"].asInt(), 2);
  EXPECT_EQ(again.state()["searchText"].string, "middle");
  EXPECT_EQ(again.state()["lastSearchCase"].asInt(), 15) << "the case rule comes with it";

  const std::string first31 = "abcdefghijklmnopqrstuvwxyz01234";
  writeFile(dir + "/u.txt", "x\r\n" + first31 + "\r\n");
  runHeadless("<F7>" + first31 + "56789<Enter><Esc>", {"u.txt"}, dir, env);
  HeadlessRun cut = runHeadless("<C-Enter>", {"u.txt"}, dir, env);
  EXPECT_EQ(cut.state()["curLine"].asInt(), 2);
  EXPECT_EQ(cut.state()["searchText"].string, first31);
}

TEST(SearchAcrossRuns, ABrokenStateFolderChangesNothingVisible) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/plain", "not a folder");
  writeFile(dir + "/t.txt", "x\r\nneedle\r\n");
  // The state folder would have to lie under a plain file, so it cannot be created, whatever the
  // user's permissions.
  const std::vector<std::string> env = {"ZOLTEN_STATE_DIR=" + dir + "/plain/state"};
  HeadlessRun run = runHeadless("<F7>needle<Enter>", {"t.txt"}, dir, env);
  EXPECT_EQ(run.state()["curLine"].asInt(), 2);
  EXPECT_EQ(messageOf(run), "");
  EXPECT_EQ(run.stderrText, "");
  HeadlessRun exited = runHeadless("<Esc>", {"t.txt"}, dir, env);
  EXPECT_EQ(exited.exitCode, 2);
  EXPECT_EQ(readFile(dir + "/plain"), "not a folder");
}

}  // namespace
