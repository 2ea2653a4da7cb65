#include "blocks/conversion.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/key_input.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "text/marking.h"

namespace zolten {

namespace {

// The characters of one line are mapped in place, within its stored length. False when the
// Shift-F3 stop was met: the letter there and everything after it stay as they are.
struct InPlaceMapping {
  CharMapping mapping;
  bool stopAtCyrillic;

  bool apply(uint8_t* line, int col) const {
    if (stopAtCyrillic && isCyrillicLetter(line[col])) return false;
    line[col] = mapping(line[col]);
    return true;
  }
};

void saveCurrentLineOnce() {
  if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
}

void convertLineBlock(CharMapping mapping) {
  if (ed.blocks.lineFirst == ed.blocks.lineLast && ed.blocks.lineFirst == ed.curLine) saveCurrentLineOnce();
  for (int n = ed.blocks.lineFirst; n <= ed.blocks.lineLast; n++) storeLine(convertString(getLine(n), mapping), n);
  ed.modified = 1;
}

void convertRect(const InPlaceMapping& m) {
  ed.modified = 1;
  if (rectOnCurrentLineOnly()) saveCurrentLineOnce();
  for (int n = ed.blocks.rectFirstLine; n <= ed.blocks.rectLastLine; n++) {
    uint8_t* line = lineForChange(n);
    const int last = std::min<int>(ed.blocks.rectLastCol, line[0]);
    for (int c = ed.blocks.rectFirstCol; c <= last; c++)
      if (!m.apply(line, c)) return;
  }
}

// Left of the cursor the word runs to the first blank or control character, right of it to the
// first blank; the character at the line's very end belongs to the word too.
void convertWordAtCursor(const InPlaceMapping& m) {
  saveCurrentLineOnce();
  uint8_t* line = lineForChange(ed.curLine);
  for (int c = ed.curCol - 1; c > 0 && c <= line[0] && line[c] > ' '; c--)
    if (!m.apply(line, c)) return;
  for (int c = ed.curCol; c >= 1 && c <= line[0] && line[c] != ' '; c++)
    if (!m.apply(line, c)) return;
}

// The fill character: a function or cursor key fills with code 0, a code entered with Alt and the
// keypad (scan code 0) with whatever it is, so that control characters such as colour codes can
// be filled; Esc, Enter, Tab, Backspace and the other Ctrl keys fill nothing.
bool fillsWith(KeyCode key) { return key.ch == 0 || key.ch >= ' ' || key.scan == 0; }

KeyCode askFillCharacter() {
  showMessage(cp("Введите символ заполнения:") + "      \b\b\b\b");
  const KeyCode key = readKey();
  clearMessageLine();
  return key;
}

}  // namespace

void convertBlock(CharMapping mapping) {
  const InPlaceMapping m{mapping, mapping == latinToCyrillic && handlingShiftF3()};
  if (lineBlockMarked())
    convertLineBlock(mapping);
  else if (rectBlockMarked())
    convertRect(m);
  else
    convertWordAtCursor(m);
  requestFullRedraw();
}

void LatinToCyrillic() { convertBlock(latinToCyrillic); }
void CyrillicToLatin() { convertBlock(cyrillicToLatin); }
void BlockToUpper() { convertBlock(upperCase866); }
void BlockToLower() { convertBlock(lowerCase866); }

void FillBlock() {
  if (!rectBlockMarked()) {
    reportNoBlock();
    enterStage(TEXT_STAGE);
    return;
  }
  const KeyCode key = askFillCharacter();
  if (fillsWith(key)) {
    for (int n = ed.blocks.rectFirstLine; n <= ed.blocks.rectLastLine; n++) {
      saveLineToHistory(n);
      uint8_t* line = lineForChange(n);
      const int last = std::min<int>(ed.blocks.rectLastCol, line[0]);
      for (int c = ed.blocks.rectFirstCol; c <= last; c++) line[c] = key.ch;
    }
    // The newest history slot is the block's last line, not necessarily the current one.
    if (!rectOnCurrentLineOnly()) ed.history.lineSaved = 0;
  }
  if (ed.blocks.rectFirstLine < ed.curLine) requestFullRedraw();
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
