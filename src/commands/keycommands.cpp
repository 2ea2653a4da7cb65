/*
 * Carries out the typing keys and the small switches of the key map. A command reads the key from
 * ed.input, changes the text or a flag in ed, and in most cases then enters the main-loop stage
 * that goes on from there. Typed keys meet in typeKeyCharacter, which the commands call after
 * preparing the character. The case commands save the line to the history before they change it.
 */
#include "commands/keycommands.h"

#include <algorithm>
#include <string>

#include "automation/abbreviations.h"
#include "automation/templates.h"
#include "commands/movement.h"
#include "core/key_input.h"
#include "core/keystate.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "edit/typing.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/scancodes.h"
#include "platform/video.h"
#include "screen/prompt.h"
#include "text/mappings.h"
#include "text/words.h"

namespace zolten {

namespace {

constexpr uint8_t VERTICAL_BAR = 0xB3;  // │

// The keypad's . / 0 … 9 in box-drawing mode.
constexpr uint8_t BOX_CHARACTERS[] = {0xB3, '/', 0xC4, 0xC0, 0xC1, 0xD9, 0xC3, 0xC5, 0xB4, 0xDA, 0xC2, 0xBF};

// Tells the keypad's digits from those of the top row, which carry the same characters but stay
// digits in box-drawing mode.
bool fromNumericKeypad() { return ed.input.keyScan >= pc::scan::HOME && ed.input.keyScan <= pc::scan::DEL; }

void convertWordInitial(uint8_t (*convert)(uint8_t)) {
  LineStr line = getLine(ed.curLine);
  const int p = wordInitial(line, ed.curCol);
  // Positions count from 1. When p falls outside the line, as it must in an empty one, the text
  // and the history stay untouched.
  if (p >= 1 && p <= lineLength(ed.curLine)) {
    // The change goes through the history like every other, so the text counts as modified.
    if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
    uint8_t* chars = lineForChange(ed.curLine);
    chars[p] = convert(chars[p]);
  }
  enterStage(LINE_STAGE);
}

}  // namespace

// The comparison with keyChar matters because a caller may have replaced the character: a keypad 5
// turned into a box character is typed without the foreign character of the key.
void typeKeyCharacter(uint8_t c) {
  // A character 866 lacks comes as its stand-in, with the character it stands for beside it.
  if (const char32_t real = pc::kbd::foreignOfKey(); real != 0 && c == ed.input.keyChar)
    typeRemembered(c, real);
  else
    typeChar(c);
  // Box drawing: a vertical bar goes down, so that repeating the key draws a line.
  if (ed.boxDrawing && c == VERTICAL_BAR && ed.curCol > 1) {
    ed.curCol--;
    lineDown();
  }
  endMove();
}

void TypeCharacter() {
  if (ed.view.tabView) {
    enterStage(WAIT_STAGE);
    return;
  }
  // A cursor beyond the text is pulled back to just after it: with 10 characters and the cursor in
  // column 25, typing starts in column 11.
  const int length = lineLength(ed.curLine);
  if (ed.curCol > length) ed.curCol = static_cast<int16_t>(length + 1);
  uint8_t c = ed.input.keyChar;
  // The table begins at '.', so '5' takes index 7, 0xC5. '/' lies between '.' and '0' and maps to
  // itself to keep the digits in step.
  if (ed.boxDrawing && fromNumericKeypad() && c >= '.' && c <= '9') c = BOX_CHARACTERS[c - '.'];
  typeKeyCharacter(c);
}

void TypeAltPunctuation() {
  ed.input.keyChar = ed.input.keyScan;
  translateAltPunctuation();
  typeKeyCharacter(ed.input.keyChar);
}

void TypeBackslash() { typeKeyCharacter('\\'); }

void SpaceKey() {
  if (ed.file.kind == PASCAL_SOURCE && (ctrlHeld() || altHeld())) {
    TemplateAssign();
    return;
  }
  // A space is typed here only when no abbreviation was replaced.
  if (!replaceAbbreviation()) typeChar(' ');
  endMove();
}

void ToggleInsert() {
  if (ed.insertMode == 1) {
    pc::video::setCursorShape(6, 7);
    ed.insertMode = 0;
  } else {
    pc::video::setCursorShape(4, 7);
    ed.insertMode = 1;
  }
  enterStage(WAIT_STAGE);
}

void LineToUpper() {
  saveLineToHistory(ed.curLine);
  LineStr line = getLine(ed.curLine);
  for (int p = 1; p <= line.length(); p++) line[p] = upperCase866(line[p]);
  storeLine(line, ed.curLine);
  enterStage(TEXT_STAGE);
}

void WordInitialUpper() { convertWordInitial(upperCase866); }
void WordInitialLower() { convertWordInitial(lowerCase866); }

void InsertLastAnswer() {
  const LineStr answer = lastPromptAnswer();
  typeString(answer.view(), false, lastPromptAnswerMarks());
  enterStage(TEXT_STAGE);
}

void NoCommand() { enterStage(TEXT_STAGE); }

void FrameOn() {
  pc::video::setBorder(1);
  enterStage(WAIT_STAGE);
}

void FrameOff() {
  pc::video::setBorder(0);
  enterStage(WAIT_STAGE);
}

void ToggleTabView() {
  ed.view.tabView = static_cast<uint8_t>(1 - ed.view.tabView);
  enterStage(LAYOUT_STAGE);
}

// Right after a file was taken into the text, its lines go again.
void UndoTakeFile() {
  for (int count = ed.lastTakenLine - ed.curLine; count > 0; count--) {
    int16_t n = static_cast<int16_t>(ed.curLine + 1);
    if (n > ed.lineCount) break;
    deleteLine(n);
  }
  enterStage(TEXT_STAGE);
}

void ToggleMouse() {
  if (ed.input.mousePresent != 0) {
    mouseHide();
    ed.input.mousePresent = 0;
  } else if (pc::mouse::installed()) {
    // Without a driver there is nothing to switch on.
    pc::video::setMode(3);
    ed.videoModeIndex = 1;
    ed.input.mousePresent = 1;
  }
  enterStage(LAYOUT_STAGE);
}

void DrawOn() { ed.boxDrawing = 1; }

void DrawOff() { ed.boxDrawing = 0; }

}  // namespace zolten
