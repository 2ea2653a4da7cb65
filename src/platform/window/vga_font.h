// The window's font: one 8x16 glyph per code page 866 cell, a row a byte, the leftmost pixel in
// the top bit. Generated at build time from a console font of console-setup-linux (see
// data/vgafont.cpp and CMakeLists.txt).
#pragma once
#include <cstdint>

namespace window {

constexpr int VGA_FONT_WIDTH = 8, VGA_FONT_HEIGHT = 16;
extern const uint8_t VGA_FONT[256][VGA_FONT_HEIGHT];

}  // namespace window
