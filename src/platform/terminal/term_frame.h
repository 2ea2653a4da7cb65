// What the terminal shows: the displayed video page at the top left, the rest of a larger
// terminal blank in the border colour, and, on a terminal smaller than the screen, the part that fits with a notice
// on its last row.
#pragma once
#include <cstdint>

#include "term_render.h"

namespace terminal {

// The emulated adapter's state as the front-end reads it.
struct ScreenSource {
  const uint16_t* cells = nullptr;  // the displayed page
  int cols = 80, rows = 25, stride = 80;
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = false;
  uint8_t shapeStart = 6, shapeEnd = 7;
  uint8_t border = 0;  // the overscan colour: the rest of a larger terminal is shown in it
};

constexpr uint8_t NOTICE_ATTR = 0x4F;

Frame composeFrame(const ScreenSource& screen, int termCols, int termRows);

// The part of the screen that a terminal of that size shows, from the top left: all of it on a
// larger terminal (the rest is blank), what fits on a smaller one less its last row (the notice).
struct ShownArea {
  int cols, rows;
};
ShownArea shownArea(int screenCols, int screenRows, int termCols, int termRows);

// The cursor shape a pair of scan lines stands for: thin ones at the bottom are an underline.
CursorShape shapeOf(uint8_t start, uint8_t end);

}  // namespace terminal
