// Replacing through the headless runner: with and without confirmation, the return through the
// main loop that shows each occurrence before its question, wrapping replacements, the pairs
// file in both directions, and the bad inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/linestr.h"
#include "search/message_row.h"
#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

const std::string ALL_DONE = "Все замены осуществлены.";
// The closing message waits for a key or two seconds; the run ends after it.
const std::string AFTER_MESSAGE = "<wait:2100>";

struct ReplaceCase {
  const char* what;
  std::string file;
  std::vector<std::string> text;
  std::string keys;
  std::vector<std::string> lines;
  std::string message;     // at the end of the keys
  int curLine = 0, curCol = 0;  // after the closing message, when the keys wait it out (0: unchecked)
};

void checkReplace(const ReplaceCase& c) {
  HeadlessRun run = runEdit(c.file, c.text, c.keys);
  ASSERT_FALSE(run.dump.isNull()) << c.what;
  EXPECT_EQ(run.lines(), c.lines) << c.what;
  EXPECT_EQ(messageOf(run), c.message) << c.what;
  if (c.curLine) {
    EXPECT_EQ(run.state()["curLine"].asInt(), c.curLine) << c.what;
    EXPECT_EQ(run.state()["curCol"].asInt(), c.curCol) << c.what;
  }
}

// F6, the search text, the replacement, then the answers: the scope (Enter: the whole text), the
// confirmation, and the case question when the text has letters.
std::string replaceKeys(const std::string& from, const std::string& to, const std::string& answers) {
  // Ctrl-K drops the default the replacement prompt offers (the search text just typed).
  return "<F6>" + from + "<Enter><C-k>" + to + "<Enter>" + answers;
}

TEST(ReplaceWithoutConfirmation, EveryOccurrence) {
  const ReplaceCase cases[] = {
      {"three a's become three b's", "t.txt", {"aaa", "zz"}, replaceKeys("a", "b", "<Enter>0<Enter>"),
       {"bbb", "zz"}, ALL_DONE},
      {"the cursor returns to where the run began", "t.txt", {"aaa", "zz"},
       "<Down><Right>" + replaceKeys("a", "b", "<Enter>0<Enter>") + AFTER_MESSAGE, {"bbb", "zz"}, "", 2, 2},
      {"an empty replacement of a doubled text deletes only the first", "t.txt", {"abab x"},
       replaceKeys("ab", "", "<Enter>0<Enter>"), {"ab x"}, ""},
      {"a text without letters asks no case question", "t.txt", {"1 12 12"}, replaceKeys("12", "3", "<Enter>0"),
       {"1 3 3"}, ALL_DONE},
      {"case ignored at the question: both cases", "t.txt", {"Ab ab AB"}, replaceKeys("ab", "x", "<Enter>01"),
       {"x x x"}, ALL_DONE},
      {"exact case at the question", "t.txt", {"Ab ab AB"}, replaceKeys("ab", "x", "<Enter>00"), {"Ab x AB"},
       ALL_DONE},
      {"Cyrillic letters", "t.txt", {"Кот и кот"}, replaceKeys("кот", "пёс", "<Enter>01"), {"пёс и пёс"}, ALL_DONE},
      {"a longer replacement is searched after, never inside", "t.txt", {"a a"}, replaceKeys("a", "aa", "<Enter>01"),
       {"aa aa"}, ALL_DONE},
      {"a replacement that passes the margin wraps as typing does", "t.20", {"aaaa bbbb cccc dddd", ""},
       replaceKeys("bbbb", "bbbbbbbb", "<Enter>0<Enter>"), {"aaaa bbbbbbbb cccc", "dddd", ""}, ALL_DONE},
      {"Esc at the scope question changes nothing", "t.txt", {"aaa"}, replaceKeys("a", "b", "<Esc>"), {"aaa"}, ""},
      {"Esc at the confirmation question changes nothing", "t.txt", {"aaa"}, replaceKeys("a", "b", "<Enter><Esc>"),
       {"aaa"}, ""},
      {"Esc at the case question changes nothing", "t.txt", {"aaa"}, replaceKeys("a", "b", "<Enter>0<Esc>"),
       {"aaa"}, ""},
      {"the line block without a block marked", "t.txt", {"aaa"}, replaceKeys("a", "b", "00"), {"aaa"},
       "Нет помеченного блока!"},
  };
  for (const auto& c : cases) checkReplace(c);
}

TEST(ReplaceWithConfirmation, EachOccurrenceIsAsked) {
  const ReplaceCase cases[] = {
      {"0 at every question changes nothing and the cursor returns", "t.txt", {"aaa", "zz"},
       "<Down><Right>" + replaceKeys("a", "b", "<Enter><Enter><Enter>000") + AFTER_MESSAGE, {"aaa", "zz"}, "", 2, 2},
      {"yes, no, yes", "t.txt", {"aaa"}, replaceKeys("a", "b", "<Enter><Enter><Enter>101"), {"bab"}, ALL_DONE},
      {"Esc at a question ends the run; replacements made stay", "t.txt", {"aaa"},
       replaceKeys("a", "b", "<Enter><Enter><Enter>1<Esc>"), {"baa"}, ""},
      {"other keys only ask again", "t.txt", {"aaa"}, replaceKeys("a", "b", "<Enter><Enter><Enter>x<F1>1<Esc>"),
       {"baa"}, ""},
  };
  for (const auto& c : cases) checkReplace(c);
}

// The main loop shows the occurrence's line at the top, scrolled so that the cursor is on it,
// before the question is asked with the cursor at the occurrence.
TEST(ReplaceWithConfirmation, TheOccurrenceIsShownBeforeItsQuestion) {
  std::vector<std::string> text = numberedLines(60);
  text[49] = std::string(150, 'x') + "target";
  HeadlessRun run = runEdit("t.txt", text, replaceKeys("target", "hit", "<Enter><Enter><Enter>"));
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(messageOf(run), "Менять (да - 1 или ВВОД, нет - 0, отмена процесса - Esc) ?");
  EXPECT_EQ(run.state()["topLine"].asInt(), 50);
  EXPECT_EQ(run.state()["hScroll"].asInt(), 80);
  EXPECT_EQ(run.row(3).substr(70, 6), "target");
  EXPECT_EQ(run.dump["cursor"]["col"].asInt(), 71);
  EXPECT_EQ(run.dump["cursor"]["row"].asInt(), 3);

  HeadlessRun answered = runEdit("t.txt", text, replaceKeys("target", "hit", "<Enter><Enter><Enter>1") + AFTER_MESSAGE);
  EXPECT_EQ(answered.lines()[49], std::string(150, 'x') + "hit");
  EXPECT_EQ(answered.state()["topLine"].asInt(), 1) << "the view comes back";
  EXPECT_EQ(answered.state()["lastReplaceLine"].asInt(), 50);
  EXPECT_EQ(answered.state()["lastReplaceCol"].asInt(), 151);
}

// The table is full: the replacement that needs a new line for its wrap stops the run with the
// line store's message; the replacements before it stay and the occurrence is left whole.
TEST(ReplaceBadInput, AReplacementThatWouldPassTheLineLimit) {
  std::vector<std::string> text(12287, "");
  text[0] = "q";
  text[1] = "aaaa bbbb cccc ddq";   // ends in column 20 after the replacement
  text[2] = "aaaa bbbb cccc dddq";  // would pass the margin: its last word needs a new line
  text[4] = "q";
  HeadlessRun run = runEdit("t.20", text, replaceKeys("q", "qqq", "<Enter>0<Enter>"));
  ASSERT_FALSE(run.dump.isNull());
  std::vector<std::string> expected = text;
  expected[0] = "qqq";
  expected[1] = "aaaa bbbb cccc ddqqq";
  EXPECT_EQ(run.lines(), expected);
  EXPECT_EQ(messageOf(run), "СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!");
  EXPECT_EQ(run.state()["curLine"].asInt(), 1);
}

struct PairsCase {
  const char* what;
  std::string pairs;  // the pairs file's bytes (UTF-8 text is converted)
  std::vector<std::string> text;
  std::string keys;
  std::vector<std::string> lines;
  std::string message;
};

HeadlessRun runWithPairs(const PairsCase& c) {
  const std::string dir = makeTempDir();
  std::string bytes;
  for (const auto& line : c.text) bytes += cp(line) + "\r\n";
  writeFile(dir + "/t.txt", bytes);
  writeFile(dir + "/pairs.txt", cp(c.pairs));
  return runHeadless(c.keys, {"t.txt"}, dir);
}

// Shift-F8 or Alt-F8, the file name, the scope and confirmation answers; the case question of the
// first pair with letters follows.
std::string pairKeys(const std::string& command, const std::string& answers) {
  return command + "pairs.txt<Enter>" + answers;
}

TEST(ReplaceFromFile, PairsAppliedAndReversed) {
  const std::string pairs = "кот\r\nпёс\r\nдом\r\nхата\r\n";
  const std::vector<std::string> text = {"кот и дом", "дом кота"};
  const PairsCase cases[] = {
      {"each first line by its second", pairs, text, pairKeys("<S-F8>", "<Enter>0<Enter>"),
       {"пёс и хата", "хата пёса"}, ""},
      {"the reverse undoes it", pairs, text,
       pairKeys("<S-F8>", "<Enter>0<Enter>") + "<A-F8><Enter><Enter>0<Enter>", text, ""},
      {"the reverse alone replaces second lines by first", "cat\r\ndog\r\n", {"a dog"},
       pairKeys("<A-F8>", "<Enter>0<Enter>"), {"a cat"}, ""},
      {"an odd last line is reported after the pairs before it", "a\r\nb\r\nc\r\n", {"a c"},
       pairKeys("<S-F8>", "<Enter>0<Enter>"), {"b c"}, "Нечетное число строк в файле!"},
      {"an empty file changes nothing", "", {"a c"}, pairKeys("<S-F8>", ""), {"a c"}, ""},
      {"a pair with an empty search text is passed over", "\r\nx\r\na\r\nb\r\n", {"a c"},
       pairKeys("<S-F8>", "<Enter>0<Enter>"), {"b c"}, ""},
      {"Esc at an occurrence ends only that pair's run", "a\r\nb\r\nc\r\nd\r\n", {"a a c c"},
       pairKeys("<S-F8>", "<Enter><Enter><Enter><Esc>10") + AFTER_MESSAGE, {"a a d c"}, ""},
      {"Esc at the scope question ends the command", "a\r\nb\r\n", {"a"}, pairKeys("<S-F8>", "<Esc>"), {"a"}, ""},
  };
  for (const auto& c : cases) {
    HeadlessRun run = runWithPairs(c);
    ASSERT_FALSE(run.dump.isNull()) << c.what;
    EXPECT_EQ(run.lines(), c.lines) << c.what;
    EXPECT_EQ(messageOf(run), c.message) << c.what;
  }
}

TEST(ReplaceFromFile, AMissingFileAsksForAnotherName) {
  const PairsCase missing = {"", "a\r\nb\r\n", {"a"}, "<S-F8>nosuch.txt<Enter>", {"a"}, ""};
  HeadlessRun run = runWithPairs(missing);
  EXPECT_EQ(messageOf(run), "Файл не найден.");
  const PairsCase retried = {"", "a\r\nb\r\n", {"a"}, "<S-F8>nosuch.txt<Enter><Enter>pairs.txt<Enter><Enter>0<Enter>",
                             {"b"}, ""};
  EXPECT_EQ(runWithPairs(retried).lines(), retried.lines);
  const PairsCase cancelled = {"", "a\r\nb\r\n", {"a"}, "<S-F8>nosuch.txt<Enter><Enter><Esc>", {"a"}, ""};
  HeadlessRun gaveUp = runWithPairs(cancelled);
  EXPECT_EQ(gaveUp.lines(), cancelled.lines);
  EXPECT_EQ(gaveUp.exitCode, 124) << "the editor goes on";
}

TEST(ReplaceFromFile, ABinaryFileIsReadAsLines) {
  std::string bytes;
  for (int i = 0; i < 4096; i++) bytes += static_cast<char>((i * 37 + 11) % 256);
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "plain text\r\nmore\r\n");
  writeFile(dir + "/pairs.bin", bytes);
  HeadlessRun run = runHeadless("<S-F8>pairs.bin<Enter>10" + std::string(40, '1') + AFTER_MESSAGE, {"t.txt"}, dir);
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.exitCode, 124);
  EXPECT_EQ(run.state()["lineCount"].asInt(), 2);
}

}  // namespace
