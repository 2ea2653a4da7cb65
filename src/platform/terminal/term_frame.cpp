/*
 * Builds the grid of character and attribute cells that the terminal is to show from a description
 * of the emulated screen. currentScreen fills in that description, followCursor adjusts the
 * caller's view origin, and composeFrame copies the visible part into a new Frame.
 * markPendingPrefix writes over cells of that Frame, so it has to come after composeFrame. They
 * agree on which part is visible only when given the same screen, terminal size and origin.
 */
#include "platform/terminal/term_frame.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/video.h"

namespace terminal {

CursorShape shapeOf(uint8_t start, uint8_t end) {
  // Only the thickness counts: 6 to 7 gives an underline, 0 to 7 a block, and a reversed pair such
  // as 7 to 6 is a block too.
  return start <= end && end - start < 2 ? CursorShape::UNDERLINE : CursorShape::BLOCK;
}

ShownArea shownArea(int screenCols, int screenRows, int termCols, int termRows) {
  termCols = std::max(termCols, 1);
  termRows = std::max(termRows, 1);
  const bool tooSmall = termCols < screenCols || termRows < screenRows;
  // Being too small in either direction costs a row: of an 80x25 screen, a 60x20 terminal shows
  // 60x19, and a terminal one row high shows no rows at all.
  return {std::min(screenCols, termCols), std::min(screenRows, tooSmall ? termRows - 1 : termRows)};
}

Frame composeFrame(const ScreenSource& screen, int termCols, int termRows, ViewOrigin origin) {
  termCols = std::max(termCols, 1);
  termRows = std::max(termRows, 1);
  // The rest of a larger terminal stands for the border round the PC's picture.
  Frame f(termCols, termRows, static_cast<uint16_t>((screen.border & 0x0F) << 12 | 0x0720));
  const bool tooSmall = termCols < screen.cols || termRows < screen.rows;
  // The notice takes the last row of a terminal that cannot show the whole screen.
  const auto [shownCols, shownRows] = shownArea(screen.cols, screen.rows, termCols, termRows);
  // The shown area never exceeds the screen, so the upper bounds hold and the copy below stays
  // inside the page whatever origin was passed.
  origin.col = std::clamp(origin.col, 0, screen.cols - shownCols);
  origin.row = std::clamp(origin.row, 0, screen.rows - shownRows);
  for (int r = 0; r < shownRows; r++)
    std::copy_n(screen.cells + size_t(r + origin.row) * screen.stride + origin.col, shownCols,
                f.cells.begin() + size_t(r) * termCols);

  if (tooSmall) {
    std::string text = "Окно " + std::to_string(termCols) + "x" + std::to_string(termRows) + " меньше экрана " +
                       std::to_string(screen.cols) + "x" + std::to_string(screen.rows);
    // Code page 866 has one byte per character, so the index below is also the column; in UTF-8
    // each Cyrillic letter takes two bytes.
    std::string cp = pc::cp866::fromUtf8(text);
    for (int c = 0; c < termCols; c++)
      f.at(termRows - 1, c) = static_cast<uint16_t>(NOTICE_ATTR << 8 | (c < int(cp.size()) ? uint8_t(cp[c]) : ' '));
  }

  const bool shapeHidden = screen.shapeStart & 0x20;
  f.cursorRow = screen.cursorRow - origin.row;
  f.cursorCol = screen.cursorCol - origin.col;
  // shownRows leaves out the notice row, so the cursor is never shown on the notice.
  f.cursorVisible = screen.cursorVisible && !shapeHidden && f.cursorRow >= 0 && f.cursorRow < shownRows &&
                    f.cursorCol >= 0 && f.cursorCol < shownCols;
  f.cursorShape = shapeOf(screen.shapeStart, screen.shapeEnd);
  return f;
}

void followCursor(ViewOrigin& origin, const ScreenSource& screen, int termCols, int termRows) {
  const auto [shownCols, shownRows] = shownArea(screen.cols, screen.rows, termCols, termRows);
  const bool onScreen = screen.cursorRow >= 0 && screen.cursorRow < screen.rows && screen.cursorCol >= 0 &&
                        screen.cursorCol < screen.cols;
  const bool shapeShown = !(screen.shapeStart & 0x20);
  const bool cursorShown = screen.cursorVisible && shapeShown && onScreen;
  // The editor parks the cursor off the screen (the adapter then shows none) while a message or
  // a question on the top rows waits: the top left comes into view for it.
  const bool parked = shapeShown && !onScreen;
  if (parked) origin = {};
  if (cursorShown && shownCols > 0 && shownRows > 0) {
    if (screen.cursorCol < origin.col) origin.col = screen.cursorCol;
    // With 60 columns shown and the cursor in column 70, the origin becomes 11, which puts the
    // cursor in the last shown column, 59.
    if (screen.cursorCol >= origin.col + shownCols) origin.col = screen.cursorCol - shownCols + 1;
    if (screen.cursorRow < origin.row) origin.row = screen.cursorRow;
    if (screen.cursorRow >= origin.row + shownRows) origin.row = screen.cursorRow - shownRows + 1;
  }
  // Done even for a hidden cursor, so an origin left from a smaller terminal returns to 0 once the
  // whole screen fits.
  origin.col = std::clamp(origin.col, 0, std::max(screen.cols - shownCols, 0));
  origin.row = std::clamp(origin.row, 0, std::max(screen.rows - shownRows, 0));
}

void markPendingPrefix(Frame& frame, const std::string& cp866Mark, const ScreenSource& screen, ViewOrigin origin) {
  constexpr int MESSAGE_ROW = 1;
  const auto [shownCols, shownRows] = shownArea(screen.cols, screen.rows, frame.cols, frame.rows);
  if (cp866Mark.empty() || shownRows <= 0) return;
  // With origin.row 0 the mark goes to row 1; with origin.row 6 the result, -5, is raised to 0.
  const int row = std::clamp(MESSAGE_ROW - origin.row, 0, shownRows - 1);
  const int length = std::min<int>(static_cast<int>(cp866Mark.size()), shownCols);
  for (int i = 0; i < length; i++)
    frame.at(row, shownCols - length + i) = static_cast<uint16_t>(PREFIX_MARK_ATTR << 8 | uint8_t(cp866Mark[i]));
}

ScreenSource currentScreen() {
  ScreenSource s;
  // The page number is read once, so that the cells and the cursor position belong to the same
  // page.
  const int page = pc::video::activePage();
  s.cells = pc::video::pageCells(page);
  s.cols = pc::video::columns();
  s.rows = pc::video::rows();
  s.stride = pc::video::rowStride();
  pc::video::getCursorPos(page, s.cursorRow, s.cursorCol);
  s.cursorVisible = pc::video::cursorVisible();
  pc::video::getCursorShape(s.shapeStart, s.shapeEnd);
  s.border = pc::video::border();
  return s;
}

}  // namespace terminal
