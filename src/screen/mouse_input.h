// The mouse: set-up, and pollMouse, which turns presses, clicks, drags and held buttons into
// cursor moves, block marking and the main loop's MouseEvent.
#pragma once
#include <cstdint>

namespace zolten {

// Results of pollMouse. A click on row 2 while a question is shown gives instead the attribute of
// the clicked cell as displayed, which is why the result is a byte and not only these.
enum MouseEvent : uint8_t {
  MOUSE_NONE = 0,            // no button held
  MOUSE_TEXT_CLICK = 1,      // text row, or header row of an unscrolled text
  MOUSE_HEADER_CLICK = 2,    // header row while the text is scrolled
  MOUSE_DONE = 3,            // a drag, right click, repeated or two-button press
  MOUSE_TOP_CORNER = 4,      // held in the top right corner
  MOUSE_BOTTOM_CORNER = 5,   // held in the bottom right corner
  MOUSE_PAGE_UP = 0xFC,      // row 2, columns 1 to 40
  MOUSE_PAGE_DOWN = 0xFD,    // row 2, columns 41 and above
  MOUSE_MENU_ITEM = 0xFE,    // row 1 while a menu is shown; item in lastMouseRow
  MOUSE_MAIN_MENU = 0xFF,    // row 1 while the status line is shown
};

uint8_t pollMouse();
// Moves the cursor to ed.input.mouseTargetLine and the column of the last press.
void moveCursorToMouse();
void setUpMouse();

}  // namespace zolten
