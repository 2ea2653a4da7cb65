// The video page as the terminal shows it: at the top left, blank around it, the part that
// fits and a notice on a smaller terminal, the cursor only where it can be seen.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/terminal/term_frame.h"
#include "platform/terminal/term_render.h"

using namespace terminal;

namespace {

struct Page {
  // 132-cell row stride, as the adapter uses for a 90-column mode
  int cols, rows, stride;
  std::vector<uint16_t> cells;
  Page(int c, int r, int s) : cols(c), rows(r), stride(s), cells(size_t(s) * r) {
    for (int row = 0; row < r; row++)
      for (int col = 0; col < c; col++) cells[size_t(row) * s + col] = static_cast<uint16_t>(0x1E00 | ('A' + row % 26));
  }
  ScreenSource source(int curRow, int curCol) const {
    ScreenSource s;
    s.cells = cells.data();
    s.cols = cols;
    s.rows = rows;
    s.stride = stride;
    s.cursorRow = curRow;
    s.cursorCol = curCol;
    s.cursorVisible = true;
    s.shapeStart = 4;
    s.shapeEnd = 7;
    return s;
  }
};

TEST(TerminalFrame, LargerTerminalShowsThePageTopLeftAndBlankAround) {
  Page page(90, 30, 132);
  Frame f = composeFrame(page.source(29, 89), 100, 40);
  EXPECT_EQ(f.at(0, 0), 0x1E41);
  EXPECT_EQ(f.at(29, 89), 0x1E00 | 'D');
  EXPECT_EQ(f.at(0, 90), 0x0720);   // not the next cells of the 132-cell row
  EXPECT_EQ(f.at(30, 0), 0x0720);
  EXPECT_TRUE(f.cursorVisible);
  EXPECT_EQ(f.cursorShape, CursorShape::BLOCK);
}

// The frame commands set the border colour: the rest of a larger terminal shows it.
TEST(TerminalFrame, TheBorderColourFillsTheRestOfALargerTerminal) {
  Page page(80, 25, 80);
  ScreenSource source = page.source(0, 0);
  source.border = 1;
  Frame f = composeFrame(source, 100, 30);
  EXPECT_EQ(f.at(0, 0), 0x1E41);
  EXPECT_EQ(f.at(0, 80), 0x1720);
  EXPECT_EQ(f.at(25, 0), 0x1720);
  EXPECT_EQ(f.at(29, 99), 0x1720);
  Frame exact = composeFrame(source, 80, 25);
  EXPECT_EQ(exact.at(24, 79), 0x1E00 | 'Y');
}

TEST(TerminalFrame, SmallerTerminalShowsWhatFitsAndANoticeOnItsLastRow) {
  Page page(80, 25, 80);
  Frame f = composeFrame(page.source(3, 5), 40, 10);
  EXPECT_EQ(f.cols, 40);
  EXPECT_EQ(f.rows, 10);
  EXPECT_EQ(f.at(8, 39), 0x1E00 | 'I');
  std::string notice;
  for (int c = 0; c < 40; c++) {
    EXPECT_EQ(f.at(9, c) >> 8, NOTICE_ATTR);
    notice += static_cast<char>(f.at(9, c) & 0xFF);
  }
  EXPECT_EQ(pc::cp866::toUtf8(notice).rfind("Окно 40x10 меньше экрана 80x25", 0), 0u);
  EXPECT_TRUE(f.cursorVisible);

  // A cursor on the notice row or beyond the right edge is not shown.
  EXPECT_FALSE(composeFrame(page.source(9, 5), 40, 10).cursorVisible);
  EXPECT_FALSE(composeFrame(page.source(3, 45), 40, 10).cursorVisible);
  // Nothing breaks on a terminal of one row.
  Frame tiny = composeFrame(page.source(0, 0), 1, 1);
  EXPECT_EQ(tiny.at(0, 0) >> 8, NOTICE_ATTR);
  EXPECT_FALSE(tiny.cursorVisible);
}

// On a smaller terminal the part shown follows the cursor, moving only as far as it must.
TEST(TerminalFrame, SmallerTerminalFollowsTheCursor) {
  Page page(80, 25, 80);
  ViewOrigin origin;
  struct Step {
    const char* what;
    int row, col;  // the cursor, 0-based
    ViewOrigin origin;
  } steps[] = {
      {"in view: nothing moves", 3, 5, {0, 0}},
      {"beyond the right and the lower edge", 20, 60, {21, 12}},
      {"back inside the shown part", 15, 30, {21, 12}},
      {"one row above it", 11, 30, {21, 11}},
      {"one column left of it", 11, 20, {20, 11}},
      {"the top left cell", 0, 0, {0, 0}},
      {"the bottom right cell", 24, 79, {40, 16}},
  };
  for (const Step& st : steps) {
    ScreenSource s = page.source(st.row, st.col);
    followCursor(origin, s, 40, 10);
    EXPECT_EQ(origin, st.origin) << st.what;
    Frame f = composeFrame(s, 40, 10, origin);
    EXPECT_TRUE(f.cursorVisible) << st.what;
    EXPECT_EQ(f.cursorRow, st.row - origin.row) << st.what;
    EXPECT_EQ(f.cursorCol, st.col - origin.col) << st.what;
    EXPECT_EQ(f.at(0, 0), 0x1E00 | ('A' + origin.row % 26)) << st.what;
    EXPECT_EQ(f.at(9, 0) >> 8, NOTICE_ATTR) << st.what;
  }
  // A hidden cursor moves nothing; one parked off the screen while a message or question waits
  // brings the top left into view; a terminal large enough shows the screen from 0, 0.
  ScreenSource hidden = page.source(0, 0);
  hidden.shapeStart = 0x20;
  followCursor(origin, hidden, 40, 10);
  EXPECT_EQ(origin, (ViewOrigin{40, 16}));
  for (ScreenSource parked : {page.source(132, 59), page.source(0, 80)}) {
    parked.cursorVisible = false;  // as the adapter reports a cursor off the screen
    origin = {40, 16};
    followCursor(origin, parked, 40, 10);
    EXPECT_EQ(origin, (ViewOrigin{0, 0}));
  }
  origin = {40, 16};
  followCursor(origin, page.source(24, 79), 80, 25);
  EXPECT_EQ(origin, (ViewOrigin{0, 0}));
}

TEST(TerminalFrame, PendingPrefixMarkIsDrawnOverTheMessageLineOnly) {
  Page page(80, 25, 80);
  ScreenSource s = page.source(5, 5);
  Frame f = composeFrame(s, 80, 25);
  markPendingPrefix(f, " F12 ", s, {});
  std::string mark;
  for (int c = 75; c < 80; c++) {
    EXPECT_EQ(f.at(1, c) >> 8, PREFIX_MARK_ATTR);
    mark += static_cast<char>(f.at(1, c) & 0xFF);
  }
  EXPECT_EQ(mark, " F12 ");
  EXPECT_EQ(f.at(1, 74), 0x1E00 | 'B');
  EXPECT_EQ(page.cells[80 + 79], 0x1E00 | 'B') << "the screen itself is not touched";
  // With the message line out of view the mark goes to the top row shown, at its right end.
  ViewOrigin origin{10, 5};
  Frame small = composeFrame(s, 40, 10, origin);
  markPendingPrefix(small, " F11 ", s, origin);
  EXPECT_EQ(small.at(0, 39), PREFIX_MARK_ATTR << 8 | ' ');
  EXPECT_EQ(small.at(0, 36), PREFIX_MARK_ATTR << 8 | 'F');
  EXPECT_EQ(small.at(0, 34), 0x1E00 | 'F');
}

TEST(TerminalFrame, CursorShapesAndTheHiddenShape) {
  struct Case {
    uint8_t start, end;
    CursorShape shape;
  };
  for (Case c : {Case{4, 7, CursorShape::BLOCK}, Case{6, 7, CursorShape::UNDERLINE}, Case{0, 7, CursorShape::BLOCK},
                 Case{7, 7, CursorShape::UNDERLINE}})
    EXPECT_EQ(shapeOf(c.start, c.end), c.shape) << int(c.start) << "-" << int(c.end);
  Page page(80, 25, 80);
  ScreenSource s = page.source(1, 1);
  s.shapeStart = 0x20;  // the BIOS's "no cursor" shape
  EXPECT_FALSE(composeFrame(s, 80, 25).cursorVisible);
}

}  // namespace
