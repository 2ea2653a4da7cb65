#include "commands/lineedit.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/command.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/linetext.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "core/typography.h"
#include "platform/keyboard.h"
#include "screen/prompt.h"
#include "text/marking.h"
#include "text/words.h"

namespace zolten {

namespace {

int leftMargin() { return ed.file.tabStops[1]; }
int rightMargin() { return ed.file.formatWidth; }

constexpr std::string_view TOO_MANY_LINES = "СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!";

// The table is full: the commands that add a line refuse before changing anything.
bool refuseTooManyLines() {
  if (ed.lineCount < ed.table.maxLines) return false;
  showMessage(cp(TOO_MANY_LINES) + "\a", MESSAGE_ERROR);
  enterStage(TEXT_STAGE);
  return true;
}

// A paste stops where the text can take no more lines: the rest of it is dropped, so that its
// lines are not typed onto the line at the cursor. The line store's message says once how many
// were left out; the key that ends the message is the user's own again.
std::optional<int> dropPasteRest() { return pc::kbd::dropPaste(); }

void reportPasteLeftOut(std::optional<int> lines, std::string_view storeMessage) {
  if (!lines || *lines == 0) return;
  showMessage(cp(storeMessage) + cp(" Не вставлено строк: ") + std::to_string(*lines) + ".\a", MESSAGE_ERROR);
}

void saveCurrentLineOnce() {
  if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
}

// Removes the character at the cursor; the Delete key beyond the text joins the next line instead.
void deleteCharacterStep(bool deleteKey) {
  saveCurrentLineOnce();
  if (deleteKey && trimmedLength(linePtr(ed.curLine)) < ed.curCol) {
    JoinLines();
    return;
  }
  deleteChars(ed.curLine, ed.curCol, 1);
  if (rectOnCurrentLineOnly() && ed.curCol < ed.blocks.rectFirstCol) {
    ed.blocks.rectFirstCol--;
    ed.blocks.rectLastCol--;
    enterStage(TEXT_STAGE);
    return;
  }
  enterStage(LINE_STAGE);
}

bool blockMarked() { return ed.blocks.lineFirst > 0 || ed.blocks.rectFirstLine > 0; }

// The next line does not fit behind the cursor: only its words up to the limit move up.
// False when not even its first word fits.
bool joinWhatFits(LineStr& s, LineStr& next, int f, int limit) {
  const int b = lastBlankAtOrBefore(next, f + limit - ed.curCol + 1);
  if (b <= f) return false;
  s.append(slice(next, f, b - 1));
  deleteAt(next, f, b - f);
  while (f <= next.length() && next[f] == ' ') deleteAt(next, f, 1);
  storeLine(next, ed.curLine + 1);
  return true;
}

}  // namespace

void DeleteChar() {
  if (blockMarked() && commandBuilt(Cmd::DeleteBlock)) {
    const LineStr question(cp("Удалить помеченный блок (да - 1 или ВВОД, нет - 0 или Esc) ? "));
    if (ask(question, CURSOR_OFF_SCREEN) > 0) {
      runCommand(Cmd::DeleteBlock, LAYOUT_STAGE);
      unmarkBlock();
      enterStage(LAYOUT_STAGE);
      return;
    }
  }
  deleteCharacterStep(true);
}

void DeleteCharLeft() {
  if (ed.curCol <= 1) {
    enterStage(TEXT_STAGE);
    return;
  }
  ed.curCol--;
  deleteCharacterStep(false);
}

void AddEmptyLine() {
  if (refuseTooManyLines()) return;
  ed.curCol = static_cast<int16_t>(leftMargin());
  ed.curLine++;
  insertLine(ed.lineWidth, ed.curLine);
  if (ed.failFlag != FAIL_NONE) {
    enterStage(LAYOUT_STAGE);
    return;
  }
  ed.history.lineSaved = 0;
  requestFullRedraw();
  enterStage(TEXT_STAGE);
}

void DuplicateLine() {
  if (refuseTooManyLines()) return;
  ed.curLine++;
  insertLine(lineLength(ed.curLine - 1), ed.curLine);
  if (ed.failFlag == FAIL_NONE) {
    ed.history.lineSaved = 0;
    storeLine(getLine(ed.curLine - 1), ed.curLine);
  }
  enterStage(LAYOUT_STAGE);
}

void SplitLine() {
  if (ed.lineCount >= ed.table.maxLines) {
    const std::optional<int> leftOut = dropPasteRest();
    if (leftOut.value_or(0) > 0) {
      reportPasteLeftOut(leftOut, TOO_MANY_LINES);
      enterStage(TEXT_STAGE);
    } else {
      refuseTooManyLines();
    }
    return;
  }
  saveCurrentLineOnce();
  LineStr line = getLine(ed.curLine);
  std::string_view tail = slice(line, ed.curCol, line.length());
  // The indentation gives way where the moved text would not fit in a line otherwise.
  LineStr tailText(tail);
  const int indent = std::min(leftMargin() - 1, 255 - trimmedLength(tailText));
  LineStr moved;
  for (int i = 0; i < indent; i++) moved.append(uint8_t(' '));
  moved.append(tail);
  int16_t n = static_cast<int16_t>(ed.curLine + 1);
  insertLine(std::max<int>(ed.lineWidth, moved.length()), n);
  if (ed.failFlag != FAIL_NONE) {
    // Short of memory: the store has said so.
    reportPasteLeftOut(dropPasteRest(), "НЕ ХВАТАЕТ ПАМЯТИ!");
    enterStage(TEXT_STAGE);
    return;
  }
  storeLine(moved, ed.curLine + 1);
  blankToEndOfLine();
  enterStage(TEXT_STAGE);
}

void JoinLines() {
  if (ed.curLine >= ed.lineCount) {
    enterStage(TEXT_STAGE);
    return;
  }
  saveCurrentLineOnce();
  LineStr current = getLine(ed.curLine);
  LineStr s;
  for (int p = 1; p < ed.curCol && p <= 255; p++) s.append(current.at(p));
  saveLineToHistory(ed.curLine + 1);
  LineStr next = getLine(ed.curLine + 1);

  int f = firstNonBlank(next);
  if (f == 0) f = next.length() + 1;
  // One blank of the next line's indentation separates the two parts; in column 1 there is no
  // blank before the cursor either, so the joined line keeps one blank of indentation.
  if (f > 1 && (ed.curCol == 1 || s.at(ed.curCol - 1) != ' ')) f--;
  const int textEnd = trimmedLength(next);
  const int limit = ed.file.reloadWidth != 0 ? ed.file.reloadWidth : rightMargin();

  if (ed.curCol + textEnd - f <= limit) {
    s.append(slice(next, f, next.length()));
    int16_t n = static_cast<int16_t>(ed.curLine + 1);
    deleteLine(n);
    storeLine(s, ed.curLine);
    enterStage(TEXT_STAGE);
    return;
  }
  // The next line stays, and so does the cursor's turn on this line: the newest history slot
  // must again be this line's copy, or RestoreLine would put the next line's text here.
  swapNewestHistoryCopies();
  if (joinWhatFits(s, next, f, limit)) storeLine(s, ed.curLine);
  enterStage(TEXT_STAGE);
}

void DeleteLine() {
  if (ed.curLine == ed.lineCount) {
    int8_t answer =
        ask(LineStr(cp("Эта строка - последняя. Удалять (да - 1 или ВВОД, нет - 0 или Esc) ? ")), CURSOR_OFF_SCREEN);
    if (answer <= 0) {
      enterStage(TEXT_STAGE);
      return;
    }
  }
  const int before = ed.curLine;
  deleteLine(ed.curLine);
  if (ed.curLine != before) requestFullRedraw();
  enterStage(ed.curLine <= ed.view.headerLineCount ? HEADER_STAGE : TEXT_STAGE);
}

void DeleteWord() {
  LineStr line = getLine(ed.curLine);
  const uint8_t ch = line.at(ed.curCol);
  const bool afterBlank = ed.curCol == 1 || line.at(ed.curCol - 1) == ' ';
  if (ch == ' ') {
    if (ed.curCol > 1 && line.at(ed.curCol - 1) == ' ')
      deleteCharacterStep(false);
    else
      enterStage(TEXT_STAGE);
    return;
  }
  if (isWordDelimiter(ch) && afterBlank) {
    deleteCharacterStep(false);
    return;
  }
  ed.curCol = static_cast<int16_t>(scanWordRight(line, ed.curCol, NEXT_WORD));
  DeleteWordLeft();
}

void DeleteWordLeft() {
  saveCurrentLineOnce();
  LineStr s = getLine(ed.curLine);
  ed.search.wordCrossed = 0;
  const int p = previousWordStart(s, ed.curCol);
  if (ed.search.wordCrossed == 0) {
    enterStage(LINE_STAGE);
    return;
  }
  ed.curCol = static_cast<int16_t>(p);
  auto deleteWhile = [&](auto isPart) {
    bool any = false;
    while (p <= s.length() && isPart(s[p])) {
      deleteAt(s, p, 1);
      any = true;
    }
    return any;
  };
  const bool controls = deleteWhile([](uint8_t c) { return c < 0x20; });
  deleteWhile([](uint8_t c) { return c > 0x20 && !isWordDelimiter(c); });
  deleteWhile([](uint8_t c) { return isWordDelimiter(c); });
  deleteWhile([](uint8_t c) { return c == ' '; });
  // Colour codes taken out between two words must not glue them together.
  if (controls && p > 1 && s.at(p - 1) != ' ') {
    insertAt(s, p, uint8_t(' '));
    ed.curCol++;
  }
  storeLine(s, ed.curLine);
  enterStage(LINE_STAGE);
}

void DeleteToEnd() {
  blankToEndOfLine();
  enterStage(LINE_STAGE);
}

void RestoreLine() {
  if (ed.history.lineSaved == 1 && ed.history.historyCount > 0) storeHistoryCopy(ed.history.historyCount, ed.curLine);
  enterStage(LINE_STAGE);
}

void RestoreNextLine() {
  if (ed.history.historyCount > 0) {
    ed.history.lineSaved = 0;
    int16_t n = ed.curLine;
    insertLine(ed.history.lineHistory[ed.history.historyCount].length(), n);
    if (ed.failFlag == FAIL_NONE) {
      storeHistoryCopy(ed.history.historyCount, ed.curLine);
      ed.history.historyCount--;
    }
  }
  enterStage(TEXT_STAGE);
}

// The copy taken before the previous key goes back into the line: pressed again, it swaps back.
void UndoLastChange() {
  if (ed.history.lineSaved == 1) {
    reopenLastTurn();
    const KeyUndoSlot& slot = ed.history.keyUndo[1 - ed.history.undoSlot];
    storeLine(slot.line, ed.curLine);
    ed.curCol = std::max<int16_t>(slot.col, 1);
    enterStage(LINE_STAGE);
    return;
  }
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
