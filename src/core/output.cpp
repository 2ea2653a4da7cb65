// Screen geometry, cell addressing, the cursor and console output.
#include "core/output.h"

#include "core/state.h"
#include "platform/lowmem.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace zolten {

namespace {

// Rows of the adapter are laid out with one of three fixed strides; a width the editor does not
// know is addressed like the widest mode.
int rowStrideFor(int cols) {
  if (cols == 80) return 80;
  if (cols == 100) return 100;
  return 132;
}

}  // namespace

int screenCols() { return pc::peekByte(pc::bda::VIDEO_COLS); }

int screenRows() { return pc::peekByte(pc::bda::VIDEO_ROWS) + 1; }

uint16_t* screenCell(int row, int col) {
  uint16_t* cells = reinterpret_cast<uint16_t*>(pc::video::memory());
  return cells + (row - 1) * rowStrideFor(screenCols()) + (col - 1);
}

void placeCursor(int col, int row) { pc::video::setCursorPos(0, row - 1, col - 1); }

void writeAt(int col, int row, const LineStr& text) {
  mouseHide();
  placeCursor(col, row);
  // The console would run on into the next row; the row ends at the screen edge instead, but a
  // bell at the end of a long message still rings.
  int nextCol = col;
  for (int p = 1; p <= text.length(); p++) {
    uint8_t ch = text[p];
    if (ch == 7) {
      pc::video::writeConsole(ch);
    } else if (nextCol <= screenCols()) {
      pc::video::writeConsole(ch);
      nextCol++;
    }
  }
  mouseShow();
}

void clearScreen() {
  mouseHide();
  pc::video::scrollUp(0, 0, 0, screenRows() - 1, screenCols() - 1, 0x07);
  mouseShow();
}

void fillRow(int row, uint16_t cell) {
  if (row < 1 || row > screenRows()) return;
  uint16_t* cells = screenCell(row, 1);
  const int width = screenCols();
  for (int c = 0; c < width; c++) cells[c] = cell;
}

void mouseShow() {
  if (ed.input.mousePresent != 0) pc::mouse::show();
}

void mouseHide() {
  if (ed.input.mousePresent != 0) pc::mouse::hide();
}

}  // namespace zolten
