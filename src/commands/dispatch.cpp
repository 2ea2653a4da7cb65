#include "commands/dispatch.h"

#include "commands/keycommands.h"
#include "commands/keymap.h"
#include "commands/keystate.h"
#include "commands/later.h"
#include "commands/lineedit.h"
#include "commands/movement.h"
#include "core/editor.h"
#include "core/linestore.h"
#include "core/state.h"

namespace {

constexpr uint8_t BACKSLASH = 0x5C;
constexpr Command APPEND_WORD = nullptr;    // AppendWord (abbreviations)
constexpr Command APPEND_LINE = nullptr;    // AppendLine (abbreviations)
constexpr Command EXPAND_ABBREV = nullptr;  // ExpandAbbrev (abbreviations)

void run(Command command, Stage whenIgnored) {
  if (command)
    command();
  else
    enterStage(whenIgnored);
}

// Before every key the current line is copied, so that the copy taken before the previous key
// is there for the undo command.
void takeKeyUndoCopy() {
  ed.undoSlot ^= 1;
  ed.keyUndo[ed.undoSlot].line = getLine(ed.curLine);
  ed.keyUndo[ed.undoSlot].col = static_cast<uint8_t>(ed.curCol > 255 ? 255 : ed.curCol);
}

void runCtrlAltKey(bool shifted) {
  switch (ed.keyScan) {
    case 0x7B: GotoLineAbove1(); return;
    case 0x7C: GotoLineAbove2(); return;
    case 0x7D: GotoLineAbove3(); return;
    case 0x2B: run(shifted ? APPEND_LINE : APPEND_WORD, IDLE_STAGE); return;
    default: enterStage(IDLE_STAGE);
  }
}

// Ctrl with a Shift: the macro of the key, played with the left Shift and defined with the right.
void runMacroKey() {
  if (ed.keyChar == 0 && ed.keyScan >= 0x5E && ed.keyScan <= 0x67)
    ed.keyScan = static_cast<uint8_t>(ed.keyScan - 0x23);
  run(later::macroKey, WAIT_STAGE);
}

Command scrollLockCommand() {
  const uint8_t ch = ed.keyChar, scan = ed.keyScan;
  if (ch == '*') return FrameOn;
  if (ch == ' ') return FrameOff;
  if (ch == 0x09) return ToggleTabView;
  if (ch == 0 && scan == 0x52) return nullptr;  // ShiftBlockRight
  if (ch == 0 && scan == 0x53) return nullptr;  // ShiftBlockLeft
  if (ch == 0 && scan == 0x3B) return nullptr;  // MacroReload
  if (ch == 0 && scan == 0x3C) return nullptr;  // MacroSave
  if (ch == 0 && scan == 0x54) return UndoTakeFile;
  if (ch == '+') return nullptr;     // MacrosOn
  if (ch == '-') return nullptr;     // MacrosOff
  if (scan == 0x21) return nullptr;  // FormatRagged
  return nullptr;
}

void runCharacterKey(bool shifted) {
  const uint8_t ch = ed.keyChar;
  if (ch < 0x20) {
    run(controlKeyCommand(ch, ed.keyScan, shifted, ed.fileKind), WAIT_STAGE);
  } else if (ch == ' ') {
    SpaceKey();
  } else if (ch == BACKSLASH) {
    run(EXPAND_ABBREV, WAIT_STAGE);
  } else if (ch == 0x7F) {
    DeleteWordLeft();
  } else if ((ch == 0xE0 || ch == 0xF0) && ed.keyScan != 0) {
    // A grey key of the enhanced keyboard.
    run(extendedKeyCommand(ed.keyScan), WAIT_STAGE);
  } else {
    TypeCharacter();
  }
}

}  // namespace

void dispatchKey() {
  if (ed.keyChar != BACKSLASH) ed.completionState = 0;
  takeKeyUndoCopy();
  const bool shifted = shiftHeld(), ctrl = ctrlHeld(), alt = altHeld();
  if (ctrl && alt) {
    runCtrlAltKey(shifted);
    return;
  }
  if (ctrl && shifted) {
    runMacroKey();
    return;
  }
  if (scrollLockHeld()) {
    run(scrollLockCommand(), WAIT_STAGE);
    return;
  }
  ed.wrapShift = 0;
  ed.lastTakenLine = 0;
  if (ed.keyChar == 0) {
    run(extendedKeyCommand(ed.keyScan), WAIT_STAGE);
  } else if (ed.keyScan == 0 && !ctrl) {
    // Entered with Alt and the keypad, or stored by another program: typed as it is.
    if (ed.keyChar == 0x1A)
      enterStage(WAIT_STAGE);
    else
      typeKeyCharacter(ed.keyChar);
  } else {
    runCharacterKey(shifted);
  }
}

bool runMouseCommand(uint8_t event) {
  switch (event) {
    case 4:
      if (ed.curLine > 1 && ed.topLine > ed.firstTextLine) {
        ed.curLine--;
        ed.lineSaved = 0;
        ScrollDown();
        return true;
      }
      return false;
    case 5:
      if (ed.curLine < ed.lineCount) {
        ed.curLine++;
        ed.lineSaved = 0;
        ed.lastMouseCol = 0xDE;
        ScrollUp();
        return true;
      }
      return false;
    case 0xFC: PageUp(); return true;
    case 0xFD: PageDown(); return true;
    default: return false;  // 0xFF: the main menu
  }
}
