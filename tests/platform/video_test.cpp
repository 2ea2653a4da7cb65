/*
 * Checks the emulated video adapter in pc::video from both sides a DOS program sees: the calls
 * that set modes, scroll and write text, and the BIOS data area and page cells they leave behind.
 * A cell is a 16-bit word with the character in the low byte and the attribute in the high byte,
 * so 0x1F41 is 'A' in attribute 0x1F. Tests often plant a marker cell first, so that a later
 * clear, move or refusal shows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/lowmem.h"
#include "platform/video.h"
#include "support/fake_frontend.h"

namespace {

using namespace pc;

class PlatformVideo : public MachineTest {};

TEST_F(PlatformVideo, ModesSetTheBiosDataAreaAndTheRowStride) {
  struct Case {
    uint8_t mode;
    int cols, rows, stride;
    // The expected size is columns x rows x 2 bytes, rounded up to a multiple of 4096: 80x60 needs
    // 9600 and gets 12288.
    uint32_t pageBytes;
  } cases[] = {
      {0x03, 80, 25, 80, 4096},
      {0x22, 100, 37, 100, 8192},
      {0x53, 132, 25, 132, 8192},
      {0x56, 132, 60, 132, 16384},
      {0x52, 80, 60, 80, 12288},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print a number; a uint8_t would print as a character.
    SCOPED_TRACE(int(c.mode));
    video::setMode(c.mode);
    EXPECT_EQ(video::currentMode(), c.mode);
    EXPECT_EQ(peekWord(bda::VIDEO_COLS), c.cols);
    // The BIOS keeps the last row's number, not the count: 24 for 25 rows.
    EXPECT_EQ(peekByte(bda::VIDEO_ROWS), c.rows - 1);
    EXPECT_EQ(video::rowStride(), c.stride);
    EXPECT_EQ(video::pageBytes(), c.pageBytes);
    EXPECT_EQ(peekWord(bda::PAGE_SIZE), c.pageBytes);
    // Four pages of the largest mode still fit in video memory.
    EXPECT_LE(video::pageBytes() * video::MAX_PAGES, video::VIDEO_MEMORY_SIZE);
  }
}

TEST_F(PlatformVideo, OnlyModesThatFitTheDisplayAreOfferedAndSet) {
  video::setDisplayLimit(100, 40);
  EXPECT_TRUE(video::modeOffered(0x03));
  EXPECT_TRUE(video::modeOffered(0x22));   // 100x37
  EXPECT_FALSE(video::modeOffered(0x53));  // 132 columns
  EXPECT_FALSE(video::modeOffered(0x51));  // 43 rows
  EXPECT_FALSE(video::modeOffered(0x07));  // not a mode the adapter knows
  video::setMode(0x22);
  // A mode set that goes through clears the pages, so this cell surviving proves the refusal came
  // before any change.
  video::pageCells(0)[0] = 0x1F41;
  video::setMode(0x53);  // refused: nothing changes, not even the screen
  EXPECT_EQ(video::currentMode(), 0x22);
  EXPECT_EQ(video::pageCells(0)[0], 0x1F41);
  video::setDisplayLimit(80, 25);  // the display shrank under the mode
  EXPECT_EQ(video::currentMode(), 0x03);

  // The list of known modes is not cut down by the 80x25 limit now in force.
  bool some100 = false;
  for (const video::Mode& m : video::knownModes()) some100 |= m.cols == 100;
  EXPECT_TRUE(some100);
}

TEST_F(PlatformVideo, SetModeClearsEveryPageAndShowsPageZero) {
  video::selectPage(2);
  video::pageCells(2)[5] = 0x4E58;
  video::setCursorPos(2, 3, 4);
  video::setMode(0x03);
  EXPECT_EQ(video::activePage(), 0);
  EXPECT_EQ(peekWord(bda::PAGE_OFFSET), 0);
  EXPECT_EQ(video::pageCells(2)[5], 0x0720);
  int row, col;
  video::getCursorPos(2, row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
}

TEST_F(PlatformVideo, ScrollMovesTheWindowAndZeroLinesClearsIt) {
  auto cell = [](int row, int col) -> uint16_t& { return video::pageCells(0)[row * 80 + col]; };
  for (int r = 0; r < 5; r++) cell(r, 1) = uint16_t(0x0700 | ('A' + r));
  // The arguments are lines, top, left, bottom, right and attribute. A to E stand in rows 0 to 4,
  // so C and E land in rows 0 and 2, and rows 3 and 4 are filled with 0x1E blanks.
  video::scrollUp(2, 0, 1, 4, 2, 0x1E);
  EXPECT_EQ(cell(0, 1), 0x0743);  // C moved up two rows
  EXPECT_EQ(cell(2, 1), 0x0745);
  EXPECT_EQ(cell(3, 1), 0x1E20);
  EXPECT_EQ(cell(0, 0), 0x0720);  // outside the window
  video::scrollDown(1, 0, 1, 4, 2, 0x2F);
  EXPECT_EQ(cell(0, 1), 0x2F20);
  EXPECT_EQ(cell(1, 1), 0x0743);
  // Zero lines blanks the whole window, here the full 80x25 screen.
  video::scrollUp(0, 0, 0, 24, 79, 0x07);
  for (int r = 0; r < 25; r++) EXPECT_EQ(cell(r, 1), 0x0720);
}

TEST_F(PlatformVideo, ConsoleOutputKeepsAttributesRingsAndWraps) {
  uint16_t* cells = video::pageCells(0);
  // Only the attribute is planted, in the cell where x will land; the neighbouring cells keep
  // 0x07.
  cells[78] = 0x1F00;
  video::setCursorPos(0, 0, 78);
  for (uint8_t ch : {uint8_t('x'), uint8_t(7), uint8_t('y'), uint8_t('z'), uint8_t(13), uint8_t(10), uint8_t('w')})
    video::writeConsole(ch);
  EXPECT_EQ(cells[78], 0x1F78);  // x kept the cell's attribute
  EXPECT_EQ(cells[79], 0x0779);  // the bell took no cell
  EXPECT_EQ(cells[80], 0x077A);  // z wrapped to the next row
  EXPECT_EQ(cells[160], 0x0777);  // CR LF: start of the row after
  EXPECT_EQ(fe.bells, 1);
  int row, col;
  video::getCursorPos(0, row, col);
  // w was written at row 2, column 0, and the cursor moved one past it.
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);
}

TEST_F(PlatformVideo, CursorIsVisibleOnlyOnScreenAndWithItsShapeOn) {
  EXPECT_TRUE(video::cursorVisible());
  // Bit 5 of the start line (0x20) switches the cursor off.
  video::setCursorShape(0x20, 0x07);
  EXPECT_FALSE(video::cursorVisible());
  // Brings the shape back first, so that only the position can hide the cursor below.
  video::setCursorShape(6, 7);
  video::setCursorPos(0, 25, 0);  // below the last row
  EXPECT_FALSE(video::cursorVisible());
}

}  // namespace
