// Direct output to text-mode video memory: the screen's geometry, its cells, the cursor and
// console writes.
#pragma once
#include <cstdint>

#include "core/linestr.h"

namespace zolten {

int screenCols();
int screenRows();
uint16_t* screenCell(int row, int col);  // 1-based
void placeCursor(int col, int row);
void writeAt(int col, int row, const LineStr& text);
void clearScreen();
// Fills columns 1 to screenCols of a row with one cell (character low byte, attribute high).
void fillRow(int row, uint16_t cell);

// The mouse pointer around direct screen writes: it is drawn into video memory, so every write
// hides it first and shows it again after.
void mouseShow();
void mouseHide();

}  // namespace zolten
