#include "term_frame.h"

#include <algorithm>
#include <string>

#include "cp866.h"

namespace terminal {

CursorShape shapeOf(uint8_t start, uint8_t end) {
  return start <= end && end - start < 2 ? CursorShape::UNDERLINE : CursorShape::BLOCK;
}

ShownArea shownArea(int screenCols, int screenRows, int termCols, int termRows) {
  termCols = std::max(termCols, 1);
  termRows = std::max(termRows, 1);
  const bool tooSmall = termCols < screenCols || termRows < screenRows;
  return {std::min(screenCols, termCols), std::min(screenRows, tooSmall ? termRows - 1 : termRows)};
}

Frame composeFrame(const ScreenSource& screen, int termCols, int termRows) {
  termCols = std::max(termCols, 1);
  termRows = std::max(termRows, 1);
  // The rest of a larger terminal stands for the border round the PC's picture.
  Frame f(termCols, termRows, static_cast<uint16_t>((screen.border & 0x0F) << 12 | 0x0720));
  const bool tooSmall = termCols < screen.cols || termRows < screen.rows;
  // The notice takes the last row of a terminal that cannot show the whole screen.
  const auto [shownCols, shownRows] = shownArea(screen.cols, screen.rows, termCols, termRows);
  for (int r = 0; r < shownRows; r++)
    std::copy_n(screen.cells + size_t(r) * screen.stride, shownCols, f.cells.begin() + size_t(r) * termCols);

  if (tooSmall) {
    std::string text = "Окно " + std::to_string(termCols) + "x" + std::to_string(termRows) + " меньше экрана " +
                       std::to_string(screen.cols) + "x" + std::to_string(screen.rows);
    std::string cp = pc::cp866::fromUtf8(text);
    for (int c = 0; c < termCols; c++)
      f.at(termRows - 1, c) = static_cast<uint16_t>(NOTICE_ATTR << 8 | (c < int(cp.size()) ? uint8_t(cp[c]) : ' '));
  }

  const bool shapeHidden = screen.shapeStart & 0x20;
  f.cursorVisible = screen.cursorVisible && !shapeHidden && screen.cursorRow < shownRows && screen.cursorCol < shownCols;
  f.cursorRow = screen.cursorRow;
  f.cursorCol = screen.cursorCol;
  f.cursorShape = shapeOf(screen.shapeStart, screen.shapeEnd);
  return f;
}

}  // namespace terminal
