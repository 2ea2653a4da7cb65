/*
 * Moves the cursor and the window over the text: by character, word, line, page, mark, line number
 * and wheel step. The commands share ed.curLine, ed.curCol and ed.topLine, change them, and then
 * name the stage the main loop goes on with, through enterStage or endMove. Line changes pass
 * through moveToLine, except in the wheel code, which ends the line's history turn itself. The
 * longer jumps call storePreviousPosition before they leave, which is what ReturnToPrevious goes
 * back to. Header lines lie outside the scrolling part, so many commands treat a cursor there as a
 * separate case.
 */
#include "commands/movement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/lineedit.h"
#include "core/keystate.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/linetext.h"
#include "core/message.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/scancodes.h"
#include "screen/prompt.h"
#include "text/marking.h"
#include "text/marks.h"
#include "text/words.h"

namespace zolten {

namespace {

bool inHeader() { return ed.curLine <= ed.view.headerLineCount; }

// Every move to another line ends the line's turn in the history.
void moveToLine(int n) {
  // With lineSaved at 0 the next edit saves a fresh copy, and RestoreLine cannot put the old
  // line's text into the new one. A move to the same line keeps the turn open.
  if (n != ed.curLine) ed.history.lineSaved = 0;
  ed.curLine = static_cast<int16_t>(n);
}

// Checks no bounds: the caller must keep the top out of the header.
void setTop(int n) { ed.topLine = static_cast<int16_t>(n); }

// A cursor key that extended the block marking redraws the whole text area.
void endMoveOrExtension(bool extended) {
  if (!extended) return endMove();
  requestFullRedraw();
  enterStage(TEXT_STAGE);
}

// Only the lower end is bounded, so a tab stop or mark of 0 becomes column 1; the upper end is the
// caller's concern.
int16_t column(int c) { return static_cast<int16_t>(std::max(c, 1)); }

// The keyboard buffer is emptied and refilled with copies of a cursor key, which the main loop
// then reads as if they had been typed.
void repeatKey(uint8_t scan, int count) {
  // Equal head and tail mean an empty buffer, so keys typed ahead are lost and the copies are read
  // next.
  pc::pokeWord(pc::bda::KBD_HEAD, pc::bda::KBD_BUFFER_START);
  pc::pokeWord(pc::bda::KBD_TAIL, pc::bda::KBD_BUFFER_START);
  for (int i = 0; i < count; i++) pc::kbd::storeKey(0, scan);
  enterStage(TEXT_STAGE);
}

void showNoSuchMark() { showMessage(cp("Нет такой пометки."), MESSAGE_ERROR); }

void gotoLineMark(int k) {
  // A mark below a shortened text leads to its last line; 0 means the mark is not set.
  int mark = std::min<int>(ed.marks.lineMarks[k], ed.lineCount);
  if (mark == 0) {
    showNoSuchMark();
    enterStage(TEXT_STAGE);
    return;
  }
  storePreviousPosition();
  if (mark != ed.curLine) {
    // Within the text the cursor keeps its distance from the top: with top 100, cursor 110 and
    // mark 300 the new top is 290. Coming from the header there is no such distance, so the marked
    // line becomes the top.
    if (mark > ed.view.headerLineCount)
      setTop(inHeader() ? mark : std::max<int>(ed.topLine + mark - ed.curLine, ed.view.firstTextLine));
    else
      setTop(ed.view.firstTextLine);
    moveToLine(mark);
  }
  requestFullRedraw();
  enterStage(TEXT_STAGE);
}

// Puts the marked line at the top of the window instead of keeping the cursor's row. An unset mark
// is passed over without a message.
void gotoLineAbove(int k) {
  int mark = std::min<int>(ed.marks.lineMarks[k], ed.lineCount);
  if (mark > 0) {
    moveToLine(mark);
    // A header line never becomes the top of the scrolling part.
    setTop(std::max<int>(mark, ed.view.firstTextLine));
  }
  enterStage(TEXT_STAGE);
}

void setLineMark(int k) {
  markLine(k);
  enterStage(TEXT_STAGE);
}

void setPositionMark(int k) {
  markPosition(k);
  enterStage(TEXT_STAGE);
}

void gotoPosition(int k) {
  int line = std::min<int>(ed.marks.posMarkLine[k], ed.lineCount);
  if (line == 0) {
    showNoSuchMark();
    enterStage(TEXT_STAGE);
    return;
  }
  storePreviousPosition();
  ed.curCol = column(ed.marks.posMarkCol[k]);
  if (line != ed.curLine) {
    // The text may have shrunk since the mark was set, hence the clamp. Its upper bound is raised
    // to firstTextLine because std::clamp needs a range that is not reversed, even when the text
    // has fewer lines than that.
    setTop(
        std::clamp<int>(ed.marks.posMarkTop[k], ed.view.firstTextLine, std::max<int>(ed.lineCount, ed.view.firstTextLine)));
    moveToLine(line);
  }
  requestFullRedraw();
  enterStage(TEXT_STAGE);
}

}  // namespace

// The column is held in one byte, hence the limit of 255. It is at least 1 because
// ReturnToPrevious takes a column of 0 as nothing stored.
void storePreviousPosition() {
  ed.marks.prevTop = ed.topLine;
  ed.marks.prevLine = ed.curLine;
  ed.marks.prevCol = static_cast<uint8_t>(std::clamp<int>(ed.curCol, 1, 255));
}

// Chooses no stage, not even after the message on the last line; the caller has to do that.
void lineDown() {
  if (ed.curLine >= ed.lineCount) {
    showMessage(cp("Эта строка - последняя. Добавка новой - F3 или ВВОД."), MESSAGE_ERROR);
    return;
  }
  // The scan code is checked because other keys come here too, through NextLineStart for one, and
  // must not extend the block. The extension runs first, while curLine is still the old line.
  if (shiftHeld() && ed.input.keyScan == pc::scan::DOWN) extendBlockDown();
  moveToLine(ed.curLine + 1);
}

void CursorUp() {
  if (ed.curLine <= 1) {
    enterStage(TEXT_STAGE);
    return;
  }
  const bool extending = shiftHeld();
  if (extending) extendBlockUp();
  // Taken before the move. From the first text row the window has to follow, which ScrollDown
  // does, choosing the stage as well. If the move has entered the header, ScrollDown leaves the
  // top alone.
  const bool onFirstTextRow = ed.view.cursorRow == ed.view.firstTextRow;
  moveToLine(ed.curLine - 1);
  if (onFirstTextRow) {
    ScrollDown();
    return;
  }
  endMoveOrExtension(extending);
}

void CursorDown() {
  const bool extending = shiftHeld() && ed.input.keyScan == pc::scan::DOWN && ed.curLine < ed.lineCount;
  lineDown();
  endMoveOrExtension(extending);
}

void CursorRight() {
  if (shiftHeld()) {
    extendBlockRight();
    endMoveOrExtension(true);
    return;
  }
  // The cursor may stand one column past the line's length, but no further.
  if (ed.curCol <= lineLength(ed.curLine)) ed.curCol++;
  endMove();
}

void CursorLeft() {
  if (shiftHeld()) {
    extendBlockLeft();
    endMoveOrExtension(true);
    return;
  }
  if (ed.curCol > 1) ed.curCol--;
  endMove();
}

// Home goes to the left margin first and to column 1 when pressed again.
void LineStart() {
  // With the margin at 5, column 20 goes to 5, while 5 or 3 goes to 1.
  ed.curCol = ed.file.tabStops[1] < ed.curCol ? column(ed.file.tabStops[1]) : 1;
  endMove();
}

// Trailing blanks do not count, so a line of blanks gives column 1.
void LineEnd() {
  ed.curCol = column(trimmedLength(linePtr(ed.curLine)) + 1);
  endMove();
}

// Takes the first stop beyond the cursor, limited to the line's length; without such a stop the
// cursor stays.
void TabForward() {
  for (int i = 1; i <= TAB_STOP_COUNT; i++) {
    if (ed.file.tabStops[i] > ed.curCol) {
      ed.curCol = column(std::min<int>(ed.file.tabStops[i], lineLength(ed.curLine)));
      break;
    }
  }
  endMove();
}

void TabBack() {
  for (int i = TAB_STOP_COUNT; i >= 1; i--) {
    if (ed.file.tabStops[i] < ed.curCol) {
      ed.curCol = column(ed.file.tabStops[i]);
      break;
    }
  }
  endMove();
}

void WordRight() {
  LineStr line = getLine(ed.curLine);
  int c = scanWordRight(line, ed.curCol, NEXT_WORD);
  // A result past the line's length means no further word was found; the cursor then goes just
  // behind the last text, to column 31 for 30 characters of text padded to 80.
  ed.curCol = column(c > line.length() ? trimmedLength(line) + 1 : c);
  endMove();
}

void WordLeft() {
  ed.curCol = column(previousWordStart(getLine(ed.curLine), ed.curCol));
  endMove();
}

// To the blank after the word; a blank there is stepped over.
void AltWordRight() {
  LineStr line = getLine(ed.curLine);
  int c = scanWordRight(line, ed.curCol, WORD_AFTER_BLANKS);
  if (c <= line.length() && line[c] == ' ') c++;
  ed.curCol = column(c);
  endMove();
}

// Goes back over two word starts and then forward as AltWordRight does, so the cursor lands behind
// a word rather than on its first letter.
void AltWordLeft() {
  LineStr line = getLine(ed.curLine);
  int c = previousWordStart(line, previousWordStart(line, ed.curCol));
  c = scanWordRight(line, c, WORD_AFTER_BLANKS);
  if (c <= line.length() && line[c] == ' ') c++;
  ed.curCol = column(c);
  endMove();
}

// On the last line AddEmptyLine sets the column and the stage itself. Otherwise the column is set
// first, since CursorDown finishes the command.
void NextLineStart() {
  if (ed.curLine >= ed.lineCount) {
    AddEmptyLine();
    return;
  }
  ed.curCol = column(ed.file.tabStops[1]);
  CursorDown();
}

void NextBlankLine() {
  for (int n = ed.curLine + 1; n <= ed.lineCount; n++) {
    if (trimmedLength(linePtr(n)) == 0) {
      moveToLine(n);
      break;
    }
  }
  endMove();
}

void FastUp() { repeatKey(pc::scan::UP, 8); }
void FastDown() { repeatKey(pc::scan::DOWN, 8); }
void StepUp() { repeatKey(pc::scan::UP, 4); }
void StepDown() { repeatKey(pc::scan::DOWN, 4); }

void ScreenTop() {
  // Needed besides moveToLine, which keeps the turn open when the cursor is already on the target
  // line.
  ed.history.lineSaved = 0;
  moveToLine(inHeader() ? 1 : ed.topLine);
  endMove();
}

void ScreenBottom() {
  if (!inHeader()) ed.history.lineSaved = 0;
  // PageDown adds the same pageStep to the top, so the line reached here becomes the top of the
  // next page.
  moveToLine(inHeader() ? ed.view.headerLineCount : std::min<int>(ed.topLine + ed.view.pageStep, ed.lineCount));
  endMove();
}

void PageUp() {
  if (!inHeader()) {
    ed.history.lineSaved = 0;
    // Top and cursor move by the same amount, which keeps the row: with a step of 20, top 50 and
    // cursor 55 become 30 and 35.
    if (ed.topLine - ed.view.pageStep >= ed.view.firstTextLine) {
      setTop(ed.topLine - ed.view.pageStep);
      moveToLine(ed.curLine - ed.view.pageStep);
    } else {
      // The cursor keeps its screen row.
      setTop(ed.view.firstTextLine);
      moveToLine(std::clamp<int>(ed.view.cursorRow - 2, ed.view.firstTextLine, ed.lineCount));
    }
  }
  endMove();
}

void PageDown() {
  if (inHeader()) moveToLine(ed.view.firstTextLine);
  ed.history.lineSaved = 0;
  if (ed.topLine + ed.view.pageStep <= ed.lineCount) {
    setTop(ed.topLine + ed.view.pageStep);
    moveToLine(std::min<int>(ed.curLine + ed.view.pageStep, ed.lineCount));
  } else {
    // Less than a full step remains, so the last line becomes the top, with the cursor on it.
    setTop(ed.lineCount);
    moveToLine(ed.lineCount);
  }
  endMove();
}

void FileTop() {
  if (!inHeader()) {
    ed.history.lineSaved = 0;
    storePreviousPosition();
    setTop(ed.view.firstTextLine);
    moveToLine(std::clamp<int>(ed.view.cursorRow - 2, ed.view.firstTextLine, ed.lineCount));
  }
  endMove();
}

void FileBottom() {
  // The top that puts the last line where ScreenBottom goes. If it falls within the header, the
  // text is too short to scroll and nothing moves.
  const int t = ed.lineCount - ed.view.pageStep;
  if (t > ed.view.headerLineCount) {
    int row = ed.view.cursorRow;
    if (inHeader()) {
      // Done before the position is stored, so ReturnToPrevious leads to the window's top line and
      // not to the header.
      moveToLine(ed.topLine);
      row = ed.view.firstTextRow;
    }
    ed.history.lineSaved = 0;
    storePreviousPosition();
    setTop(t);
    moveToLine(std::clamp(row + t - ed.view.firstTextRow, t, static_cast<int>(ed.lineCount)));
  }
  endMove();
}

void ScrollUp() {
  // The cursor must be below the top line, or the scroll would push its line out of the window.
  if (!inHeader() && ed.topLine < ed.lineCount && ed.curLine > ed.topLine) setTop(ed.topLine + 1);
  enterStage(TEXT_STAGE);
}

void ScrollDown() {
  // Relies on cursorRow being current: a cursor on the bottom row would drop out of the window, so
  // the scroll is refused.
  if (!inHeader() && ed.topLine > ed.view.firstTextLine && ed.view.cursorRow < screenRows()) setTop(ed.topLine - 1);
  enterStage(TEXT_STAGE);
}

namespace {

// A step of the wheel scrolls the view as ScrollUp or ScrollDown does. The cursor keeps its line
// while that stays in the window; on the window's edge it moves along one line, as with the
// mouse's scroll corners, so that the wheel is never stopped by where the cursor stands.
void wheelStep(bool towardsUser) {
  if (inHeader()) return;
  // The scroll commands look at the cursor's screen row, which each step moves.
  const auto placeRow = [] { ed.view.cursorRow = static_cast<int16_t>(ed.curLine - ed.topLine + ed.view.firstTextRow); };
  placeRow();
  if (towardsUser) {
    if (ed.topLine >= ed.lineCount) return;
    // ScrollUp refuses while the cursor is on the top line, so the cursor steps down first.
    if (ed.curLine == ed.topLine) {
      if (ed.curLine >= ed.lineCount) return;
      ed.curLine++;
      ed.history.lineSaved = 0;
    }
    ScrollUp();
  } else {
    if (ed.topLine <= ed.view.firstTextLine) return;
    // ScrollDown refuses on the bottom row, so the cursor steps up and its row is worked out again
    // before the call.
    if (ed.view.cursorRow >= screenRows()) {
      ed.curLine--;
      ed.history.lineSaved = 0;
      placeRow();
    }
    ScrollDown();
  }
  placeRow();
}

}  // namespace

// Positive notches scroll towards the end of the text, negative ones towards its start.
void scrollByWheel(int notches) {
  for (int i = 0; i < std::abs(notches) * WHEEL_LINES; i++) wheelStep(notches > 0);
  enterStage(TEXT_STAGE);
}

void MakeTop() {
  if (!inHeader()) setTop(ed.curLine);
  enterStage(TEXT_STAGE);
}

void GotoBlockStart() {
  storePreviousPosition();
  // A line block goes before a rectangular one. With neither marked the cursor stays, and its line
  // still becomes the top.
  if (ed.blocks.lineFirst > 0)
    moveToLine(ed.blocks.lineFirst);
  else if (ed.blocks.rectFirstLine > 0)
    moveToLine(ed.blocks.rectFirstLine);
  setTop(std::max<int>(ed.curLine, ed.view.firstTextLine));
  enterStage(TEXT_STAGE);
}

void ReturnToPrevious() {
  // The stored line is checked again because lines may have been deleted since. The position left
  // here is not stored, so a second call leads to the same place.
  if (ed.marks.prevCol > 0 && ed.marks.prevLine <= ed.lineCount && ed.marks.prevLine >= 1) {
    setTop(std::max<int>(ed.marks.prevTop, ed.view.firstTextLine));
    moveToLine(ed.marks.prevLine);
    ed.curCol = ed.marks.prevCol;
    enterStage(LAYOUT_STAGE);
    return;
  }
  enterStage(TEXT_STAGE);
}

void GotoLineNumber() {
  long n = 0;
  // An answer that is not a number brings the prompt back; an empty or cancelled one ends the
  // command.
  for (;;) {
    showMessage(cp("     Введите номер строки:"));
    LineStr answer(ed.prompt.gotoAnswer.view());
    promptLine(answer, PROMPT_PLAIN);
    // Kept even when cancelled: the next F4 offers what was typed.
    ed.prompt.gotoAnswer.assign(answer.view());
    if (ed.failFlag != FAIL_NONE || answer.length() == 0) {
      enterStage(TEXT_STAGE);
      return;
    }
    if (parseDecimal(answer.view(), n)) break;
  }
  if (n <= 0) {
    enterStage(TEXT_STAGE);
    return;
  }
  storePreviousPosition();
  if (n > ed.view.headerLineCount) {
    if (n > ed.lineCount || n == ed.curLine) {
      enterStage(TEXT_STAGE);
      return;
    }
    if (inHeader()) moveToLine(ed.view.firstTextLine);
    ed.history.lineSaved = 0;
    setTop(std::max<long>(n - (ed.curLine - ed.topLine), ed.view.firstTextLine));
    moveToLine(static_cast<int>(n));
  } else {
    ed.history.lineSaved = 0;
    moveToLine(static_cast<int>(n));
    setTop(ed.view.firstTextLine);
  }
  requestFullRedraw();
  enterStage(TEXT_STAGE);
}

// The commands count marks from 1, the mark arrays from 0.
void MarkLine1() { setLineMark(0); }
void MarkLine2() { setLineMark(1); }
void MarkLine3() { setLineMark(2); }
void GotoLine1() { gotoLineMark(0); }
void GotoLine2() { gotoLineMark(1); }
void GotoLine3() { gotoLineMark(2); }
void GotoLineAbove1() { gotoLineAbove(0); }
void GotoLineAbove2() { gotoLineAbove(1); }
void GotoLineAbove3() { gotoLineAbove(2); }
void MarkPos1() { setPositionMark(0); }
void MarkPos2() { setPositionMark(1); }
void GotoPos1() { gotoPosition(0); }
void GotoPos2() { gotoPosition(1); }

void MarkColumn() {
  ed.marks.columnMark = static_cast<uint8_t>(std::clamp<int>(ed.curCol, 1, 255));
  enterStage(WAIT_STAGE);
}

void GotoColumn() {
  // The line's length is not consulted, so the cursor may land beyond the text.
  ed.curCol = column(ed.marks.columnMark);
  endMove();
}

}  // namespace zolten
