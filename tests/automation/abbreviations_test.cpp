// Abbreviations end to end: completion with "\" from shorts.zlt and from the text, replacement
// before a blank, the lists' limits, adding a word or a line to the file; and in process, the
// completion search order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "automation/abbreviations.h"
#include "automation/heap_text.h"
#include "core/linestore.h"
#include "core/state.h"
#include "platform/heap.h"
#include "support/data_folder.h"
#include "support/empty_store.h"
#include "support/fake_frontend.h"
#include "support/json.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

struct AbbreviationCase {
  const char* what;
  std::string shorts;  // shorts.zlt (UTF-8; \a the bell, \b the backspace character)
  std::vector<std::string> text;
  std::string keys;
  std::vector<std::string> lines;
  // Columns count from 1, so 0 is free to mean this: after "extrao", six characters, the cursor is
  // in column 7.
  int curCol = 0;  // 0: not checked
};

// Each case has a folder of its own. A failed ASSERT leaves only this function, so the caller's
// loop goes on with the next case.
void check(const AbbreviationCase& c) {
  DataFolder folder;
  // With shorts empty no file is written, and completions can come from the text alone.
  if (!c.shorts.empty()) folder.put("shorts.zlt", c.shorts);
  HeadlessRun run = folder.run(c.keys, c.text);
  ASSERT_FALSE(run.dump.isNull()) << c.what << ": " << run.stderrText;
  EXPECT_EQ(run.lines(), c.lines) << c.what;
  if (c.curCol) {
    EXPECT_EQ(run.state()["curCol"].asInt(), c.curCol) << c.what;
  }
}

// Lines without a bell are completions; in the others the bell parts the abbreviation from its
// expansion. A backspace character at the end of an expansion keeps the blank from being added. So
// there are two completions and two replacements here.
const std::string SHORTS = "extraordinary things happen\r\nextra\r\nteh\athe\r\nbtw\aby the way\b\r\n";

TEST(Abbreviations, CompletionFromTheFile) {
  // The first "\" makes the offer and types nothing. In "ext" with four of them, the other three
  // type "r", "a" and "o", which gives "extrao". From "extraordinar" they type "y", a blank and
  // "t", going past the end of the word.
  const AbbreviationCase cases[] = {
      {"Enter types the rest of the whole line", SHORTS, {"", ""}, "<Down>ext\\<Enter>",
       {"", "extraordinary things happen"}, 28},
      {"each further \\ types one more character", SHORTS, {""}, "ext\\\\\\\\", {"extrao"}, 7},
      {"\\ goes on beyond the word", SHORTS, {""}, "extraordinar\\\\\\\\", {"extraordinary t"}, 16},
      {"an entry equal to the prefix is passed over", "ab\r\nabc\r\n", {""}, "ab\\<Enter>", {"abc"}},
      {"Backspace offers the next entry", "extra one\r\nextra two\r\n", {""}, "ext\\<BS><Enter>", {"extra two"}},
      {"Backspace past the list offers the text", "extra one\r\n", {"extreme", ""}, "<Down>ext\\<BS><Enter>",
       {"extreme", "extreme"}},
      {"Esc declines and then leaves as Esc does", SHORTS, {""}, "ext\\<Esc>0", {"ext"}},
      {"another key declines and is typed", SHORTS, {""}, "ext\\z", {"extz"}},
      {"Alt-\\ accepts", SHORTS, {""}, "ext\\<A-\\>", {"extraordinary things happen"}},
      {"nothing before the cursor: nothing offered", SHORTS, {""}, "\\", {""}},
      {"the prefix leaves out characters up to \")\"", "extra\r\n", {""}, "(ext\\<Enter>", {"(extra"}},
  };
  for (const auto& c : cases) check(c);
}

TEST(Abbreviations, CompletionFromTheText) {
  // Where nothing is offered, <Enter> does its usual work and breaks the line, hence the
  // additional empty line in those results. For Cyrillic words up to two letters are held back:
  // "карандашом" gives "карандаш", "каран" gives "кара", and "кара" would add nothing after "кар".
  // The letters typed keep their case, so "ext" completed from "Extreme" becomes "extreme".
  const AbbreviationCase cases[] = {
      {"a word that ends its line, to its last character", "", {"alpha gammaray", ""}, "<Down>gam\\<Enter>",
       {"alpha gammaray", "gammaray"}},
      {"a word at the start of a line", "", {"gammaray x", ""}, "<Down>gam\\<Enter>", {"gammaray x", "gammaray"}},
      {"after a delimiter", "", {"x.gammaray", ""}, "<Down>gam\\<Enter>", {"x.gammaray", "gammaray"}},
      {"not inside a word", "", {"xgammaray", ""}, "<Down>gam\\<Enter>", {"xgammaray", "gam", ""}},
      {"a Cyrillic word keeps its ending for the user", "", {"карандашом", ""}, "<Down>кар\\<Enter>",
       {"карандашом", "карандаш"}},
      {"a Cyrillic rest of two letters keeps one", "", {"каран", ""}, "<Down>кар\\<Enter>", {"каран", "кара"}},
      {"a Cyrillic rest of one letter is passed over", "", {"кара", ""}, "<Down>кар\\<Enter>", {"кара", "кар", ""}},
      {"a word of two characters is not offered", "", {"ab", ""}, "<Down>a\\<Enter>", {"ab", "a", ""}},
      {"letter case is ignored in the second pass", "", {"Extreme", ""}, "<Down>ext\\<Enter>", {"Extreme", "extreme"}},
      {"an exact match comes before one in another case", "", {"Extreme", "extra", ""}, "<Down><Down>ext\\<Enter>",
       {"Extreme", "extra", "extra"}},
      {"lines above the cursor come first, nearest first", "", {"extra", "extreme", "", "exterior"},
       "<Down><Down>ext\\<Enter>", {"extra", "extreme", "extreme", "exterior"}},
      {"Backspace: the next occurrence, then lines below", "", {"extra", "", "exterior"}, "<Down>ext\\<BS><Enter>",
       {"extra", "exterior", "exterior"}},
      {"the word being typed offers nothing", "", {"", "tail"}, "<Down>exter<Home>ext\\<Enter>",
       {"", "extextertail", ""}},
  };
  for (const auto& c : cases) check(c);
}

TEST(Abbreviations, ReplacementBeforeABlank) {
  // The lines compared don't show a blank at their end, so the case with two entries checks the
  // column too: "first" and its blank take columns 1 to 6, and the cursor is in 7. In overwrite
  // mode "by the way" covers ten of the twelve "x" and adds no blank, leaving two.
  const AbbreviationCase cases[] = {
      {"a blank follows the expansion", SHORTS, {""}, "teh x", {"the x"}},
      {"a final backspace character: no blank", SHORTS, {""}, "btw x", {"by the wayx"}},
      {"the first of two entries wins", "ab\afirst\r\nab\asecond\r\n", {""}, "ab ", {"first"}, 7},
      {"only the whole abbreviation", SHORTS, {""}, "te x", {"te x"}},
      {"not inside a longer word", SHORTS, {""}, "xteh y", {"xteh y"}},
      {"in overwrite mode the expansion overwrites", SHORTS, {"xxxxxxxxxxxx"}, "<Ins>btw ", {"by the wayxx"}},
      {"a blank entered with Alt and the keypad is typed", SHORTS, {""}, "teh<alt:32>x", {"teh x"}},
      {"Ctrl-Space in a plain text replaces too", SHORTS, {""}, "teh<C-Space>x", {"the x"}},
      {"a second blank is typed", SHORTS, {""}, "teh  x", {"the  x"}},
  };
  for (const auto& c : cases) check(c);
}

// The hundred "alpha" lines fill the completion list, so "omega" is left out: "ome" gets no offer
// and <Enter> breaks the line. The replacement list has its own count, so "om" still expands
// although its line comes last in the file.
TEST(Abbreviations, EachListTakesAHundredLines) {
  std::string shorts;
  for (int i = 1; i <= 100; i++) shorts += "alpha" + std::to_string(1000 + i) + "\r\n";
  shorts += "omega\r\nom\aOMEGA\r\n";
  DataFolder folder;
  folder.put("shorts.zlt", shorts);
  HeadlessRun run = folder.run("ome\\<Enter>om ");
  ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
  EXPECT_EQ(run.lines(), (std::vector<std::string>{"ome", "OMEGA"}));
  EXPECT_EQ(run.state()["completionCount"].asInt(), 100);
  EXPECT_EQ(run.state()["replacementCount"].asInt(), 1);
}

TEST(Abbreviations, AWordOrALineIsAddedToTheFile) {
  struct Case {
    const char* what;
    std::string before;  // shorts.zlt; "-" none
    std::vector<std::string> text;
    std::string keys;
    std::string after;
  };
  // In the first case <Enter> alone accepts "here", the word before the cursor. <C-A-S-\> takes
  // the current line without asking for anything.
  const Case cases[] = {
      {"a word, the file created", "-", {"some words here"}, "<End><C-A-\\><Enter>", "here\r\n"},
      {"a word typed", "one\r\n", {""}, "<C-A-\\>two<Enter>", "one\r\ntwo\r\n"},
      {"a last line without its line end gets one", "one", {""}, "<C-A-\\>two<Enter>", "one\r\ntwo\r\n"},
      {"Esc adds nothing", "one\r\n", {""}, "<C-A-\\>two<Esc>", "one\r\n"},
      {"the line without its blanks", "one\r\n", {"   a whole line   "}, "<C-A-S-\\>", "one\r\na whole line\r\n"},
      {"an empty line adds nothing", "one\r\n", {""}, "<C-A-S-\\>", "one\r\n"},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    // Written as raw bytes, so a last line without its line end stays that way until the editor
    // appends to it. The "-" is needed because an empty string would mean an empty file.
    if (c.before != "-") folder.putBytes("shorts.zlt", c.before);
    HeadlessRun run = folder.run(c.keys, c.text);
    ASSERT_FALSE(run.dump.isNull()) << c.what << ": " << run.stderrText;
    EXPECT_EQ(folder.bytes("shorts.zlt"), c.after) << c.what;
  }
  // The added word is offered at once.
  DataFolder folder;
  // The word is typed at the prompt and never stands in the text, so the completion can only come
  // from the list brought up to date by the addition.
  HeadlessRun run = folder.run("<C-A-\\>gammaray<Enter>gam\\<Enter>");
  EXPECT_EQ(run.lines()[0], "gammaray");
}

TEST(Abbreviations, UnusableFilesAreSurvived) {
  {
    DataFolder folder;  // a folder of that name: no abbreviations, no failure
    ASSERT_EQ(mkdir((folder.dir + "/shorts.zlt").c_str(), 0755), 0);
    HeadlessRun run = folder.run("teh ext\\<Enter>");
    EXPECT_EQ(run.exitCode, 124);
    EXPECT_EQ(run.lines()[0], "teh ext");
  }
  {
    DataFolder folder;  // binary bytes are lines like any others
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    folder.putBytes("shorts.zlt", std::string("\x00\xff\x07\x01\r\n\x1a\x1a", 8));
    HeadlessRun run = folder.run("a ");
    EXPECT_EQ(run.exitCode, 124);
    EXPECT_EQ(run.lines()[0], "a");
  }
}

// For tests that call the editor's functions in process. The machine is a member, so it is
// constructed before SetUp starts the empty store.
class ShortsReload : public ::testing::Test {
 protected:
  BootedMachine machine;
  void SetUp() override { startEmptyStore(); }
};

// Letter case doesn't matter, but the whole string must match: a folder, a drive, a missing letter
// or a blank at the end makes it another name.
TEST_F(ShortsReload, TheNamesOfTheAbbreviationFile) {
  for (const char* name : {"shorts.zlt", "SHORTS.ZLT", "Shorts.Zlt"}) EXPECT_TRUE(namesAbbreviationFile(name)) << name;
  for (const char* name : {"./shorts.zlt", "c:shorts.zlt", "dir/shorts.zlt", "shorts.zl", "shorts.zlt "})
    EXPECT_FALSE(namesAbbreviationFile(name)) << name;
}

using ShortsFileAppend = InDataFolder;

// Adding to a file that cannot be written whole leaves the file and the lists as they were.
TEST_F(ShortsFileAppend, AFailedWriteLeavesTheOldFile) {
  // At 44 bytes a line this comes to 466 lines, far more than the hundred the list takes.
  std::string shorts;
  while (shorts.size() < 20 * 1024) shorts += "a completion line of the abbreviation file\r\n";
  folder.putBytes("shorts.zlt", shorts);
  loadAbbreviations();
  ASSERT_EQ(ed.abbrevs.completionCount, 100);
  // The keys must be waiting before AppendWord is called, since it reads the word and the <Enter>
  // while it runs.
  machine.fe.type("added");
  enter();
  withSmallFiles([] { AppendWord(); });
  EXPECT_EQ(folder.bytes("shorts.zlt"), shorts);
  EXPECT_EQ(ed.abbrevs.completionCount, 100);
}

// Returns a copy, so the result doesn't depend on what happens to the heap block later.
std::string firstCompletion() { return std::string(heapText(ed.abbrevs.completionList[0])); }

// A nested text reloads the file: the lists of the text below stay whole for its return.
TEST_F(ShortsFileAppend, ANestedReloadLeavesTheLowerListsWhole) {
  folder.put("shorts.zlt", "outer line\r\nab\aouter\r\n");
  loadAbbreviations();
  // The copy keeps the list entries, which refer to heap blocks, but not the text in those blocks.
  // Restoring it therefore shows whether the reloads wrote over the old text.
  const EditorState outer = ed;
  // Taken after the outer lists are loaded, so that releasing to it later frees only what the
  // nested reloads took.
  const uint32_t mark = pc::heap::mark();
  ed.depth = 1;
  folder.put("shorts.zlt", "inner line\r\nab\ainner\r\n");
  reloadAbbreviationFile();
  EXPECT_EQ(firstCompletion(), "inner line");
  for (int i = 0; i < 4; i++) reloadAbbreviationFile();  // new blocks must not land on the old ones
  // The same order as a return from a nested text: the outer state comes back, then the heap above
  // the mark is released. The old entries must still read "outer line" and "ab\aouter".
  ed = outer;
  pc::heap::releaseTo(mark);
  EXPECT_EQ(firstCompletion(), "outer line");
  EXPECT_EQ(heapText(ed.abbrevs.replacementList[0]), "ab\aouter");
}

// No file, or one that cannot be read: the lists in use stay.
TEST_F(ShortsFileAppend, AReloadWithoutAReadableFileKeepsTheLists) {
  folder.put("shorts.zlt", "kept line\r\n");
  loadAbbreviations();
  // Removing the file tests the missing one and also frees the name, without which the mkdir below
  // would fail.
  ASSERT_EQ(std::remove((folder.dir + "/shorts.zlt").c_str()), 0);
  reloadAbbreviationFile();
  EXPECT_EQ(ed.abbrevs.completionCount, 1);
  ASSERT_EQ(mkdir((folder.dir + "/shorts.zlt").c_str(), 0755), 0);
  reloadAbbreviationFile();
  // An ASSERT, because firstCompletion reads entry 0 and needs at least one entry in the list.
  ASSERT_EQ(ed.abbrevs.completionCount, 1);
  EXPECT_EQ(firstCompletion(), "kept line");
}

}  // namespace
