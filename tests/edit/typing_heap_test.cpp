// Typing at the end of a line stored wider than the standard width: the line grows to take each
// character, the blank included, as long as the heap has a block for the longer line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "edit/typing.h"
#include "platform/heap.h"
#include "support/empty_store.h"
#include "support/fake_frontend.h"

using namespace zolten;

namespace {

const std::string WIDE = "aaaa bbbb cccc dddd eeee ffff gggg.";  // 35 characters, width 17

class WideLineTyping : public ::testing::Test {
 protected:
  BootedMachine machine;

  void SetUp() override { start(); }
  void start() {
    startEmptyStore();
    ASSERT_EQ(ed.failFlag, FAIL_NONE);
    ed.lineWidth = 17;
    ed.file.formatWidth = 17;
    ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(WIDE.data()), int(WIDE.size()), 17));
    ed.curLine = 1;
    ed.curCol = 36;
    ed.view.drawnTopLine = static_cast<int16_t>(ed.topLine + 1);  // a full redraw is due: nothing drawn
  }
  // Leaves the heap's largest free block at most `bytes` large.
  static void fillHeapDownTo(uint32_t bytes) {
    for (int i = 0; i < 64 && pc::heap::largestFreeBlock() > bytes; i++) {
      uint32_t largest = pc::heap::largestFreeBlock();
      ASSERT_NE(pc::heap::allocate(largest > bytes / 2 + 8 ? largest - bytes / 2 : 1), 0u);
    }
    ASSERT_LE(pc::heap::largestFreeBlock(), bytes);
  }
};

TEST_F(WideLineTyping, TheLineGrowsForABlankBehindItsText) {
  for (int mode : {1, 0}) {
    start();
    ed.insertMode = static_cast<uint8_t>(mode);
    typeChar(' ');
    EXPECT_EQ(lineLength(1), 36) << "mode " << mode;
    EXPECT_EQ(ed.curCol, 37) << "mode " << mode;
    typeChar('x');
    EXPECT_EQ(getLine(1).str(), WIDE + " x") << "mode " << mode;
    EXPECT_EQ(ed.curCol, 38) << "mode " << mode;
  }
}

TEST_F(WideLineTyping, WithNoBlockForTheLongerLineTheCharacterIsDropped) {
  // The line would need a block of 36 characters; the heap's largest block is not larger.
  fillHeapDownTo(36);
  for (uint8_t c : {uint8_t(' '), uint8_t('x')}) {
    typeChar(c);
    EXPECT_EQ(getLine(1).str(), WIDE) << c;
    EXPECT_EQ(lineLength(1), 35) << c;
    EXPECT_EQ(ed.curCol, 36) << c;
  }
  // Within the line's length nothing has to grow: overwriting still works.
  ed.insertMode = 0;
  ed.curCol = 1;
  typeChar('z');
  EXPECT_EQ(getLine(1).str(), "z" + WIDE.substr(1));
  EXPECT_EQ(ed.curCol, 2);
}

}  // namespace
