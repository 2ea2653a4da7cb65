/*
 * Keeps the marked block in ed.blocks, either a range of whole lines or a rectangle; a first line
 * of 0 means that kind is not marked. The rectangle commands hand corners to markRectCorner, which
 * starts a block or widens it but never shrinks it, so some of them drop the old block first. The
 * extend functions move one edge at a time, chosen by where the cursor stands, and can therefore
 * shrink a block too. Up and down leave the cursor to the caller, while right and left may move it
 * themselves.
 */
#include "text/marking.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "text/words.h"

namespace zolten {

namespace {

constexpr int MAX_COLUMN = 255;

int16_t bound(int v) { return static_cast<int16_t>(std::clamp(v, 0, 0x7FFF)); }

// The rectangle's columns stay within a line, so that its width is always below 256.
int16_t column(int c) { return static_cast<int16_t>(std::clamp(c, 1, MAX_COLUMN)); }

// Leaves the rectangle's bounds alone: a caller has to clear them itself, or both kinds would be
// marked at once.
void startLineBlock(int first, int last) {
  ed.blocks.lineFirst = bound(first);
  ed.blocks.lineLast = bound(last);
}

bool isControl(uint8_t ch) { return ch < ' '; }
bool isWordChar(uint8_t ch) { return ch > ' ' && !isWordDelimiter(ch); }

// Alt-V takes in the blank or delimiter after the word, Alt-Z only a delimiter.
void markWordAtCursor(bool withBlank) {
  // A rectangle already on this line is kept, so that marking another word widens it. A line block
  // has to go, since markRectCorner would grow it instead of starting a rectangle.
  if (!rectOnCurrentLineOnly()) unmarkBlock();
  if (withBlank) markRectCorner(ed.curCol);
  const LineStr s = getLine(ed.curLine);
  int c = ed.curCol;
  if (c > 1 && s.at(c - 1) != ' ') c = previousWordStart(s, scanWordRight(s, c, NEXT_WORD));
  markRectCorner(c);
  const int len = s.length();
  while (c < len && isControl(s[c]) && !isWordDelimiter(s[c])) c++;
  while (c < len && isWordChar(s[c])) c++;
  // The scan stops on the character after the word unless the line ends first. In "ab cd" from
  // column 1 it stops at 3: Alt-V marks 1 to 3, Alt-Z steps back and marks 1 to 2.
  if (isControl(s.at(c)) || (!withBlank && s.at(c) == ' ')) c--;
  markRectCorner(c);
  requestFullRedraw();
}

// A rectangle on the current line alone, from fromCol to one column past the line's text.
void markToLineEnd(int fromCol) {
  const int16_t kept = ed.curCol;
  // Without this the corners below would only widen an older block.
  unmarkBlock();
  markRectCorner(fromCol);
  const int t = trimmedLength(linePtr(ed.curLine));
  markRectCorner(t < ed.lineWidth ? t + 1 : t);
  ed.curCol = kept;
  requestFullRedraw();
}

}  // namespace

void reportNoBlock() {
  showMessage(cp("Нет помеченного блока!"), MESSAGE_ERROR);
  ed.failFlag = FAIL_REFUSED;
}

void removeBlockMarking() {
  // The last lines are cleared too, because extendBlockUp and extendBlockDown compare the cursor's
  // line with each edge without asking whether a block is marked.
  ed.blocks.lineFirst = ed.blocks.lineLast = 0;
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 0;
}

void unmarkBlock() {
  clearMessageLine();
  int began = 0;
  if (lineBlockMarked()) {
    began = ed.blocks.lineFirst;
    ed.blocks.lineFirst = ed.blocks.lineLast = 0;
  } else if (rectBlockMarked()) {
    began = ed.blocks.rectFirstLine;
    ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 0;
  }
  if (began > 0 && began < ed.curLine) requestFullRedraw();
}

bool lineBlockMarked() { return ed.blocks.lineFirst > 0; }
bool rectBlockMarked() { return ed.blocks.rectFirstLine > 0; }

bool rectOnCurrentLineOnly() {
  return rectBlockMarked() && ed.blocks.rectFirstLine == ed.curLine && ed.blocks.rectLastLine == ed.curLine;
}

void markLineBlock() {
  if (rectBlockMarked()) {
    startLineBlock(ed.blocks.rectFirstLine, ed.blocks.rectLastLine);
    ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 0;
  }
  if (lineBlockMarked()) {
    if (ed.curLine > ed.blocks.lineLast)
      ed.blocks.lineLast = ed.curLine;
    else if (ed.curLine < ed.blocks.lineFirst)
      ed.blocks.lineFirst = ed.curLine;
  } else {
    startLineBlock(ed.curLine, ed.curLine);
  }
  requestFullRedraw();
}

void markRectCorner(int col) {
  if (lineBlockMarked()) {
    markLineBlock();
    return;
  }
  // Only one column is taken off, and the result is then clamped: on an empty line column 1 gives
  // 0 and comes back as 1.
  const int16_t c = column(col > lineLength(ed.curLine) ? col - 1 : col);
  if (!rectBlockMarked()) {
    ed.blocks.rectFirstLine = ed.blocks.rectLastLine = ed.curLine;
    ed.blocks.rectFirstCol = ed.blocks.rectLastCol = c;
  } else {
    if (ed.curLine > ed.blocks.rectLastLine)
      ed.blocks.rectLastLine = ed.curLine;
    else if (ed.curLine < ed.blocks.rectFirstLine)
      ed.blocks.rectFirstLine = ed.curLine;
    if (c > ed.blocks.rectLastCol)
      ed.blocks.rectLastCol = c;
    else if (c < ed.blocks.rectFirstCol)
      ed.blocks.rectFirstCol = c;
  }
  requestFullRedraw();
}

// The edge the cursor stands on moves first, so that up and down stretch and shrink the block
// like a rubber band anchored at its other edge.
void extendBlockUp() {
  const int16_t n = ed.curLine;
  if (n == ed.blocks.rectFirstLine) {
    ed.blocks.rectFirstLine--;
  } else if (n == ed.blocks.rectLastLine) {
    ed.blocks.rectLastLine--;
  } else if (n == ed.blocks.lineFirst) {
    ed.blocks.lineFirst--;
  } else if (n == ed.blocks.lineLast) {
    ed.blocks.lineLast--;
  } else {
    unmarkBlock();
    startLineBlock(n - 1, n);
  }
  requestFullRedraw();
}

void extendBlockDown() {
  const int16_t n = ed.curLine;
  if (n == ed.blocks.rectLastLine) {
    ed.blocks.rectLastLine++;
  } else if (n == ed.blocks.rectFirstLine) {
    ed.blocks.rectFirstLine++;
  } else if (n == ed.blocks.lineLast) {
    ed.blocks.lineLast++;
  } else if (n == ed.blocks.lineFirst) {
    ed.blocks.lineFirst++;
  } else {
    unmarkBlock();
    startLineBlock(n, n + 1);
  }
  requestFullRedraw();
}

namespace {

// Right and left always work on a rectangle: a line block is dropped, and with nothing marked the
// cell under the cursor starts one.
void startSidewaysExtension() {
  if (lineBlockMarked()) unmarkBlock();
  if (!rectBlockMarked()) markRectCorner(ed.curCol);
}

bool onEdgeColumn(int c) { return c == ed.blocks.rectFirstCol || c == ed.blocks.rectLastCol; }

}  // namespace

void extendBlockRight() {
  const int c = ed.curCol;
  startSidewaysExtension();
  if (onEdgeColumn(c) && c <= lineLength(ed.curLine)) ed.curCol++;
  // The column from before the move decides. At 5 in a block 5 to 8 the left edge goes to 6; a
  // single cell 5 to 5 grows to 5 to 6 instead, so the edges never cross.
  if (c == ed.blocks.rectFirstCol && ed.blocks.rectLastCol != ed.blocks.rectFirstCol)
    ed.blocks.rectFirstCol++;
  else
    ed.blocks.rectLastCol = column(ed.blocks.rectLastCol + 1);
  requestFullRedraw();
}

void extendBlockLeft() {
  const int c = ed.curCol;
  startSidewaysExtension();
  if (onEdgeColumn(c) && ed.curCol > 1) ed.curCol--;
  if (c != ed.blocks.rectFirstCol)
    ed.blocks.rectLastCol--;
  else if (c > 1)
    ed.blocks.rectFirstCol--;
  requestFullRedraw();
  // The right edge can pass the left one when the cursor is off the block: 5 to 5 with the cursor
  // at 9 becomes 5 to 4, which leaves nothing marked.
  if (ed.blocks.rectFirstCol > ed.blocks.rectLastCol) unmarkBlock();
}

void MarkLineBlock() { markLineBlock(); }

void MarkRectFree() { markRectCorner(ed.curCol); }

void MarkRectWord() { markWordAtCursor(true); }

void MarkRectWordOnly() { markWordAtCursor(false); }

void MarkRectToEnd() { markToLineEnd(ed.curCol); }

void MarkRectLine() {
  const LineStr s = getLine(ed.curLine);
  // Skips the indent: after three leading blanks the rectangle starts at column 4.
  int c = 1;
  while (s.at(c) == ' ' && c < ed.lineWidth && c <= s.length()) c++;
  markToLineEnd(c);
}

void Unmark() { unmarkBlock(); }

}  // namespace zolten
