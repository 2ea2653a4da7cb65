// The replace run inside a marked line block, the format-width question, and the line
// justification on its own, in-process (block marking is set in the state directly).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "platform/machine.h"
#include "search/align.h"
#include "search/format.h"
#include "search/replace.h"
#include "search/search.h"
#include "support/empty_store.h"
#include "support/fake_frontend.h"

using namespace zolten;

namespace {

// A test queues its keys on the fake front end first and then runs the command, which takes them
// as its answers; the order of the keys must therefore match the order of the questions.
class SearchInProcess : public ::testing::Test {
 protected:
  // As a member it is constructed before SetUp runs, so the store is started on a booted machine.
  BootedMachine machine;

  void SetUp() override {
    startEmptyStore();
    ASSERT_EQ(ed.failFlag, FAIL_NONE);
    ed.file.wordDelimiters.assign(".,:;?!/()-");
    // Tests that need another width must change it before load, which passes this value on. It is
    // also the upper limit for the answers in the format width test.
    ed.lineWidth = 40;
    ed.file.formatWidth = 40;
    ed.file.tabStops[1] = 1;
    ed.file.tabStops[2] = 9;
  }
  void load(const std::vector<std::string>& lines) { ASSERT_TRUE(loadLines(lines, ed.lineWidth)); }
  // Blanks at line ends are dropped, so the comparisons do not notice them.
  std::vector<std::string> text() {
    std::vector<std::string> out;
    for (int n = 1; n <= ed.lineCount; n++) {
      std::string s(getLine(n).view());
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out.push_back(s);
    }
    return out;
  }
  void enter() { machine.fe.key(0x0D, 0x1C); }
  // Runs a command on the queued keys; false when they ran out while it waited.
  template <typename F>
  bool run(F command) {
    return runOnQueuedKeys(command);
  }
};

TEST_F(SearchInProcess, ReplaceInTheLineBlockOnly) {
  load({"a1", "a2", "a3", "a4"});
  // All four lines contain the search text, so the untouched first and last show that the block
  // bounds the run on both sides.
  ed.blocks.lineFirst = 2;
  ed.blocks.lineLast = 3;
  machine.fe.type("a");
  enter();
  machine.fe.key(0x0B, 0x25);  // Ctrl-K drops the offered default
  machine.fe.type("b");
  enter();
  machine.fe.type("0");  // the line block
  machine.fe.type("0");  // no confirmation
  machine.fe.type("1");  // ignore case
  machine.fe.wait(2100);  // the closing message
  EXPECT_TRUE(run(Replace));
  EXPECT_EQ(text(), (std::vector<std::string>{"a1", "b2", "b3", "a4"}));
  EXPECT_EQ(ed.curLine, 1) << "the view comes back";
  EXPECT_EQ(ed.replace.pairMode, 15);
}

// A replacement in the block's last line wraps onto a new line below it; the lines after the
// block are left alone.
TEST_F(SearchInProcess, AWrappingReplacementInTheBlockLeavesTheLinesAfterIt) {
  ed.file.formatWidth = 12;
  ed.lineWidth = 12;
  load({"x", "aa bb cc dd", "", "aa"});
  ed.blocks.lineFirst = 1;
  ed.blocks.lineLast = 2;
  machine.fe.type("aa");
  enter();
  machine.fe.key(0x0B, 0x25);
  machine.fe.type("aaaa");
  enter();
  machine.fe.type("001");
  machine.fe.wait(2100);
  EXPECT_TRUE(run(Replace));
  EXPECT_EQ(text(), (std::vector<std::string>{"x", "aaaa bb cc", "dd", "", "aa"}));
  EXPECT_EQ(ed.blocks.lineLast, 2);
}

TEST_F(SearchInProcess, SetFormatWidthAsksUntilTheNumberFits) {
  load({"x"});
  // The first three answers are refused, as too small, above the line width of 40 and not a
  // number; each brings the question back, until 25 ends the command.
  for (const char* answer : {"1", "41", "x2", "25"}) {
    machine.fe.type(answer);
    enter();
  }
  EXPECT_TRUE(run(SetFormatWidth));
  EXPECT_EQ(ed.file.formatWidth, 25);
  machine.fe.key(0x1B, 0x01);
  EXPECT_TRUE(run(SetFormatWidth));
  EXPECT_EQ(ed.file.formatWidth, 25) << "Esc leaves it";
  enter();
  EXPECT_TRUE(run(SetFormatWidth));
  EXPECT_EQ(ed.file.formatWidth, 25) << "so does an empty answer";
}

TEST_F(SearchInProcess, JustifyLine) {
  struct Case {
    const char* what;
    std::string line;
    int margin;
    std::string expected;
  } cases[] = {
      {"one blank per gap from the left, pass after pass", "ab cd ef gh", 16, "ab   cd   ef  gh"},
      {"a gap after a full stop takes blanks", "ab. cd", 8, "ab.   cd"},
      {"a line that reaches the margin is left", "ab cd", 5, "ab cd"},
      {"a single word is left", "abc", 8, "abc"},
      {"words joined by a slash alone take nothing", "ab/cd", 8, "ab/cd"},
      {"a blank line is left", "", 8, ""},
  };
  for (const auto& c : cases) {
    // A fresh store for each case makes its line number 1, the one justified and read back.
    startEmptyStore();
    load({c.line});
    justifyLine(1, c.margin);
    EXPECT_EQ(text()[0], c.expected) << c.what;
  }
}

TEST_F(SearchInProcess, ABackwardSearchOnTheFirstLineLooksBeforeTheCursor) {
  load({"abc x abc"});
  // Column 9 is the last letter of the second "abc". Only columns 1 to 8 lie before the cursor,
  // and they hold just the first one whole.
  ed.curCol = 9;
  uint8_t rule = CASE_IGNORE;
  findText(LineStr("abc"), 1, 1, ed.curCol, false, rule, Direction::BACKWARD);
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(ed.curCol, 1);
}

TEST(SearchCentre, TheColumnAlignCenterStartsIn) {
  // The arguments are the text's first and last columns and the right margin. Six characters leave
  // 14 blanks of 20, and half of them put the start in column 8.
  EXPECT_EQ(centredColumn(1, 6, 20), 8);
  EXPECT_EQ(centredColumn(1, 5, 20), 9) << "an odd leftover blank goes to the left";
  EXPECT_EQ(centredColumn(5, 25, 20), 1) << "RM + 1 characters";
  EXPECT_EQ(centredColumn(3, 27, 20), 1) << "wider: column 1, never before it";
  EXPECT_EQ(centredColumn(3, 30, 20), 1);
}

}  // namespace
