// What the terminal shows: the displayed video page at the top left, the rest of a larger
// terminal blank in the border colour, and, on a terminal smaller than the screen, the part that fits with a notice
// on its last row.
#pragma once
#include <cstdint>
#include <string>

#include "platform/terminal/term_render.h"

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

// The emulated adapter's displayed page as it is now.
ScreenSource currentScreen();

constexpr uint8_t NOTICE_ATTR = 0x4F;
constexpr uint8_t PREFIX_MARK_ATTR = 0x70;  // black on grey

// The screen cell a smaller terminal shows at its top left (0-based). It follows the cursor.
struct ViewOrigin {
  int col = 0, row = 0;
  bool operator==(const ViewOrigin&) const = default;
};

// The part of the screen from origin, and the notice when the terminal is smaller than the screen.
Frame composeFrame(const ScreenSource& screen, int termCols, int termRows, ViewOrigin origin = {});

// Moves the origin just as far as needed for the cursor's cell to be shown, and keeps the shown
// part within the screen (at 0, 0 on a terminal large enough). A cursor parked off the screen
// (while a message or question waits) brings the top left into view; a hidden one moves nothing.
void followCursor(ViewOrigin& origin, const ScreenSource& screen, int termCols, int termRows);

// Writes the mark of a pending prefix key into the last cells of the frame's message line (the
// screen's row 2, or the top row shown when that row is out of view). The screen is not changed.
void markPendingPrefix(Frame& frame, const std::string& cp866Mark, const ScreenSource& screen, ViewOrigin origin);

// The part of the screen that a terminal of that size shows, from the top left: all of it on a
// larger terminal (the rest is blank), what fits on a smaller one less its last row (the notice).
struct ShownArea {
  int cols, rows;
};
ShownArea shownArea(int screenCols, int screenRows, int termCols, int termRows);

// The cursor shape a pair of scan lines stands for: thin ones at the bottom are an underline.
CursorShape shapeOf(uint8_t start, uint8_t end);

}  // namespace terminal
