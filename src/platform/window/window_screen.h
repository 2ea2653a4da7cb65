// The PC's text screen as pixels: each cell's glyph from the code page 866 font in its two VGA
// colours, scaled by a whole number, the blinking cells and the cursor in their phase. No window
// system here: the front-end paints the cells that changed straight into its window's pixels.
#pragma once
#include <cstdint>

#include "platform/terminal/term_frame.h"

namespace window {

constexpr int CELL_WIDTH = 8, CELL_HEIGHT = 16;

// The 16 colours of the VGA's text modes as 0xRRGGBB.
uint32_t vgaColour(uint8_t index);

// The pixel rows the cursor covers for its scan lines (the BIOS's eight-line shapes, drawn on
// the sixteen lines of the font). first > last: no cursor.
struct CursorRows {
  int first, last;
  bool none() const { return first > last; }
  bool operator==(const CursorRows&) const = default;
};
CursorRows cursorRows(uint8_t start, uint8_t end);
constexpr CursorRows NO_CURSOR{1, 0};

// How a cell looks beyond its character and attribute.
struct CellLook {
  bool blinkShown = true;         // blinking characters show their foreground now
  bool brightBackground = false;  // attribute bit 7 is a bright background, not blinking
  CursorRows cursor = NO_CURSOR;  // the cursor's rows over this cell, in its foreground colour
};

// Paints one cell at `at` (a pixel row of `pitch` pixels a line), each font pixel scale x scale,
// with the 16 colours as the pixels store them.
void paintCell(uint16_t cell, const CellLook& look, const uint32_t palette[16], int scale, uint32_t* at, int pitch);

// Whether a cell's pixels depend on the blink phase.
inline bool cellBlinks(uint16_t cell, bool brightBackground) { return !brightBackground && (cell & 0x8000); }

// Whether anything on the screen blinks: a cell with attribute bit 7 (unless it is a bright
// background) or a cursor that is shown. Without it the window needs no timer.
bool anythingBlinks(const terminal::ScreenSource& screen, bool brightBackground);

}  // namespace window
