/*
 * Turns character cells into pixels in a buffer the caller owns, keeping no state between calls.
 * cursorRows converts a cursor shape into font rows, which paintCell takes inside CellLook and
 * draws in the same pass as the glyph. anythingBlinks applies the same cursor and blink tests to a
 * whole screen.
 */
#include "platform/window/window_screen.h"

#include <cstring>

#include "platform/window/vga_font.h"

namespace window {
namespace {

constexpr uint32_t PALETTE[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr uint8_t SHAPE_HIDDEN = 0x20;  // bit 5 of the start line hides the cursor
constexpr int BIOS_SHAPE_LINES = 8;

}  // namespace

uint32_t vgaColour(uint8_t index) { return PALETTE[index & 0x0F]; }

CursorRows cursorRows(uint8_t start, uint8_t end) {
  if (start & SHAPE_HIDDEN) return NO_CURSOR;
  const int lines = CELL_HEIGHT / BIOS_SHAPE_LINES;
  // Each BIOS line covers two font rows, so shape 6 to 7 gives rows 12 to 15.
  const int first = (start & 0x1F) * lines, last = (end & 0x1F) * lines + lines - 1;
  if (first > last || first >= CELL_HEIGHT) return NO_CURSOR;
  // An end below the cell is cut to row 15, while a start below it has already given no cursor.
  return {first, last < CELL_HEIGHT ? last : CELL_HEIGHT - 1};
}

void paintCell(uint16_t cell, const CellLook& look, const uint32_t palette[16], int scale, uint32_t* at, int pitch) {
  const uint8_t ch = static_cast<uint8_t>(cell & 0xFF), attr = static_cast<uint8_t>(cell >> 8);
  const uint32_t bg = palette[look.brightBackground ? attr >> 4 : (attr >> 4) & 7];
  // In the hidden phase the glyph is painted in the background colour; the cursor takes its colour
  // separately, so it still shows over a hidden character.
  const uint32_t fg = cellBlinks(cell, look.brightBackground) && !look.blinkShown ? bg : palette[attr & 0x0F];
  const uint32_t cursorColour = palette[attr & 0x0F];
  const uint8_t* glyph = VGA_FONT[ch];
  const size_t lineBytes = size_t(CELL_WIDTH) * size_t(scale) * sizeof(uint32_t);
  for (int y = 0; y < CELL_HEIGHT; y++) {
    const bool cursorLine = y >= look.cursor.first && y <= look.cursor.last;
    const unsigned bits = cursorLine ? 0xFFu : glyph[y];
    // Without a branch for each pixel: the foreground where the glyph's bit is set.
    const uint32_t flip = (cursorLine ? cursorColour : fg) ^ bg;
    uint32_t* line = at + size_t(y) * size_t(scale) * size_t(pitch);
    uint32_t* p = line;
    for (int x = 0; x < CELL_WIDTH; x++) {
      // Bit 7 is the leftmost pixel. A set bit makes the mask all ones, and bg ^ (fg ^ bg) is fg;
      // a clear bit leaves bg.
      const uint32_t colour = bg ^ (flip & (0u - ((bits >> (CELL_WIDTH - 1 - x)) & 1u)));
      for (int s = 0; s < scale; s++) *p++ = colour;
    }
    // The other lines of a scaled font line are copies of the first.
    for (int s = 1; s < scale; s++) std::memcpy(line + size_t(s) * size_t(pitch), line, lineBytes);
  }
}

bool anythingBlinks(const terminal::ScreenSource& s, bool brightBackground) {
  if (s.cursorVisible && !cursorRows(s.shapeStart, s.shapeEnd).none()) return true;
  if (brightBackground) return false;
  for (int row = 0; row < s.rows; row++)
    for (int col = 0; col < s.cols; col++)
      if (cellBlinks(s.cells[row * s.stride + col], false)) return true;
  return false;
}

}  // namespace window
