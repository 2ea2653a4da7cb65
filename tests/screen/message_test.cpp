// The message line: colours of the message parts, the error form's wait, console output.
#include <gtest/gtest.h>

#include "keyboard.h"
#include "screen/message.h"
#include "screen/output.h"
#include "screen_fixture.h"
#include "video.h"

namespace {

// Messages are written to row 2 and checked cell by cell, with rows and columns counted from 1.
class MessageTest : public ScreenTest {};

// Both ends are inclusive, and the spans of a case join without gaps, so the colour of the blank
// cells after the text is checked too.
struct ColorSpan {
  int from, to;  // to 0: the last column
  uint8_t attr;
};

TEST_F(MessageTest, PartsOfTheMessageAreColoured) {
  struct Case {
    const char* utf8;
    std::vector<ColorSpan> spans;
  } cases[] = {
      {"Записать в файл (да - 1, нет - 0, продолжить редактирование - Esc) ?",
       {{1, 16, 0x0E}, {17, 24, 0x2F}, {25, 32, 0x4F}, {33, 0, 0x3F}}},
      {"Цвет с мерцанием, обычный", {{1, 5, 0x0E}, {6, 16, 0x4F}, {17, 0, 0x3F}}},
      {"Сдвиг по блоку", {{1, 5, 0x0E}, {6, 0, 0x4F}}},
      {"Нет помеченного блока!", {{1, 0, 0x0E}}},
      {"a, b (c)", {{1, 5, 0x0E}, {6, 0, 0x2F}}},  // a comma before the red part stays yellow
  };
  for (const Case& c : cases) {
    const std::string message = cp(c.utf8);
    showMessage(message);
    for (const ColorSpan& s : c.spans) {
      const int to = s.to == 0 ? screenCols() : s.to;
      for (int col = s.from; col <= to; col++) EXPECT_EQ(attr(2, col), s.attr) << c.utf8 << " column " << col;
    }
    // Counted on the converted text, because a Cyrillic letter takes two bytes in UTF-8 and the
    // source string's size would overshoot the columns.
    const int length = static_cast<int>(message.size());
    EXPECT_EQ(text(2, 1, length), message) << c.utf8;
    EXPECT_EQ(ch(2, length + 1), ' ') << c.utf8;
  }
}

TEST_F(MessageTest, BellRingsAndTakesNoCell) {
  showMessage(cp("НЕ ХВАТАЕТ ПАМЯТИ!\a"));
  EXPECT_EQ(fe.bells, 1);
  EXPECT_EQ(text(2, 1, 18), cp("НЕ ХВАТАЕТ ПАМЯТИ!"));
  EXPECT_EQ(ch(2, 19), ' ');
}

TEST_F(MessageTest, LongMessageStopsAtTheScreenEdge) {
  // The marker in row 3 would be overwritten if the 20 characters beyond column 80 wrapped. The
  // bell stands after them and must still ring.
  fillRow(3, 0x5A5A);
  showMessage(std::string(100, 'x') + "\a");
  EXPECT_EQ(ch(2, 80), 'x');
  EXPECT_EQ(cell(3, 1), 0x5A5A);
  EXPECT_EQ(fe.bells, 1);
}

TEST_F(MessageTest, ErrorFormEndsAfter37TicksAndClearsTheLine) {
  // A fill unlike a plain blank proves that the line is cleared with this very cell. No key is
  // queued, so only the clock can end the wait, at 37 * 55 = 2035.
  ed.messageFillCell = 0x87B0;
  showMessage(cp("Нет помеченного блока!"), MESSAGE_ERROR);
  EXPECT_EQ(fe.now, 37u * 55u);
  EXPECT_FALSE(pc::video::cursorVisible());
  for (int col = 1; col <= screenCols(); col++) EXPECT_EQ(cell(2, col), 0x87B0) << col;
}

TEST_F(MessageTest, ErrorFormEndsAtAKeyAndLeavesIt) {
  // Queued before the call, so the wait ends with the clock still at 0. The key stays in the
  // buffer as scan code 0x1E above character 0x61.
  fe.key('a', 0x1E);
  showMessage(cp("Нет помеченного блока!"), MESSAGE_ERROR);
  EXPECT_EQ(fe.now, 0u);
  ASSERT_TRUE(pc::kbd::bufferHasKey());
  EXPECT_EQ(pc::kbd::peekHeadWord(), 0x1E61);
  EXPECT_EQ(cell(2, 1), ed.messageFillCell);
}

TEST_F(MessageTest, WriteAtKeepsTheCellColours) {
  fillRow(2, 0x4F20);
  // The six characters fill columns 75 to 80, so '2' (0x32) lands in column 79 under the old
  // attribute 0x4F.
  writeAt(75, 2, LineStr("   12 "));
  EXPECT_EQ(cell(2, 79), 0x4F32);
  EXPECT_EQ(cell(2, 74), 0x4F20);
  writeAt(10, 2, LineStr("ab"));
  int row0, col0;
  pc::video::getCursorPos(0, row0, col0);
  // These positions count from 0: "ab" takes columns 10 and 11, and the cursor goes to column 12,
  // read as 11.
  EXPECT_EQ(row0, 1);
  EXPECT_EQ(col0, 11) << "the cursor is left after the text";
}

}  // namespace
