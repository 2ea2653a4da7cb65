#include "blocks/operations.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/block_clipboard.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/linetext.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "core/typography.h"
#include "edit/typing.h"
#include "text/marking.h"

namespace zolten {

namespace {

int rectWidth() { return ed.blocks.rectLastCol - ed.blocks.rectFirstCol + 1; }
int rectHeight() { return ed.blocks.rectLastLine - ed.blocks.rectFirstLine + 1; }

// The block's characters of line n (fewer where the line is shorter).
std::string rectCharsOf(int n) {
  return std::string(slice(getLine(n), ed.blocks.rectFirstCol, ed.blocks.rectLastCol));
}

// Every block line's characters, taken before any line changes: a target inside the block's own
// lines then never reads characters that an earlier insertion has already shifted.
std::vector<std::string> rectRows() {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(rectHeight()));
  for (int n = ed.blocks.rectFirstLine; n <= ed.blocks.rectLastLine; n++) rows.push_back(rectCharsOf(n));
  return rows;
}

// The block's characters of line n are put in elsewhere as a copy: what they stand for goes
// with them.
void offerRectRow(int n) {
  const uint8_t* line = linePtr(n);
  offerCopied(ed.depth, lineRef(n), std::string_view(reinterpret_cast<const char*>(line + 1), line[0]), ed.blocks.rectFirstCol,
              ed.blocks.rectLastCol);
}

// The target rectangle of h lines and w columns at the cursor meets the block; a target on the
// block's own first line that starts at or left of it is allowed.
bool targetOverlapsRect() {
  const int h = rectHeight(), w = rectWidth();
  if (ed.curLine == ed.blocks.rectFirstLine && ed.curCol <= ed.blocks.rectFirstCol) return false;
  return ed.curLine <= ed.blocks.rectLastLine && ed.curCol <= ed.blocks.rectLastCol && ed.curLine + h - 1 >= ed.blocks.rectFirstLine &&
         ed.curCol + w - 1 >= ed.blocks.rectFirstCol;
}

// Block operations put lines other than the current one into the history. The newest slot is then
// not the current line as it was, so restoring or undoing "the current line" must wait for the
// line's next change.
void endHistoryTurn() { ed.history.lineSaved = 0; }

// Target line t of a rectangle copy or move, appended when the text ends above it; false when the
// line could not be added (the line store has shown why).
bool prepareTargetLine(int16_t t) {
  if (t > ed.lineCount) {
    int16_t at = static_cast<int16_t>(ed.lineCount + 1);
    insertLine(ed.lineWidth, at);
    return ed.failFlag == FAIL_NONE;
  }
  saveLineToHistory(t);
  return true;
}

void copyLineBlock() {
  if (ed.blocks.lineFirst <= ed.curLine && ed.curLine < ed.blocks.lineLast) {
    reportOverlap();
    return;
  }
  const int count = ed.blocks.lineLast - ed.blocks.lineFirst + 1;
  for (int i = 0; i < count; i++) {
    // Each insertion above the block moves it down; its bounds follow, and so does the source.
    const int width = lineLength(ed.blocks.lineLast - i);
    int16_t t = static_cast<int16_t>(ed.curLine + 1);
    insertLine(width, t);
    if (ed.failFlag != FAIL_NONE) return;
    std::copy_n(linePtr(ed.blocks.lineLast - i), width + 1, lineForChange(t));
    copyRemembered(ed.depth, lineRef(ed.blocks.lineLast - i), lineRef(t));
  }
  ed.modified = 1;
}

void copyOneLineRect() {
  if (ed.curLine == ed.blocks.rectFirstLine && ed.blocks.rectFirstCol < ed.curCol && ed.curCol <= ed.blocks.rectLastCol) {
    reportOverlap();
    return;
  }
  if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
  offerRectRow(ed.blocks.rectFirstLine);
  typeString(rectCharsOf(ed.blocks.rectFirstLine), false);
  ed.modified = 1;
}

void copySeveralLineRect() {
  if (targetOverlapsRect()) {
    reportOverlap();
    return;
  }
  ed.modified = 1;
  const std::vector<std::string> rows = rectRows();
  for (int n = ed.blocks.rectFirstLine; n <= ed.blocks.rectLastLine; n++) offerRectRow(n);
  const int w = rectWidth();
  for (size_t i = 0; i < rows.size(); i++) {
    const int16_t t = static_cast<int16_t>(ed.curLine + static_cast<int>(i));
    if (!prepareTargetLine(t)) break;
    LineStr line = getLine(t);
    if (ed.insertMode == 0) deleteAt(line, ed.curCol, w);
    insertAt(line, ed.curCol, rows[i]);
    hintEditColumn(lineRef(t), ed.curCol);
    storeLine(line, t);
  }
  endHistoryTurn();
}

void deleteLineBlock() {
  ed.history.lineSaved = 0;
  const int count = ed.blocks.lineLast - ed.blocks.lineFirst + 1;
  const int16_t first = ed.blocks.lineFirst;
  for (int i = 0; i < count; i++) {
    int16_t n = std::min(first, ed.lineCount);
    deleteLine(n);
  }
  if (ed.curLine < ed.topLine) ed.topLine = std::max<int16_t>(ed.curLine, ed.view.firstTextLine);
}

void deleteRect() {
  const int w = rectWidth();
  for (int n = ed.blocks.rectFirstLine; n <= ed.blocks.rectLastLine; n++) {
    saveLineToHistory(n);
    deleteChars(n, ed.blocks.rectFirstCol, w);
  }
  endHistoryTurn();
}

// The block moves within its own lines: the cursor column counts with the block taken out.
bool moveRectSideways() {
  const int w = rectWidth();
  if (ed.curCol > ed.blocks.rectLastCol) {
    ed.curCol = static_cast<int16_t>(ed.curCol - w);
  } else if (ed.curCol > ed.blocks.rectFirstCol) {
    reportOverlap();
    return false;
  }
  for (int n = ed.blocks.rectFirstLine; n <= ed.blocks.rectLastLine; n++) {
    saveLineToHistory(n);
    LineStr line = getLine(n);
    const std::string cut(slice(line, ed.blocks.rectFirstCol, ed.blocks.rectLastCol));
    deleteAt(line, ed.blocks.rectFirstCol, w);
    insertAt(line, ed.curCol, cut);
    hintEditColumn(lineRef(n), std::min<int>(ed.blocks.rectFirstCol, ed.curCol));
    // Two changes to one line: the block's characters are the ones now at the cursor, whatever
    // alike ones it passed.
    hintMovedRun(lineRef(n), ed.blocks.rectFirstCol, ed.blocks.rectLastCol, ed.curCol - ed.blocks.rectFirstCol);
    storeLine(line, n);
  }
  return true;
}

bool moveOneLineRect() {
  const int16_t n = ed.blocks.rectFirstLine;
  saveLineToHistory(n);
  const std::string cut = rectCharsOf(n);
  deleteChars(n, ed.blocks.rectFirstCol, rectWidth());
  saveLineToHistory(ed.curLine);
  typeString(cut, false);
  return true;
}

// Line k gives its characters to target line t. Where an earlier target was a block line left of
// the block, that line's block characters now stand further right: shift[] counts by how much.
bool moveSeveralLineRect() {
  if (targetOverlapsRect()) {
    reportOverlap();
    return false;
  }
  const std::vector<std::string> rows = rectRows();
  std::vector<int> shift(rows.size(), 0);
  const int first = ed.blocks.rectFirstLine, w = rectWidth();
  for (size_t i = 0; i < rows.size(); i++) {
    const int k = first + static_cast<int>(i);
    const int16_t t = static_cast<int16_t>(ed.curLine + static_cast<int>(i));
    saveLineToHistory(k);
    if (!prepareTargetLine(t)) {
      endHistoryTurn();
      return false;
    }
    LineStr source = getLine(k);
    deleteAt(source, ed.blocks.rectFirstCol + shift[i], w);
    storeLine(source, k);
    LineStr target = getLine(t);
    insertAt(target, ed.curCol, rows[i]);
    hintEditColumn(lineRef(t), ed.curCol);
    storeLine(target, t);
    const int ti = t - first;
    if (ti >= 0 && ti < static_cast<int>(rows.size()) && ed.curCol <= ed.blocks.rectFirstCol + shift[ti])
      shift[ti] += static_cast<int>(rows[i].size());
  }
  return true;
}

bool moveLineBlock() {
  copyBlock();
  if (ed.failFlag != FAIL_NONE) return false;
  deleteBlock();
  return true;
}

void endRefused() {
  requestFullRedraw();
  enterStage(TEXT_STAGE);
}

void endDone() {
  requestFullRedraw();
  enterStage(LAYOUT_STAGE);
}

// What a one-line rectangle on the line below the cursor looked like before a copy: word wrap
// while typing the copy may push that line's text right.
struct LineBelow {
  int textLength = 0;
  int firstCol = 0;
};

LineBelow lineBelowBefore(int c0) {
  if (c0 + 1 > ed.lineCount) return {};
  return {trimmedLength(linePtr(c0 + 1)), ed.blocks.rectFirstCol};
}

// After a copy kept its marking in insert mode, the rectangle follows the source text that the
// copy pushed to the right.
void followKeptRect(int c0, int w, const LineBelow& below) {
  if (!rectBlockMarked() || ed.insertMode != 1) return;
  bool corrected = false;
  if (ed.blocks.rectLastLine > ed.blocks.rectFirstLine && ed.blocks.rectFirstLine == c0 && ed.blocks.rectLastCol + 1 >= ed.curCol) {
    ed.blocks.rectFirstCol = static_cast<int16_t>(ed.blocks.rectFirstCol + w);
    ed.blocks.rectLastCol = static_cast<int16_t>(ed.blocks.rectLastCol + w);
    corrected = true;
  } else if (ed.wrapShift > 0 && ed.blocks.rectFirstLine == c0 + 1) {
    // Everything that entered the block's line went in left of the block: the wrapped word at
    // its start and the characters typed after it. The line's text grew by that much, and the
    // typing's own block follow-up has already moved the rectangle part of the way.
    const int grown = trimmedLength(linePtr(c0 + 1)) - below.textLength;
    const int by = grown - (ed.blocks.rectFirstCol - below.firstCol);
    ed.blocks.rectFirstCol = static_cast<int16_t>(ed.blocks.rectFirstCol + by);
    ed.blocks.rectLastCol = static_cast<int16_t>(ed.blocks.rectLastCol + by);
    corrected = true;
  }
  if (corrected && ed.blocks.rectLastCol > ed.file.formatWidth) unmarkBlock();
}

bool copyToCursor() {
  copyBlock();
  requestFullRedraw();
  return ed.failFlag == FAIL_NONE;
}

void shiftLineBlock(bool right) {
  if (!lineBlockMarked()) {
    reportNoBlock();
    enterStage(TEXT_STAGE);
    return;
  }
  ed.history.lineSaved = 0;
  for (int n = ed.blocks.lineFirst; n <= ed.blocks.lineLast; n++) {
    LineStr line = getLine(n);
    if (right)
      insertAt(line, 1, ' ');
    else
      deleteAt(line, 1, 1);
    storeLine(line, n);
  }
  ed.modified = 1;
  endDone();
}

}  // namespace

void reportOverlap() {
  showMessage(cp("Недопустимое перекрытие блоков!"), MESSAGE_ERROR);
  ed.failFlag = FAIL_REFUSED;
}

void copyBlock() {
  ed.failFlag = FAIL_NONE;
  ed.history.lineSaved = 0;
  if (lineBlockMarked())
    copyLineBlock();
  else if (rectBlockMarked() && ed.blocks.rectFirstLine == ed.blocks.rectLastLine)
    copyOneLineRect();
  else if (rectBlockMarked())
    copySeveralLineRect();
  else
    reportNoBlock();
}

void deleteBlock() {
  requestFullRedraw();
  if (lineBlockMarked())
    deleteLineBlock();
  else if (rectBlockMarked())
    deleteRect();
  else
    reportNoBlock();
}

void CopyBlockUnmark() {
  if (!copyToCursor()) return endRefused();
  unmarkBlock();
  endDone();
}

void CopyBlockKeep() {
  const int c0 = ed.curLine;
  const int w = rectWidth();
  const LineBelow below = lineBelowBefore(c0);
  if (!copyToCursor()) return endRefused();
  followKeptRect(c0, w, below);
  endDone();
}

void MoveBlock() {
  ed.failFlag = FAIL_NONE;
  bool moved;
  if (lineBlockMarked())
    moved = moveLineBlock();
  else if (!rectBlockMarked()) {
    reportNoBlock();
    moved = false;
  } else if (ed.curLine == ed.blocks.rectFirstLine)
    moved = moveRectSideways();
  else if (ed.blocks.rectFirstLine == ed.blocks.rectLastLine)
    moved = moveOneLineRect();
  else
    moved = moveSeveralLineRect();
  if (!moved) return endRefused();
  unmarkBlock();
  ed.history.lineSaved = 0;
  endDone();
}

void DeleteBlock() {
  ed.failFlag = FAIL_NONE;
  deleteBlock();
  if (ed.failFlag != FAIL_NONE) return endRefused();
  unmarkBlock();
  endDone();
}

// The block goes on the system clipboard as it stands before the shift; a rectangle too, although
// the shift itself takes only a line block.
void ShiftBlockRight() {
  putBlockOnClipboard();
  shiftLineBlock(true);
}
void ShiftBlockLeft() { shiftLineBlock(false); }

}  // namespace zolten
