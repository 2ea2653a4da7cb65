// The drawing mode through the headless runner: the keypad draws frames, "." draws downwards,
// Ctrl and the grey + and - switch it, /G starts with it off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

TEST(DrawingEndToEnd, KeypadDrawsWhileTheModeIsOn) {
  const std::vector<std::string> blank = {"", "", "", ""};
  // Each case ends with the cursor's expected line and column, then any arguments. In the /G case
  // the same key types 7, draws a corner once the mode is on, and types 7 again once it is off.
  EditCase cases[] = {
      {"a frame's top", "t.txt", blank, "<KP7><KP0><KP0><KP9>", {"┌──┐", "", "", ""}, 1, 5},
      {"every keypad character", "t.txt", blank, "<KP1><KP2><KP3><KP4><KP5><KP6><KP8><KP/>",
       {"└┴┘├┼┤┬/", "", "", ""}, 1, 9},
      {"'.' three times in column 10 draws down", "t.txt", blank, "         <KP.><KP.><KP.>",
       {"         │", "         │", "         │", ""}, 4, 10},
      {"main keyboard digits stay digits", "t.txt", blank, "7009.", {"7009.", "", "", ""}, 1, 6},
      {"/G: digits until Ctrl-grey-+", "t.txt", blank, "<KP7><C-KP+><KP7><C-KP-><KP7>", {"7┌7", "", "", ""}, 1, 4,
       {"/G"}},
      {"the keypad - and + are typed", "t.txt", blank, "<KP-><KP+>", {"-+", "", "", ""}, 1, 3},
  };
  for (const auto& c : cases) checkEdit(c);
}

// Each run starts in the state opposite to the one its key sets, so a key that did nothing would
// fail.
TEST(DrawingEndToEnd, CtrlGreyKeysSwitchTheMode) {
  HeadlessRun on = runEdit("t.txt", {""}, "<C-KP->");
  EXPECT_EQ(on.state()["boxDrawing"].number, 0);
  HeadlessRun off = runEdit("t.txt", {""}, "<C-KP+>", {"/G"});
  EXPECT_EQ(off.state()["boxDrawing"].number, 1);
}

}  // namespace
