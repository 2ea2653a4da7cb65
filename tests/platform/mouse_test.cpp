/*
 * Drives the emulated mouse through its calls and checks the reported state and the text cells in
 * video memory. Positions are in pixels, eight to a cell each way. Each test starts with a reset,
 * which leaves the pointer hidden until show is called.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "support/fake_frontend.h"

namespace {

using namespace pc;

class PlatformMouse : public MachineTest {
 protected:
  // A cell is 16 bits, the attribute in the high byte and the character in the low one.
  uint16_t& cell(int row, int col) { return video::pageCells(0)[row * video::rowStride() + col]; }
};

TEST_F(PlatformMouse, ResetAnswersInstalledAndCentresAHiddenPointer) {
  mouse::moveTo(0, 0, mouse::LEFT);
  EXPECT_EQ(mouse::reset(), 0xFFFF);
  EXPECT_FALSE(mouse::pointerShown());
  mouse::State s = mouse::state();
  // The middle of 80 by 25 cells of 8 pixels: 640 / 2 and 200 / 2.
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 100);
  EXPECT_EQ(s.buttons, 0);
  EXPECT_EQ(fe.mouseReads, 1);

  config.mouse = false;
  reboot();
  EXPECT_EQ(mouse::reset(), 0);
}

// A drawn cell is the text's cell AND the first mask, XOR the second: 1741 & 00FF is 0041, and XOR
// 2000 gives 2041. New masks work on the saved cell, not the drawn one: 4F42 XOR 7700 is 3842.
TEST_F(PlatformMouse, ThePointerIsDrawnWithTheMasksAndTheCellComesBack) {
  mouse::reset();
  mouse::setTextPointer(0x00FF, 0x2000);
  cell(3, 10) = 0x1741;
  cell(4, 11) = 0x4F42;
  mouse::setPosition(10 * 8, 3 * 8 + 5);  // anywhere inside the cell
  mouse::show();
  EXPECT_EQ(cell(3, 10), 0x2041);  // the character kept, black on green
  mouse::moveTo(11 * 8, 4 * 8, 0);
  EXPECT_EQ(cell(3, 10), 0x1741);
  EXPECT_EQ(cell(4, 11), 0x2042);
  mouse::setTextPointer(0xFFFF, 0x7700);  // the question's pointer: attribute XOR 77h
  EXPECT_EQ(cell(4, 11), 0x3842);
  mouse::hide();
  EXPECT_EQ(cell(4, 11), 0x4F42);
}

TEST_F(PlatformMouse, ShowAndHideCountAndPositionsStayOnTheScreen) {
  mouse::reset();
  mouse::show();
  mouse::hide();
  mouse::hide();
  mouse::show();
  EXPECT_FALSE(mouse::pointerShown());  // two hides need two shows
  mouse::show();
  mouse::show();  // the count does not go above shown
  EXPECT_TRUE(mouse::pointerShown());
  mouse::hide();
  EXPECT_FALSE(mouse::pointerShown());

  mouse::setPosition(640, 0);  // the editor's top right corner
  mouse::State s = mouse::state();
  EXPECT_EQ(s.x / 8, 79);
  mouse::moveTo(5000, 5000, mouse::RIGHT);
  s = mouse::state();
  EXPECT_EQ(s.x / 8, 79);
  EXPECT_EQ(s.y / 8, 24);
  EXPECT_EQ(s.buttons, mouse::RIGHT);
}

}  // namespace
