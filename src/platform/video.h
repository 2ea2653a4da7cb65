// The video adapter: text-mode memory at B800:0000 with up to 4 display pages, the modes the
// display can show, cursor position and shape, scrolling and the console output of DOS.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace pc::video {

constexpr uint32_t VIDEO_MEMORY_SIZE = 0x10000;  // B800:0000 to B800:FFFF
constexpr int MAX_PAGES = 4;

struct Mode {
  uint8_t number;
  uint8_t cols;
  uint8_t rows;
};

std::span<const Mode> knownModes();   // every text mode the adapter knows
const Mode* findMode(uint8_t number);  // the known mode of that number, null for none
bool modeOffered(uint8_t mode);       // known and fits the display
// INT 10h 00h. Only an offered mode is set (a mode that is not offered changes nothing);
// the screen is cleared, page 0 shown, geometry written to the BIOS data area.
void setMode(uint8_t mode);
uint8_t currentMode();
int columns();                        // from the BIOS data area
int rows();
int rowStride();                      // cells between rows: 80, 100 or 132 for any other width

uint8_t* memory();                    // B800:0000, VIDEO_MEMORY_SIZE bytes
uint16_t* pageCells(int page);        // the cells of one page (char low byte, attribute high)
uint32_t pageBytes();                 // size of one page in the current mode
void selectPage(int page);            // INT 10h 05h
int activePage();

void setCursorPos(int page, int row0, int col0);   // INT 10h 02h, 0-based
void getCursorPos(int page, int& row0, int& col0);
void setCursorShape(uint8_t start, uint8_t end);   // INT 10h 01h
void getCursorShape(uint8_t& start, uint8_t& end);
bool cursorVisible();                              // on the shown page and within the screen

// INT 10h 06h on the active page: scroll the window up by lines (0 clears it), filling with attr.
void scrollUp(int lines, int top0, int left0, int bottom0, int right0, uint8_t attr);
void scrollDown(int lines, int top0, int left0, int bottom0, int right0, uint8_t attr);
void setBorder(uint8_t color);
uint8_t border();

// DOS console output: writes the character at the cursor of the active page keeping the cell's
// attribute, and advances the cursor; 7 rings the bell and takes no cell; 13 and 10 move the cursor.
void writeConsole(uint8_t ch);

// Front-end side: the largest screen the display can show; modes that do not fit are not offered,
// and a current mode that no longer fits falls back to mode 03h.
void setDisplayLimit(int cols, int rows);
int displayCols();
int displayRows();

// A screen size in cells.
struct Room {
  int cols;
  int rows;
  bool operator==(const Room&) const = default;
};
// Front-end side: the user has given the display room for a screen of this many cells (a window
// resized by hand). Only the latest is kept. It sets no mode: the editor keeps its own place in
// its list of modes, and takes the room where it waits for a key with nothing before it
// (takeRequestedRoom), choosing the largest mode that fits there.
void requestRoom(int cols, int rows);
// Editor side: the room asked for since the last call, once; none when nothing was asked.
std::optional<Room> takeRequestedRoom();

}  // namespace pc::video
