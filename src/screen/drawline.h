// The line renderer and the redraw of the text rows.
#pragma once
#include <cstdint>

namespace zolten {

// Draws line n, scrolled hOffset columns, into screen row `row`.
void drawLine(uint8_t hOffset, int16_t n, uint8_t row);
// Redraws the text rows: from the current line down when the window did not move, else all.
void redrawTextArea();

}  // namespace zolten
