// The key map: keys reach their commands in the fixed order of tests, keys of subsystems not
// built yet are ignored, and the commands of the key map itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

TEST(KeyMap, KeysWithoutABuiltCommandChangeNothing) {
  // Menu, print and tool keys, Ctrl+Alt keys without a command, and keys that change nothing
  // here: the macro keys with no macro bound, "\" with nothing to complete, the macro file read
  // again where there is none, macros switched on when they are.
  const char* keys[] = {"<F10>",    "<C-F1>",   "<C-F9>",  "<C-v>",    "<S-F9>", "<C-S-F5>", "<RS-C-a>",
                        "<C-A-x>",  "<C-A-\\>", "\\",      "<SL-F1>",  "<SL-+>", "<C-KP+>"};
  for (const char* k : keys) {
    HeadlessRun run = runEdit("t.txt", {"abc def", "ghi"}, std::string("<Down><Right>") + k);
    ASSERT_FALSE(run.dump.isNull()) << k;
    EXPECT_EQ(run.exitCode, 124) << k << ": the editor is still running";
    EXPECT_EQ(run.lines(), (std::vector<std::string>{"abc def", "ghi"})) << k;
    EXPECT_EQ(run.state()["curLine"].asInt(), 2) << k;
    EXPECT_EQ(run.state()["curCol"].asInt(), 2) << k;
    EXPECT_EQ(run.state()["modified"].asInt(), 0) << k;
  }
}

TEST(KeyMap, TheSameCtrlKeyByFileKind) {
  const EditCase cases[] = {
      {"Ctrl-C in a Pascal text types procedure", "p.pas", {""}, "<C-c>", {"  procedure"}, 1, 13},
      {"Ctrl-C in a plain text is centring, not a template", "t.txt", {"ab"}, "<C-c>",
       {std::string(126, ' ') + "ab"}, 1, 1},
      {"Ctrl-T in a plain text types the", "t.txt", {""}, "<C-t>", {"the"}, 1, 5},
      {"Tab only moves, in every kind", "p.pas", {""}, "<Tab>", {""}, 1, 9},
      {"Ctrl-Y deletes the line in every kind", "a.asm", {"a", "b"}, "<C-y>", {"b"}, 1, 9},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(KeyMap, InsToggles) {
  HeadlessRun run = checkEdit({"Ins switches to overwrite", "t.txt", {"abc"}, "<Ins>x", {"xbc"}, 1, 2});
  EXPECT_EQ(run.state()["insertMode"].asInt(), 0);
  HeadlessRun twice =
      checkEdit({"Ins twice is insert again", "t.txt", {"abc"}, "<Ins><Ins>x", {"xabc"}, 1, 2});
  EXPECT_EQ(twice.state()["insertMode"].asInt(), 1);
}

TEST(KeyMap, CaseKeys) {
  const EditCase cases[] = {
      {"Ctrl-F5 puts the line in capitals", "t.txt", {"abc абв ёж", "x"}, "<C-F5>",
       {"ABC АБВ ЁЖ", "x"}, 1, 1},
      {"Alt-F5 capitalises the word before the cursor", "t.txt", {"hello world"}, "<End><A-F5>",
       {"hello World"}, 1, 12},
      {"from inside a word it is the word before that one", "t.txt", {"hello world"},
       "<C-Right><Right><Right><A-F5>", {"Hello world"}, 1, 9},
      {"Alt-F6 lowers the word's initial", "t.txt", {"Hello World"}, "<Right><Right><A-F6>",
       {"hello World"}, 1, 3},
      {"the initial is the letter after a leading quote", "t.txt", {"x \"word\""}, "<End><A-F5>",
       {"x \"Word\""}, 1, 9},
  };
  for (const auto& c : cases) {
    HeadlessRun run = checkEdit(c);
    EXPECT_EQ(run.state()["modified"].asInt(), 1) << c.what << ": the change counts";
  }
}

TEST(KeyMap, ScrollLockKeys) {
  HeadlessRun view = runEdit("t.txt", {"a\tb"}, "<SL-Tab>");
  ASSERT_FALSE(view.dump.isNull());
  EXPECT_EQ(view.state()["tabView"].asInt(), 1);
  EXPECT_EQ(view.row(3).substr(0, 10), "a       b ");
  HeadlessRun back = runEdit("t.txt", {"a\tb"}, "<SL-Tab><SL-Tab>");
  EXPECT_EQ(back.state()["tabView"].asInt(), 0);
  // Shift-F1 with Scroll Lock undoes only a file just taken in: after any other key, nothing.
  checkEdit({"ScrollLock-Shift-F1 without a file taken", "t.txt", {"a", "b", "c"}, "<SL-S-F1>",
             {"a", "b", "c"}, 1, 1});
}

TEST(KeyMap, InsertLastAnswerTypesTheSharedSearchText) {
  // The shared search record outlives runs in the state folder: case byte, then the text.
  std::string state = makeTempDir();
  std::string record(0x24C - 0x228, '\0');
  record[4] = 5;
  record.replace(5, 5, "found");
  writeFile(state + "/search.bin", record);
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "ab\r\n");
  HeadlessRun run = runHeadless("<Right><C-KP/>", {"t.txt"}, dir, {"ZOLTEN_STATE_DIR=" + state});
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.lines(), (std::vector<std::string>{"afoundb"}));
  EXPECT_EQ(run.state()["curCol"].asInt(), 7);
}

}  // namespace
