// The line renderer: one stored line, with its colour codes, comments and block marking, into the
// cells of one screen row. It works on a copy of the line; the text is never changed.
#include "screen/drawline.h"

#include <algorithm>
#include <cstdint>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/output.h"
#include "core/state.h"
#include "screen/held_drawing.h"

namespace zolten {

namespace {

constexpr uint16_t BLANK_CELL = 0x0720;
constexpr int NO_STOP = -1;  // restyleRun without a stop character
constexpr uint8_t LINE_COLOR_TAB = 9;

uint8_t attrOf(uint16_t cell) { return static_cast<uint8_t>(cell >> 8); }
uint8_t charOf(uint16_t cell) { return static_cast<uint8_t>(cell); }
uint16_t makeCell(uint8_t attr, uint8_t ch) { return static_cast<uint16_t>(attr << 8 | ch); }

// Colour 1 cannot be chosen (13, carriage return, cannot be stored in a line), so a stored 1
// stands for light magenta.
uint8_t storedColor(int value) {
  uint8_t attr = static_cast<uint8_t>(value);
  return attr == 1 ? 0x0D : attr;
}

// The cell that shows a control character that is not part of a colour mark.
uint16_t controlSymbol(uint8_t ch) {
  switch (ch) {
    case 0: return makeCell(0xA0, 0xDB);
    case 1: return makeCell(0x09, 0x02);
    case 2: return makeCell(0x02, 0x02);
    case 7: return makeCell(0x89, 0xDB);
    case 8: return makeCell(0xB0, 0xDB);
    case 16: return makeCell(0xC0, 0xDB);
    case 23: return makeCell(0xD0, 0xDB);
    case 24: return makeCell(0xE0, 0xDB);
    case 31: return makeCell(0x0D, 0x1F);
    default: break;
  }
  if ((ch >= 17 && ch <= 22) || (ch >= 25 && ch <= 30))
    return makeCell(static_cast<uint8_t>((ch % 8) * 15 + 7), ch);
  return makeCell(ch, ch);  // 3-6 and 9-15 show as themselves in their own colour
}

bool isMarkIntroducer(uint8_t ch) { return ch == 0 || ch == 1 || ch == 2 || ch == 31; }

struct ColorMark {
  uint8_t introducer = 0;
  int length = 0;  // 2 or 3
  uint8_t attr = 0;
};

// Whether position p of s starts a colour mark. A value that happens to be 0, 1, 2 or 31 directly
// after an introducer is never an introducer itself.
bool colorMarkAt(const LineStr& s, int p, ColorMark& mark) {
  const uint8_t intro = s.at(p);
  if (!isMarkIntroducer(intro)) return false;
  if (p > 1 && isMarkIntroducer(s.at(p - 1))) return false;
  const uint8_t fg = s.at(p + 1);
  if (fg >= 32) return false;
  const uint8_t next = s.at(p + 2);
  if (intro != 2 && fg == 0 && next == 0) return false;
  mark.introducer = intro;
  if (next < 32) {
    mark.length = 3;
    mark.attr = storedColor((next * 16 + fg) & 0xFF);
  } else {
    mark.length = 2;
    mark.attr = storedColor(fg);
  }
  return true;
}

// A line colour mark at the end of the line (optional background, foreground, TAB, then only
// blanks) sets the base colour of the whole row; its characters are shown as blanks.
uint8_t takeLineColor(LineStr& s, uint8_t base) {
  if (s.length() < 2) return base;
  int p = s.length();
  while (p >= 2) {
    const uint8_t ch = s[p];
    if (ch == ' ') {
      p--;
      continue;
    }
    if (ch != LINE_COLOR_TAB) break;
    const uint8_t fg = s[p - 1];
    if (fg >= 16) {
      p -= 2;
      continue;
    }
    s[p] = ' ';
    s[p - 1] = ' ';
    if (p - 1 == 1) return storedColor(fg);
    const uint8_t bg = s[p - 2];
    if (bg < 16) {
      s[p - 2] = ' ';
      base = storedColor(bg * 16 + fg);
    } else {
      base = storedColor(fg);
    }
    p -= 3;
  }
  return base;
}

// TABs shown expanded: each becomes blanks up to the next 8-column stop.
LineStr expandTabs(const LineStr& s) {
  LineStr out;
  for (int p = 1; p <= s.length() && out.length() < 255; p++) {
    if (s[p] == LINE_COLOR_TAB) {
      out.append(' ');
      while (out.length() % 8 != 0 && out.length() < 255) out.append(' ');
    } else {
      out.append(s[p]);
    }
  }
  return out;
}

// One screen row being painted. Only cells still in the base attribute take a new colour, so the
// nearest mark or comment opening to the left of a character decides its colour, and header,
// block and symbol cells keep their own.
struct Row {
  uint16_t* cells;
  int width;
  uint8_t baseAttr;

  uint16_t& cell(int x) { return cells[x - 1]; }

  void restyleRun(int from, int to, int stop, uint8_t attr) {
    if (to > width) to = width;
    for (int x = from < 1 ? 1 : from; x <= to; x++) {
      uint16_t& c = cell(x);
      if (stop == ' ' && charOf(c) == ' ') return;
      if (attrOf(c) == baseAttr) c = makeCell(attr, charOf(c));
      if (stop != NO_STOP && charOf(c) == stop) return;
    }
  }
};

struct LineView {
  LineStr s;
  int hOffset;
  int fileKind;  // 0 for line 0, which never has comment colouring
  int toEndColumn;  // last screen column that a "to the end of the text" mark colours
};

void paintVisible(Row& row, const LineView& line, int visible, uint16_t baseCell) {
  for (int p = line.hOffset + visible; p > line.hOffset; p--) {
    const int x = p - line.hOffset;
    const uint8_t ch = line.s[p];
    if (ch >= 32) {
      row.cell(x) = static_cast<uint16_t>(baseCell + ch);
      if (line.fileKind == 2 && ch == '{') row.restyleRun(x, row.width, '}', ed.commentColor);
      if (line.fileKind == 3 && ch == ';') row.restyleRun(x, row.width, NO_STOP, ed.commentColor);
      continue;
    }
    row.cell(x) = controlSymbol(ch);
    ColorMark mark;
    if (!colorMarkAt(line.s, p, mark)) continue;
    for (int k = 0; k < mark.length && x + k <= row.width; k++) row.cell(x + k) = 0x0720;
    switch (mark.introducer) {
      case 2: row.restyleRun(x + mark.length, row.width, ' ', mark.attr); break;
      case 1: {
        const int e = line.toEndColumn;
        row.restyleRun(e == row.width ? x : x + mark.length, e, NO_STOP, mark.attr);
        break;
      }
      default: row.restyleRun(x, row.width, NO_STOP, mark.attr); break;
    }
  }
}

// Marks and comment openings left of the window still colour the visible row from column 1.
void paintFromLeftOfWindow(Row& row, const LineView& line) {
  int blanks = 0;  // 2 per blank, plus 1 per comment closed before the window
  for (int p = line.hOffset; p >= 1; p--) {
    const uint8_t ch = line.s[p];
    if (ch == ' ') {
      blanks += 2;
      continue;
    }
    ColorMark mark;
    const bool isMark = colorMarkAt(line.s, p, mark);
    if (isMark && mark.introducer != 2) {
      if (mark.introducer == 1)
        row.restyleRun(1, line.toEndColumn, NO_STOP, mark.attr);
      else
        row.restyleRun(1, row.width, NO_STOP, mark.attr);
      continue;
    }
    if (isMark && blanks < 2) {
      row.restyleRun(1, row.width, ' ', mark.attr);
    } else if (line.fileKind == 2) {
      if (ch == '{' && blanks % 2 == 0) row.restyleRun(1, row.width, '}', ed.commentColor);
      else if (ch == '}' && blanks % 2 == 0) blanks++;
    } else if (line.fileKind == 3 && ch == ';') {
      row.restyleRun(1, row.width, NO_STOP, ed.commentColor);
    }
  }
}

void paintRectBlock(Row& row, int hOffset) {
  for (int t = ed.blocks.rectFirstCol; t <= ed.blocks.rectLastCol; t++) {
    const int x = t - hOffset;
    if (x < 1 || x > row.width) continue;
    uint16_t& c = row.cell(x);
    const uint8_t attr = attrOf(c) == row.baseAttr ? 0x70 : static_cast<uint8_t>(attrOf(c) + 0x70);
    c = makeCell(attr, charOf(c));
  }
}

}  // namespace

void drawLine(uint8_t hOffset, int16_t n, uint8_t row) {
  if (row < 1 || row > screenRows()) return;
  const int width = screenCols();
  LineView line;
  line.s = getLine(n);
  const uint8_t baseAttr = takeLineColor(line.s, 0x07);
  uint16_t baseCell = static_cast<uint16_t>(baseAttr << 8);
  if (n == 0) {
    hOffset = 0;
  } else {
    if (n <= ed.view.headerLineCount) baseCell = 0x1700;
    if (ed.blocks.lineFirst <= n && n <= ed.blocks.lineLast) baseCell = 0x7000;
  }
  if (ed.view.tabView == 1) line.s = expandTabs(line.s);
  line.hOffset = hOffset;
  line.fileKind = n > 0 ? ed.file.kind : 0;
  line.toEndColumn = std::min<int>(trimmedLength(line.s) + 1 - hOffset, width);

  int visible = std::min<int>(line.s.length() - hOffset, width);
  if (visible < 0) visible = 0;

  mouseHide();
  Row cells{screenCell(row, 1), width, baseAttr};
  // The blank rest of the row is laid first, so that a mark or comment running to the right
  // edge colours it as well.
  for (int x = visible + 1; x <= width; x++) cells.cell(x) = static_cast<uint16_t>(baseCell + ' ');
  paintVisible(cells, line, visible, baseCell);
  if (hOffset > 0) paintFromLeftOfWindow(cells, line);
  if (n > 0 && ed.blocks.rectFirstLine <= n && n <= ed.blocks.rectLastLine) paintRectBlock(cells, hOffset);
  mouseShow();
}

void redrawTextArea() {
  int16_t firstLine;
  int row;
  if (ed.curLine <= ed.view.headerLineCount) {
    ed.topLine = ed.view.firstTextLine;
    firstLine = 1;
    row = 3;
  } else if (ed.topLine == ed.view.drawnTopLine) {
    firstLine = ed.curLine;
    row = ed.view.cursorRow;
  } else {
    firstLine = ed.topLine;
    row = ed.view.firstTextRow;
  }
  ed.view.drawnTopLine = ed.topLine;
  if (textDrawingHeld()) return;
  const int rows = screenRows();
  int lastLine = ed.topLine + rows - ed.view.headerLineCount - 3;
  if (lastLine > ed.lineCount) lastLine = ed.lineCount;
  for (int n = firstLine; n <= lastLine && row <= rows; n++, row++)
    drawLine(ed.view.hScroll, static_cast<int16_t>(n), static_cast<uint8_t>(row));
  for (; row <= rows; row++) fillRow(row, BLANK_CELL);
}

}  // namespace zolten
