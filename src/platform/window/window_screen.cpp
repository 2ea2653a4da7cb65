#include "platform/window/window_screen.h"

#include "platform/window/vga_font.h"

namespace window {
namespace {

constexpr uint32_t PALETTE[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr uint8_t SHAPE_HIDDEN = 0x20;  // bit 5 of the start line hides the cursor
constexpr int BIOS_SHAPE_LINES = 8;

void paintCell(uint16_t cell, const Phase& phase, uint32_t* at, int pitch) {
  const uint8_t ch = static_cast<uint8_t>(cell & 0xFF), attr = static_cast<uint8_t>(cell >> 8);
  const bool blinks = !phase.brightBackground && (attr & 0x80);
  const uint32_t bg = PALETTE[phase.brightBackground ? attr >> 4 : (attr >> 4) & 7];
  const uint32_t fg = blinks && !phase.blinkShown ? bg : PALETTE[attr & 0x0F];
  const uint8_t* glyph = VGA_FONT[ch];
  for (int y = 0; y < CELL_HEIGHT; y++, at += pitch) {
    const uint8_t bits = glyph[y];
    for (int x = 0; x < CELL_WIDTH; x++) at[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
}

}  // namespace

uint32_t vgaColour(uint8_t index) { return PALETTE[index & 0x0F]; }

CursorRows cursorRows(uint8_t start, uint8_t end) {
  if (start & SHAPE_HIDDEN) return {1, 0};
  const int lines = CELL_HEIGHT / BIOS_SHAPE_LINES;
  const int first = (start & 0x1F) * lines, last = (end & 0x1F) * lines + lines - 1;
  if (first > last || first >= CELL_HEIGHT) return {1, 0};
  return {first, last < CELL_HEIGHT ? last : CELL_HEIGHT - 1};
}

void paintScreen(const terminal::ScreenSource& s, const Phase& phase, Picture& picture) {
  picture.width = s.cols * CELL_WIDTH;
  picture.height = s.rows * CELL_HEIGHT;
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  const int pitch = picture.width;
  for (int row = 0; row < s.rows; row++) {
    uint32_t* line = picture.pixels.data() + size_t(row) * CELL_HEIGHT * size_t(pitch);
    for (int col = 0; col < s.cols; col++) paintCell(s.cells[row * s.stride + col], phase, line + col * CELL_WIDTH, pitch);
  }
  const bool onScreen = s.cursorRow >= 0 && s.cursorRow < s.rows && s.cursorCol >= 0 && s.cursorCol < s.cols;
  if (!s.cursorVisible || !onScreen || !phase.cursorShown) return;
  const CursorRows rows = cursorRows(s.shapeStart, s.shapeEnd);
  const uint32_t colour = PALETTE[(s.cells[s.cursorRow * s.stride + s.cursorCol] >> 8) & 0x0F];
  uint32_t* cell = picture.pixels.data() + size_t(s.cursorRow) * CELL_HEIGHT * size_t(pitch) + size_t(s.cursorCol) * CELL_WIDTH;
  for (int y = rows.first; y <= rows.last; y++)
    for (int x = 0; x < CELL_WIDTH; x++) cell[size_t(y) * size_t(pitch) + size_t(x)] = colour;
}

bool anythingBlinks(const terminal::ScreenSource& s, const Phase& phase) {
  if (s.cursorVisible && cursorRows(s.shapeStart, s.shapeEnd).first <= cursorRows(s.shapeStart, s.shapeEnd).last)
    return true;
  if (phase.brightBackground) return false;
  for (int row = 0; row < s.rows; row++)
    for (int col = 0; col < s.cols; col++)
      if (s.cells[row * s.stride + col] & 0x8000) return true;
  return false;
}

}  // namespace window
