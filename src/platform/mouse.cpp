/*
 * Emulates a text-mode mouse driver around one shared record of state. Programs show, hide, place
 * and read the pointer, while the front-end installs the driver and reports movement, buttons and
 * wheel turns. Drawing overwrites one cell of video memory and keeps the old contents, so drawing
 * and erasing must stay paired.
 */
#include "platform/mouse.h"

#include <algorithm>

#include "platform/frontend.h"
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace pc::mouse {
namespace {

constexpr int CELL_PIXELS = 8;
// With these masks a cell 0741h becomes (0741h & 77FFh) ^ 7700h = 7041h: the same character with
// its two colours swapped.
constexpr uint16_t DEFAULT_SCREEN_MASK = 0x77FF, DEFAULT_CURSOR_MASK = 0x7700;

struct Driver {
  bool installed = false;
  int visibility = -1;  // shown when 0; each hide takes one away, each show gives one back
  uint16_t x = 0, y = 0, buttons = 0;
  uint16_t screenMask = DEFAULT_SCREEN_MASK, cursorMask = DEFAULT_CURSOR_MASK;
  // The pointer as drawn: where, and the cell it covered.
  bool drawn = false;
  int drawnPage = 0, drawnRow = 0, drawnCol = 0;
  uint16_t savedCell = 0;
  int wheel = 0;  // notches not yet taken
};

Driver driver;

// With 80 columns this is 80 * 8 - 1 = 639, the last pixel of the last cell.
uint16_t maxX() { return static_cast<uint16_t>(video::columns() * CELL_PIXELS - 1); }
uint16_t maxY() { return static_cast<uint16_t>(video::rows() * CELL_PIXELS - 1); }

uint16_t* cell(int page, int row, int col) { return video::pageCells(page) + row * video::rowStride() + col; }

// Puts back the saved cell at the recorded page, row and column, since the position or active page
// may have changed. Anything written there since the drawing is lost.
void erasePointer() {
  if (!driver.drawn) return;
  *cell(driver.drawnPage, driver.drawnRow, driver.drawnCol) = driver.savedCell;
  driver.drawn = false;
}

void drawPointer() {
  // A second draw without an erase would save the pointer's own image as the covered cell.
  if (driver.visibility < 0 || driver.drawn) return;
  driver.drawnPage = video::activePage();
  driver.drawnRow = std::min(driver.y / CELL_PIXELS, video::rows() - 1);
  driver.drawnCol = std::min(driver.x / CELL_PIXELS, video::columns() - 1);
  uint16_t* c = cell(driver.drawnPage, driver.drawnRow, driver.drawnCol);
  driver.savedCell = *c;
  *c = static_cast<uint16_t>((*c & driver.screenMask) ^ driver.cursorMask);
  driver.drawn = true;
}

void place(uint16_t x, uint16_t y) {
  driver.x = std::min(x, maxX());
  driver.y = std::min(y, maxY());
}

void redrawAt(uint16_t x, uint16_t y) {
  int oldRow = driver.y / CELL_PIXELS, oldCol = driver.x / CELL_PIXELS;
  place(x, y);
  // Within one cell the image stays put: x from 16 to 23 is column 2.
  if (driver.drawn && oldRow == driver.y / CELL_PIXELS && oldCol == driver.x / CELL_PIXELS) return;
  erasePointer();
  drawPointer();
}

}  // namespace

uint16_t reset() {
  if (!driver.installed) return 0;
  erasePointer();
  driver.visibility = -1;
  driver.buttons = 0;
  driver.screenMask = DEFAULT_SCREEN_MASK;
  driver.cursorMask = DEFAULT_CURSOR_MASK;
  place(static_cast<uint16_t>(video::columns() * CELL_PIXELS / 2),
        static_cast<uint16_t>(video::rows() * CELL_PIXELS / 2));
  return 0xFFFF;
}

void show() {
  if (!driver.installed) return;
  // Stops at 0, so surplus shows are not banked, but two hides need two shows.
  if (driver.visibility < 0) driver.visibility++;
  drawPointer();
}

void hide() {
  if (!driver.installed) return;
  erasePointer();
  driver.visibility--;
}

State state() {
  if (!driver.installed) return {};
  // Comes first so that a change reported during this call is in the answer.
  frontEnd().beforeMouseRead();
  return {driver.buttons, driver.x, driver.y};
}

void setPosition(uint16_t x, uint16_t y) {
  if (driver.installed) redrawAt(x, y);
}

void setTextPointer(uint16_t screenMask, uint16_t cursorMask) {
  if (!driver.installed) return;
  // Needed because drawPointer does nothing while the pointer is drawn.
  erasePointer();
  driver.screenMask = screenMask;
  driver.cursorMask = cursorMask;
  drawPointer();
}

bool pointerShown() { return driver.installed && driver.visibility >= 0; }

int takeWheel() {
  const int notches = driver.wheel;
  driver.wheel = 0;
  return notches;
}

void turnWheel(int notches) {
  if (driver.installed) driver.wheel += notches;
}

void setInstalled(bool installed) {
  // Must precede the new Driver, which forgets the saved cell.
  erasePointer();
  driver = Driver{};
  driver.installed = installed;
}

bool installed() { return driver.installed; }

void moveTo(uint16_t x, uint16_t y, uint16_t buttons) {
  if (!driver.installed) return;
  driver.buttons = buttons;
  redrawAt(x, y);
}

}  // namespace pc::mouse

namespace pc {

void internal::resetMouse() { mouse::driver = mouse::Driver{}; }

void internal::mouseVideoModeChanged() {
  mouse::driver.drawn = false;  // the cell under it was cleared with the rest of the screen
  // Brings the position inside the new, perhaps smaller, screen.
  mouse::place(mouse::driver.x, mouse::driver.y);
  mouse::drawPointer();
}

}  // namespace pc
