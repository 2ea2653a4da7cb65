// The PC's text screen as pixels: each cell's glyph from the code page 866 font in its two VGA
// colours, the blinking cells and the cursor in their phase. No window system here: the
// front-end copies the picture to its window, scaled.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/terminal/term_frame.h"

namespace window {

constexpr int CELL_WIDTH = 8, CELL_HEIGHT = 16;

// The 16 colours of the VGA's text modes as 0xRRGGBB.
uint32_t vgaColour(uint8_t index);

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

struct Phase {
  bool blinkShown = true;   // blinking characters show their foreground now
  bool cursorShown = true;  // the blinking cursor is on now
  bool brightBackground = false;  // attribute bit 7 is a bright background, not blinking
};

// Paints the screen into the picture, resizing it to the screen (cols x 8, rows x 16 pixels).
void paintScreen(const terminal::ScreenSource& screen, const Phase& phase, Picture& picture);

// Whether anything on the screen blinks: a cell with attribute bit 7 (unless it is a bright
// background) or the cursor. Without it the window needs no timer.
bool anythingBlinks(const terminal::ScreenSource& screen, const Phase& phase);

// The pixel rows the cursor covers for its scan lines (the BIOS's eight-line shapes, drawn on
// the sixteen lines of the font). first > last: no cursor.
struct CursorRows {
  int first, last;
};
CursorRows cursorRows(uint8_t start, uint8_t end);

}  // namespace window
