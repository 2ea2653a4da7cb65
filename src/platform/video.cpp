/*
 * Emulates a text-mode video adapter: cells of character and attribute in a block of memory, with
 * mode, page and cursor kept in the BIOS data area. setMode writes the geometry there, and
 * columns, rows, pageBytes and the cell addressing read it back on each call, so a mode must be
 * set before cells are addressed. Scrolling and console output work on the active page. The
 * display limits, the border colour and a pending room request are kept in variables here.
 */
#include "platform/video.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/frontend.h"
#include "platform/internal.h"
#include "platform/lowmem.h"
#include "platform/machine.h"

namespace pc::video {
namespace {

// The text modes the adapter knows, by BIOS mode number. Apart from 03h these are the
// extended modes of several adapters; the geometries are those of typical cards:
//   03h  80x25   18h 132x44   19h 132x25   1Ah 132x28   1Bh 132x30   1Ch 132x34
//   1Dh 132x43   1Eh 132x50   22h 100x37   23h 132x25   24h 132x28   26h  80x60
//   2Ah 100x40   50h  80x30   51h  80x43   52h  80x60   53h 132x25   54h 132x43
//   55h 132x50   56h 132x60   57h 132x30   58h  80x34   59h  80x50   5Ah 132x60
constexpr std::array<Mode, 24> MODES = {{
    {0x03, 80, 25},  {0x18, 132, 44}, {0x19, 132, 25}, {0x1A, 132, 28}, {0x1B, 132, 30},
    {0x1C, 132, 34}, {0x1D, 132, 43}, {0x1E, 132, 50}, {0x22, 100, 37}, {0x23, 132, 25},
    {0x24, 132, 28}, {0x26, 80, 60},  {0x2A, 100, 40}, {0x50, 80, 30},  {0x51, 80, 43},
    {0x52, 80, 60},  {0x53, 132, 25}, {0x54, 132, 43}, {0x55, 132, 50}, {0x56, 132, 60},
    {0x57, 132, 30}, {0x58, 80, 34},  {0x59, 80, 50},  {0x5A, 132, 60},
}};

// A space (20h) in the low byte, attribute 07h in the high byte.
constexpr uint16_t BLANK_CELL = 0x0720;
constexpr uint8_t CURSOR_OFF_BIT = 0x20;  // in the start line: the cursor is not shown

// Aligned for 16-bit access because pageCells hands the bytes out as cells.
alignas(uint16_t) std::array<uint8_t, VIDEO_MEMORY_SIZE> videoMemory{};
int limitCols = 80, limitRows = 25;
uint8_t borderColor = 0;
std::optional<Room> requestedRoom;

int strideFor(int cols) { return cols == 80 || cols == 100 ? cols : 132; }

// Rounds a page up to a multiple of 4 KB: 80x25 needs 4000 bytes and gets 4096, 132x60 needs 15840
// and gets 16384.
uint32_t pageBytesFor(const Mode& m) {
  uint32_t bytes = uint32_t(strideFor(m.cols)) * m.rows * 2;
  return (bytes + 0xFFF) & ~0xFFFu;
}

uint16_t* cellAt(int page, int row0, int col0) { return pageCells(page) + row0 * rowStride() + col0; }

// right0 is inclusive, hence the + 1 for the end of the range.
void fillRow(int page, int row0, int left0, int right0, uint16_t cell) {
  std::fill(cellAt(page, row0, left0), cellAt(page, row0, right0) + 1, cell);
}

void copyRow(int page, int from0, int to0, int left0, int right0) {
  std::memmove(cellAt(page, to0, left0), cellAt(page, from0, left0), size_t(right0 - left0 + 1) * 2);
}

// Clamps a window to the screen; false when nothing of it is left.
bool clampWindow(int& top0, int& left0, int& bottom0, int& right0) {
  top0 = std::max(top0, 0);
  left0 = std::max(left0, 0);
  bottom0 = std::min(bottom0, rows() - 1);
  right0 = std::min(right0, columns() - 1);
  return top0 <= bottom0 && left0 <= right0;
}

// Clipping comes first, so the line count is compared with the visible height; zero, negative or
// too large a count blanks the whole window. Rows are copied starting at the edge they move
// towards, so each is read before it is overwritten. Up by 1 in rows 0-24 copies 1-24 to 0-23 and
// blanks 24.
void scrollWindow(int lines, bool up, int top0, int left0, int bottom0, int right0, uint8_t attr) {
  if (!clampWindow(top0, left0, bottom0, right0)) return;
  int page = activePage();
  int height = bottom0 - top0 + 1;
  uint16_t blank = static_cast<uint16_t>(attr << 8 | ' ');
  if (lines <= 0 || lines >= height) lines = height;
  if (up) {
    for (int r = top0; r + lines <= bottom0; r++) copyRow(page, r + lines, r, left0, right0);
    for (int r = bottom0 - lines + 1; r <= bottom0; r++) fillRow(page, r, left0, right0, blank);
  } else {
    for (int r = bottom0; r - lines >= top0; r--) copyRow(page, r - lines, r, left0, right0);
    for (int r = top0; r < top0 + lines; r++) fillRow(page, r, left0, right0, blank);
  }
}

}  // namespace

const Mode* findMode(uint8_t number) {
  for (const Mode& m : MODES)
    if (m.number == number) return &m;
  return nullptr;
}

std::span<const Mode> knownModes() { return MODES; }

// Mode 03h is offered whatever the limits are, so setDisplayLimit has a mode to fall back on.
bool modeOffered(uint8_t mode) {
  const Mode* m = findMode(mode);
  if (!m) return false;
  return m->number == 0x03 || (m->cols <= limitCols && m->rows <= limitRows);
}

// A mode that is not offered changes nothing. Otherwise all pages are blanked, page 0 is selected
// and the cursors go home. The mouse is told last, when the new geometry can already be read.
void setMode(uint8_t mode) {
  if (!modeOffered(mode)) return;
  const Mode& m = *findMode(mode);
  for (size_t i = 0; i < VIDEO_MEMORY_SIZE; i += 2) {
    videoMemory[i] = BLANK_CELL & 0xFF;
    videoMemory[i + 1] = BLANK_CELL >> 8;
  }
  pokeByte(bda::VIDEO_MODE, m.number);
  pokeWord(bda::VIDEO_COLS, m.cols);
  // Stored as the last row's number, 24 for 25 rows; rows() adds the 1 back.
  pokeByte(bda::VIDEO_ROWS, static_cast<uint8_t>(m.rows - 1));
  pokeWord(bda::PAGE_SIZE, static_cast<uint16_t>(pageBytesFor(m)));
  pokeWord(bda::PAGE_OFFSET, 0);
  pokeByte(bda::ACTIVE_PAGE, 0);
  for (int page = 0; page < 8; page++) pokeWord(bda::CURSOR_POS + 2 * page, 0);
  setCursorShape(6, 7);
  internal::mouseVideoModeChanged();
}

uint8_t currentMode() { return peekByte(bda::VIDEO_MODE); }
int columns() { return peekWord(bda::VIDEO_COLS); }
int rows() { return peekByte(bda::VIDEO_ROWS) + 1; }
int rowStride() { return strideFor(columns()); }

uint8_t* memory() { return videoMemory.data(); }

uint32_t pageBytes() { return peekWord(bda::PAGE_SIZE); }

// An out-of-range page is clamped here, while selectPage ignores it.
uint16_t* pageCells(int page) {
  page = std::clamp(page, 0, MAX_PAGES - 1);
  return reinterpret_cast<uint16_t*>(videoMemory.data() + page * pageBytes());
}

void selectPage(int page) {
  if (page < 0 || page >= MAX_PAGES) return;
  pokeByte(bda::ACTIVE_PAGE, static_cast<uint8_t>(page));
  pokeWord(bda::PAGE_OFFSET, static_cast<uint16_t>(page * pageBytes()));
}

int activePage() { return peekByte(bda::ACTIVE_PAGE); }

// Each page has a two-byte slot, column first, then row.
void setCursorPos(int page, int row0, int col0) {
  if (page < 0 || page >= 8) return;
  pokeByte(bda::CURSOR_POS + 2 * page, static_cast<uint8_t>(col0));
  pokeByte(bda::CURSOR_POS + 2 * page + 1, static_cast<uint8_t>(row0));
}

void getCursorPos(int page, int& row0, int& col0) {
  page = std::clamp(page, 0, 7);
  col0 = peekByte(bda::CURSOR_POS + 2 * page);
  row0 = peekByte(bda::CURSOR_POS + 2 * page + 1);
}

// The end line goes in the low byte, so (6, 7) reads as the word 0607h.
void setCursorShape(uint8_t start, uint8_t end) {
  pokeByte(bda::CURSOR_SHAPE, end);
  pokeByte(bda::CURSOR_SHAPE + 1, start);
}

void getCursorShape(uint8_t& start, uint8_t& end) {
  end = peekByte(bda::CURSOR_SHAPE);
  start = peekByte(bda::CURSOR_SHAPE + 1);
}

// The cursor can be hidden in two ways: by the bit in its start line or by a position outside the
// screen.
bool cursorVisible() {
  uint8_t start, end;
  getCursorShape(start, end);
  if (start & CURSOR_OFF_BIT) return false;
  int row0, col0;
  getCursorPos(activePage(), row0, col0);
  return row0 < rows() && col0 < columns();
}

void scrollUp(int lines, int top0, int left0, int bottom0, int right0, uint8_t attr) {
  scrollWindow(lines, true, top0, left0, bottom0, right0, attr);
}

void scrollDown(int lines, int top0, int left0, int bottom0, int right0, uint8_t attr) {
  scrollWindow(lines, false, top0, left0, bottom0, right0, attr);
}

void setBorder(uint8_t color) { borderColor = color; }
uint8_t border() { return borderColor; }

// Writes at the active page's cursor and keeps the cell's attribute. The position is clamped
// first, since a hidden cursor may be parked off the screen. Backspace moves without erasing, and
// the bell leaves the cursor alone. In 80x25 a character at row 24, column 79 wraps to row 25,
// which scrolls the page and puts the cursor at row 24, column 0.
void writeConsole(uint8_t ch) {
  int page = activePage();
  int row0, col0;
  getCursorPos(page, row0, col0);
  row0 = std::min(row0, rows() - 1);
  col0 = std::min(col0, columns() - 1);
  switch (ch) {
    case 7:
      frontEnd().bell();
      return;
    case 8:
      if (col0 > 0) col0--;
      break;
    case 10:
      row0++;
      break;
    case 13:
      col0 = 0;
      break;
    default: {
      uint16_t* cell = cellAt(page, row0, col0);
      *cell = static_cast<uint16_t>((*cell & 0xFF00) | ch);
      if (++col0 >= columns()) {
        col0 = 0;
        row0++;
      }
    }
  }
  if (row0 >= rows()) {
    // The new bottom row takes its colour from the first cell of the old one, read before the
    // scroll moves it.
    uint8_t attr = static_cast<uint8_t>(*cellAt(page, rows() - 1, 0) >> 8);
    if (page == activePage()) scrollUp(1, 0, 0, rows() - 1, columns() - 1, attr);
    row0 = rows() - 1;
  }
  setCursorPos(page, row0, col0);
}

// A current mode that still fits keeps its contents. The FFh left by resetVideo is not a known
// mode, so it leads to 03h as well.
void setDisplayLimit(int cols, int rowsLimit) {
  limitCols = cols;
  limitRows = rowsLimit;
  if (!modeOffered(currentMode())) setMode(0x03);
}

int displayCols() { return limitCols; }
int displayRows() { return limitRows; }

// A later request replaces one not yet taken; negative sizes become 0.
void requestRoom(int cols, int rowsRoom) { requestedRoom = Room{std::max(cols, 0), std::max(rowsRoom, 0)}; }

// Hands a request over once; the next call returns nothing until another is made.
std::optional<Room> takeRequestedRoom() { return std::exchange(requestedRoom, std::nullopt); }

}  // namespace pc::video

// The display limits and the cells are left as they are; setMode blanks the cells.
void pc::internal::resetVideo() {
  video::borderColor = 0;
  video::requestedRoom.reset();
  pokeByte(bda::VIDEO_MODE, 0xFF);  // no mode yet: boot sets one
}
