// The mouse in the main loop: clicks move the cursor, the message line pages, the right-hand
// corners scroll, and drags and right clicks put the cursor back where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

const std::vector<std::string> HUNDRED = numberedLines(100);

struct MouseCase {
  const char* what;
  std::string keys;
  int curLine, curCol, topLine;
};

TEST(Mouse, ClicksDragsAndPageAreas) {
  const MouseCase cases[] = {
      {"a click on the text puts the cursor on that character", "<click:5,7>", 5, 5, 1},
      {"a click in a scrolled text counts from the top line", "<PgDn><click:1,3>", 23, 1, 23},
      {"a click on the left half of the message line pages up", "<PgDn><PgDn><click:40,2>", 23, 1, 23},
      {"a click on the right half of the message line pages down", "<click:41,2>", 23, 1, 23},
      {"a drag puts the cursor back", "<Down><drag:5,6,9,9>", 2, 1, 1},
      {"a right click puts the cursor back", "<Down><rclick:5,6>", 2, 1, 1},
  };
  for (const auto& c : cases) {
    HeadlessRun run = runEdit("t.txt", HUNDRED, c.keys);
    ASSERT_FALSE(run.dump.isNull()) << c.what;
    EXPECT_EQ(run.state()["curLine"].asInt(), c.curLine) << c.what;
    EXPECT_EQ(run.state()["curCol"].asInt(), c.curCol) << c.what;
    EXPECT_EQ(run.state()["topLine"].asInt(), c.topLine) << c.what;
  }
}

TEST(Mouse, AClickBelowTheLastLineGoesToTheLastLine) {
  HeadlessRun run = runEdit("t.txt", numberedLines(3), "<click:3,20>");
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.state()["curLine"].asInt(), 3);
  EXPECT_EQ(run.state()["curCol"].asInt(), 3);
}

TEST(Mouse, AHeaderClickInAScrolledTextShowsItsStart) {
  std::vector<std::string> text = {"Заголовок", "───┼───────", "Заголовок заголовок"};
  for (int i = 4; i <= 60; i++) text.push_back("x" + std::to_string(i));
  HeadlessRun run = runEdit("t.txt", text, "<PgDn><click:2,3>");
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.state()["curLine"].asInt(), 1);
  EXPECT_EQ(run.state()["topLine"].asInt(), 3);
  // The place before the click is the one to go back to.
  HeadlessRun back = runEdit("t.txt", text, "<PgDn><click:2,3><C-F3>");
  EXPECT_EQ(back.state()["curLine"].asInt(), 23);
  EXPECT_EQ(back.state()["topLine"].asInt(), 23);
}

TEST(Mouse, HoldingAButtonInACornerScrolls) {
  // The pauses between steps shrink from 200 ms, so a second holds more than five steps.
  HeadlessRun down = runEdit("t.txt", HUNDRED, "<hold:80,25,1000>");
  ASSERT_FALSE(down.dump.isNull());
  const long line = down.state()["curLine"].asInt();
  EXPECT_GE(line, 6);
  EXPECT_EQ(down.state()["topLine"].asInt(), line);

  HeadlessRun up = runEdit("t.txt", HUNDRED, "<PgDn><hold:80,1,1000>");
  ASSERT_FALSE(up.dump.isNull());
  EXPECT_LE(up.state()["topLine"].asInt(), 23 - 5);
  EXPECT_EQ(up.state()["curLine"].asInt(), up.state()["topLine"].asInt());
}

}  // namespace
