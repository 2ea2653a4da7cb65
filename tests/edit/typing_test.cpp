// Typing: word wrap, list indentation, the refusal tone, overwrite mode and the typing keys,
// through the headless runner. "t.20" texts have a width and right margin of 20, left margin 1
// and paragraph indent 9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

TEST(TypingWrap, WordWrapCases) {
  const EditCase cases[] = {
      {"a line ending exactly at the margin does not wrap", "t.20", {"", ""}, "aaaaa bbbb cccc dddd",
       {"aaaaa bbbb cccc dddd", ""}, 1, 21},
      {"one more letter moves the word to a new line; the cursor follows", "t.20", {"", ""},
       "aaaaa bbbb cccc dddde", {"aaaaa bbbb cccc", "dddde", ""}, 2, 6},
      {"a pushed-out word goes to the start of the next line of the paragraph", "t.20",
       {"aaaa bbbb cccc dddd", "eeee ffff"}, "xx", {"xxaaaa bbbb cccc", "dddd eeee ffff"}, 1, 3},
      {"a next line without room gets a new line in front of it", "t.20",
       {"aaaa bbbb cccc dddd", "eeee ffff gggg hhh"}, "xx",
       {"xxaaaa bbbb cccc", "dddd", "eeee ffff gggg hhh"}, 1, 3},
      {"a next line that begins a paragraph gets a new line in front of it", "t.20",
       {"aaaa bbbb cccc dddd", "        eeee"}, "xx", {"xxaaaa bbbb cccc", "dddd", "        eeee"}, 1, 3},
      {"a two-digit list marker indents the moved word", "t.20", {"12) aaaa bbbb ccccc", ""}, "<End>dd",
       {"12) aaaa bbbb", "    cccccdd", ""}, 2, 12},
      {"a digit marker the next line cannot take is not used", "t.20", {"1. aaaa bbbb cccc d", "zz"},
       "<End>dd", {"1. aaaa bbbb cccc", "ddd zz"}, 2, 4},
      {"a bullet puts the word at column 3 even over text", "t.20", {"* aaaa bbbb cccc ddd", "zz yy"},
       "<End>d", {"* aaaa bbbb cccc", "zzdddd  yy"}, 2, 7},
      {"a word that fits no line stays beyond the margin", "t.20", {" aaaaaaaaaaaaaaaaaaa", ""}, "<End>b",
       {" aaaaaaaaaaaaaaaaaaab", ""}, 1, 22},
      {"letters typed beyond the margin on such a word keep their order", "t.20",
       {" aaaaaaaaaaaaaaaaaaa", ""}, "<End>bcd", {" aaaaaaaaaaaaaaaaaaabcd", ""}, 1, 24},
      {"overwrite at the text end wraps like insert", "T.20", {"aaaaa bbbb cccc dddd", ""}, "<End>e",
       {"aaaaa bbbb cccc", "dddde", ""}, 2, 6},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(TypingWrap, BlankBeyondTheMarginStartsTheNextLine) {
  // F3 makes a line of the standard width (20); lines loaded at the top of a file are wider.
  const EditCase cases[] = {
      {"a line loaded wider than the standard width: the blank is not lost", "t.20",
       {"aaaa bbbb cccc dddd", ""}, "<End>e f", {"aaaa bbbb cccc dddde", "f", ""}, 2, 2},
      {"a blank next line: a new line is inserted", "t.20", {"start", ""}, "<F3>aaaaa bbbb cccc dddd x",
       {"start", "aaaaa bbbb cccc dddd", "x", ""}, 3, 2},
      {"a next line that continues the paragraph takes the cursor", "t.20", {"start", "next"},
       "<F3>aaaaa bbbb cccc dddd x", {"start", "aaaaa bbbb cccc dddd", "xnext"}, 3, 2},
      {"a next line that begins a paragraph: a new line is inserted", "t.20", {"start", "        eeee"},
       "<F3>aaaaa bbbb cccc dddd x", {"start", "aaaaa bbbb cccc dddd", "x", "        eeee"}, 3, 2},
      {"a list marker indents the new line", "t.20", {"start", ""}, "<F3>* aaa bbbb cccc dddd x",
       {"start", "* aaa bbbb cccc dddd", "  x", ""}, 3, 4},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(TypingWrap, UnbreakableWordSoundsTheToneAndStoresNothing) {
  HeadlessRun run = checkEdit({"a word from the left margin to the right one", "t.20",
                               {"aaaaaaaaaaaaaaaaaaaa", ""}, "<End>b", {"aaaaaaaaaaaaaaaaaaaa", ""}, 1, 21});
  EXPECT_EQ(run.dump["beeps"].asInt(), 1);
}

// Characters that code page 866 lacks never reach the text: the keyboard refuses them with the tone.
TEST(TypingRefused, CharactersCodePage866LacksSoundTheTone) {
  HeadlessRun run = checkEdit({"ü, € and a dash between letters", "t.txt", {""},
                               "a<foreign:ü>b<foreign:€>c<foreign:—>", {"abc"}, 1, 4});
  EXPECT_EQ(run.dump["beeps"].asInt(), 3);
  EXPECT_EQ(run.dump["bells"].asInt(), 0);
}

TEST(TypingWrap, OverwriteRefusalKeepsTheOverwrittenCharacter) {
  // A loaded line of 21 characters: overwriting one of them still passes the margin.
  HeadlessRun run = checkEdit({"refused in overwrite mode", "T.20", {"aaaaaaaaaaaaaaaaaaaaa", ""},
                               "<Home><Right>b", {"aaaaaaaaaaaaaaaaaaaaa", ""}, 1, 2});
  EXPECT_EQ(run.dump["beeps"].asInt(), 1);
}

TEST(TypingWrap, AHeaderLineNeverWraps) {
  // The ruler ends the header and sets the right margin to 20; the Russian line keeps the text
  // from being taken for code page 1251.
  checkEdit({"typing past the margin in the header", "t.txt",
             {"hhhhh hhhhh hhhhh hhhhh", "───────────────────┼", "Заголовок заголовок заголовок"},
             "<Up><Up><End>x",
             {"hhhhh hhhhh hhhhh hhhhhx", "───────────────────┼", "Заголовок заголовок заголовок"}, 1, 25});
}

// A ruler narrower than the text: the line below it was loaded whole, wider than the standard
// width (17), so typing there never wraps and the line grows instead.
TEST(TypingWideLine, EditingAtTheEndAndInside) {
  const std::string wide = "Первая строка текста после линейки.";  // 35 characters
  const std::vector<std::string> header = {"Заголовок", "Вторая", "───┼────┼────┼───"};
  struct Case {
    const char* what;
    std::string keys;                    // from column 1 of the wide line
    std::string insertLine;              // the wide line afterwards, insert mode
    int insertCol;
    std::string overwriteLine = "";      // overwrite mode, when it differs
    int overwriteCol = 0;
  } cases[] = {
      {"blanks typed at the text end are kept", "<End> ab cd", wide + " ab cd", 42},
      {"two blanks behind the text end", "<End>  x", wide + "  x", 39},
      {"typing over the typed blanks", "<End> ab<Left><Left><Left>xy", wide + "xy ab", 38, wide + "xyb", 38},
      {"Backspace at the text end", "<End><BS>", "Первая строка текста после линейки", 35},
      {"Backspace over typed letters keeps the typed blank", "<End> ab<BS><BS>c", wide + " c", 38},
      {"Delete on the last character", "<End><Left><Del>", "Первая строка текста после линейки", 35},
      // The next line does not fit within the right margin, so nothing is joined.
      {"Delete behind a typed blank joins nothing and keeps the blank", "<End> <Del>x", wide + " x", 38},
      {"a blank typed inside the line", "<Right><Right> ", "Пе рвая строка текста после линейки.", 4,
       "Пе вая строка текста после линейки.", 4},
      {"a letter typed inside the line", "<Right><Right>x", "Пеxрвая строка текста после линейки.", 4,
       "Пеxвая строка текста после линейки.", 4},
      {"Backspace inside the line", "<Right><Right><BS>", "Првая строка текста после линейки.", 2},
      {"Delete inside the line", "<Right><Right><Del>", "Певая строка текста после линейки.", 3},
  };
  for (const auto& c : cases) {
    for (bool insert : {false, true}) {  // a text with a header starts in overwrite mode
      std::vector<std::string> text = header, lines = header;
      text.insert(text.end(), {wide, "хвост"});
      const bool same = c.overwriteLine.empty();
      lines.insert(lines.end(), {insert || same ? c.insertLine : c.overwriteLine, "хвост"});
      const int col = insert || same ? c.insertCol : c.overwriteCol;
      const std::string what = std::string(c.what) + (insert ? " (insert)" : " (overwrite)");
      checkEdit({what.c_str(), "h.txt", text, (insert ? "<Ins>" : "") + c.keys, lines, 4, col});
    }
  }
}

TEST(TypingModes, InsertAndOverwrite) {
  const EditCase cases[] = {
      {"insert in the middle", "t.txt", {"abc"}, "<Right>xy", {"axybc"}, 1, 4},
      {"overwrite in the middle", "t.txt", {"abcd"}, "<Ins><Right>xy", {"axyd"}, 1, 4},
      {"overwrite beyond the text end appends", "t.txt", {"abc"}, "<Ins><End>de", {"abcde"}, 1, 6},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(TypingKeys, CharactersThatKeysType) {
  const EditCase cases[] = {
      {"Alt with [ and ] types braces", "t.txt", {""}, "<A-[>x<A-]>", {"{x}"}, 1, 4},
      {"Alt-F10 types the character code 0", "t.txt", {""}, "a<A-F10>b", {std::string("a\0b", 3)}, 1, 4},
      {"a character entered with Alt and the keypad is typed as it is", "t.txt", {""}, "<alt:1>z", {"\x01z"},
       1, 3},
      {"code 1Ah from the keypad is ignored", "t.txt", {""}, "a<alt:26>b", {"ab"}, 1, 3},
      {"Ctrl-\\ types a backslash", "t.txt", {""}, "<C-\\>", {"\\"}, 1, 2},
      {"р typed (scan code 0) is a letter", "t.txt", {""}, "р", {"р"}, 1, 2},
      {"р with a scan code is a grey key (here Up)", "t.txt", {"one", "two"}, "<Down><raw:E0:48>x",
       {"xone", "two"}, 1, 2},
      {"Ctrl-Backspace deletes the word before the cursor", "t.txt", {"aaa bbb"}, "<End><C-BS>", {"aaa"},
       1, 5},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(TypingKeys, TabViewStopsPrintableKeysButNotKeypadCharacters) {
  checkEdit({"tab view", "t.txt", {""}, "<SL-Tab>ab<alt:65>", {"A"}, 1, 2});
}

TEST(TypingKeys, BoxDrawingFromTheKeypad) {
  const EditCase cases[] = {
      {"keypad 7 is a corner", "t.txt", {"ab", "cd"}, "<KP7>", {"┌ab", "cd"}, 1, 2},
      {"keypad . is a vertical bar that moves down", "t.txt", {"ab", "cd"}, "<Right><KP.><KP.>",
       {"a│b", "c│d"}, 2, 2},
      {"without box drawing the keypad types digits", "t.txt", {"ab", "cd"}, "<Right><KP.>",
       {"a.b", "cd"}, 1, 3, {"/G"}},
  };
  for (const auto& c : cases) checkEdit(c);
}

}  // namespace
