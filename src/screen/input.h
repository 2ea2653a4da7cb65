// Keyboard and mouse as the editor reads them.
#pragma once
#include <cstdint>

bool keyPending();
void readKey();
void waitKeyOrTimeout(uint16_t ms);
void translateAltPunctuation();
void mouseShow();
void mouseHide();
uint8_t pollMouse();
void moveCursorToMouse();
void setUpMouse();
void ToggleMouse();

// Results of pollMouse (MouseEvent). A click on row 2 while a question is shown gives instead the
// attribute of the clicked cell as displayed.
constexpr uint8_t MOUSE_NONE = 0;            // no button held
constexpr uint8_t MOUSE_TEXT_CLICK = 1;      // text row, or header row of an unscrolled text
constexpr uint8_t MOUSE_HEADER_CLICK = 2;    // header row while the text is scrolled
constexpr uint8_t MOUSE_DONE = 3;            // a drag, right click, repeated or two-button press
constexpr uint8_t MOUSE_TOP_CORNER = 4;      // held in the top right corner
constexpr uint8_t MOUSE_BOTTOM_CORNER = 5;   // held in the bottom right corner
constexpr uint8_t MOUSE_PAGE_UP = 0xFC;      // row 2, columns 1 to 40
constexpr uint8_t MOUSE_PAGE_DOWN = 0xFD;    // row 2, columns 41 and above
constexpr uint8_t MOUSE_MENU_ITEM = 0xFE;    // row 1 while a menu is shown; item in lastMouseRow
constexpr uint8_t MOUSE_MAIN_MENU = 0xFF;    // row 1 while the status line is shown
constexpr int16_t MOUSE_NO_CELL = 0xDE;      // lastMouseCol: the next press counts as new
