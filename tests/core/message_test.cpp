// The message line: colours of the message parts, the error form's wait, console output.
#include <gtest/gtest.h>

#include "core/message.h"
#include "core/output.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"

using namespace zolten;

namespace {

// Shows messages on row 2 and then reads back the cells, together with the bell count and clock
// kept in fe. The fixture adds nothing to ScreenTest. Rows and columns count from 1 here, except
// for the cursor position.
class MessageTest : public ScreenTest {};

TEST_F(MessageTest, PartsOfTheMessageAreColoured) {
  struct Case {
    const char* utf8;
    // One letter per column, looked up in legend: in the first case 16 y cover "Записать в файл ",
    // 8 g cover "(да - 1,", 8 r cover " нет - 0", and c starts at the second comma.
    const char* colours;  // the last colour runs to the end of the row
  } cases[] = {
      {"Записать в файл (да - 1, нет - 0, продолжить редактирование - Esc) ?",
       "yyyyyyyyyyyyyyyyggggggggrrrrrrrrc"},
      {"Цвет с мерцанием, обычный", "yyyyyrrrrrrrrrrrc"},
      {"Сдвиг по блоку", "yyyyyr"},
      {"Нет помеченного блока!", "y"},
      {"a, b (c)", "yyyyyg"},  // a comma before the red part stays yellow
  };
  const AttrLegend legend = {{'y', 0x0E}, {'g', 0x2F}, {'r', 0x4F}, {'c', 0x3F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    showMessage(cp(c.utf8));
    expectScreen(shownScreen(), {.area = {.row = 2}, .text = {c.utf8}, .attrs = {c.colours}, .legend = legend});
  }
}

TEST_F(MessageTest, BellRingsAndTakesNoCell) {
  showMessage(cp("НЕ ХВАТАЕТ ПАМЯТИ!\a"));
  EXPECT_EQ(fe.bells, 1);
  EXPECT_EQ(text(2, 1, 18), cp("НЕ ХВАТАЕТ ПАМЯТИ!"));
  EXPECT_EQ(ch(2, 19), ' ');
}

TEST_F(MessageTest, LongMessageStopsAtTheScreenEdge) {
  // A marker in the next row: text running past column 80 would overwrite its first cell.
  fillRow(3, 0x5A5A);
  showMessage(std::string(100, 'x') + "\a");
  EXPECT_EQ(ch(2, 80), 'x');
  EXPECT_EQ(cell(3, 1), 0x5A5A);
  EXPECT_EQ(fe.bells, 1);
}

TEST_F(MessageTest, ErrorFormEndsAfter37TicksAndClearsTheLine) {
  ed.view.messageFillCell = 0x87B0;
  showMessage(cp("Нет помеченного блока!"), MESSAGE_ERROR);
  // The wait runs on the simulated clock, 37 ticks of 55 ms, so now reads 2035.
  EXPECT_EQ(fe.now, 37u * 55u);
  EXPECT_FALSE(pc::video::cursorVisible());
  for (int col = 1; col <= screenCols(); col++) EXPECT_EQ(cell(2, col), 0x87B0) << col;
}

TEST_F(MessageTest, ErrorFormEndsAtAKeyAndLeavesIt) {
  // Queued before the call, so the wait ends with no time passed.
  fe.key('a', 0x1E);
  showMessage(cp("Нет помеченного блока!"), MESSAGE_ERROR);
  EXPECT_EQ(fe.now, 0u);
  ASSERT_TRUE(pc::kbd::bufferHasKey());
  EXPECT_EQ(pc::kbd::peekHeadWord(), 0x1E61);
  EXPECT_EQ(cell(2, 1), ed.view.messageFillCell);
}

TEST_F(MessageTest, WriteAtKeepsTheCellColours) {
  fillRow(2, 0x4F20);
  writeAt(75, 2, LineStr("   12 "));
  // The text fills columns 75 to 80, putting "2" (32h) in 79 under the old attribute 4Fh.
  EXPECT_EQ(cell(2, 79), 0x4F32);
  EXPECT_EQ(cell(2, 74), 0x4F20);
  writeAt(10, 2, LineStr("ab"));
  int row0, col0;
  pc::video::getCursorPos(0, row0, col0);
  EXPECT_EQ(row0, 1);
  EXPECT_EQ(col0, 11) << "the cursor is left after the text";
}

}  // namespace
