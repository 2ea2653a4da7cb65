// Direct output to text-mode video memory, the line renderer and the message line.
#pragma once
#include <cstdint>

#include "core/linestr.h"

int screenCols();
int screenRows();
uint16_t* screenCell(int row, int col);  // 1-based
void placeCursor(int col, int row);
void writeAt(int col, int row, const LineStr& text);
void clearScreen();
// Fills columns 1 to screenCols of a row with one cell (character low byte, attribute high).
void fillRow(int row, uint16_t cell);
void drawLine(uint8_t hOffset, int16_t n, uint8_t row);
void redrawTextArea();
void clearMessageLine();
void showMessage(const LineStr& text, uint8_t wait);
void showMessage(std::string_view cp866Text, uint8_t wait = 0);
constexpr int ERROR_SHOW_MS = 2000;
