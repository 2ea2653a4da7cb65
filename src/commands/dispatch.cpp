#include "commands/dispatch.h"

#include "commands/keycommands.h"
#include "commands/keymap.h"
#include "commands/lineedit.h"
#include "commands/movement.h"
#include "core/command.h"
#include "core/keystate.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/stages.h"
#include "core/state.h"
#include "platform/scancodes.h"
#include "screen/held_repaint.h"
#include "screen/mouse_input.h"

namespace zolten {

namespace {

namespace scan = pc::scan;

constexpr uint8_t BACKSLASH = 0x5C;

Cmd lastDispatched = Cmd::NONE;

// A key whose command is not built is ignored like an unlisted one.
void run(Cmd command, Stage whenIgnored) {
  lastDispatched = command;
  if (commandDrawing(command) != Drawing::THROUGH_STAGES) releaseTextDrawing();
  runCommand(command, whenIgnored);
}

// Before every key the current line is copied, so that the copy taken before the previous key
// is there for the undo command.
void takeKeyUndoCopy() {
  ed.history.undoSlot ^= 1;
  ed.history.keyUndo[ed.history.undoSlot].line = getLine(ed.curLine);
  ed.history.keyUndo[ed.history.undoSlot].col = static_cast<uint8_t>(ed.curCol > 255 ? 255 : ed.curCol);
}

// Ctrl and Alt: an unlisted key goes back to waiting, and leaves the drawing held.
void runCtrlAltKey(bool shifted) {
  const Cmd command = ctrlAltKeyCommand(ed.input.keyScan, shifted);
  if (command == Cmd::NONE)
    enterStage(IDLE_STAGE);
  else
    run(command, IDLE_STAGE);
}

// Ctrl with a Shift: the macro of the key, played with the left Shift and defined with the right.
void runMacroKey() {
  if (ed.input.keyChar == 0 && ed.input.keyScan >= scan::CTRL_F1 && ed.input.keyScan <= scan::CTRL_F10)
    ed.input.keyScan = static_cast<uint8_t>(ed.input.keyScan - scan::CTRL_F1 + scan::F1);
  run(rightShiftHeld() ? Cmd::MacroTakeWord : Cmd::MacroPlay, WAIT_STAGE);
}

void runCharacterKey(bool shifted) {
  const uint8_t ch = ed.input.keyChar;
  if (ch < 0x20) {
    run(controlKeyCommand(ch, ed.input.keyScan, shifted, ed.file.kind), WAIT_STAGE);
  } else if (ch == ' ') {
    run(Cmd::SpaceKey, WAIT_STAGE);
  } else if (ch == BACKSLASH) {
    run(Cmd::ExpandAbbrev, WAIT_STAGE);
  } else if (ch == 0x7F) {
    run(Cmd::DeleteWordLeft, WAIT_STAGE);
  } else if ((ch == scan::GREY_KEY || ch == scan::FILL_IN) && ed.input.keyScan != 0) {
    // A grey key of the enhanced keyboard.
    run(extendedKeyCommand(ed.input.keyScan), WAIT_STAGE);
  } else {
    run(Cmd::TypeCharacter, WAIT_STAGE);
  }
}

}  // namespace

void dispatchKey(KeyCode key) {
  ed.input.keyChar = key.ch;
  ed.input.keyScan = key.scan;
  lastDispatched = Cmd::NONE;
  if (ed.input.keyChar != BACKSLASH) ed.abbrevs.completionState = 0;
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
    run(scrollLockKeyCommand(ed.input.keyChar, ed.input.keyScan), WAIT_STAGE);
    return;
  }
  ed.wrapShift = 0;
  ed.lastTakenLine = 0;
  if (ed.input.keyChar == 0) {
    run(extendedKeyCommand(ed.input.keyScan), WAIT_STAGE);
  } else if (ed.input.keyScan == 0 && !ctrl) {
    // Entered with Alt and the keypad, or stored by another program: typed as it is.
    if (ed.input.keyChar == 0x1A) {
      enterStage(WAIT_STAGE);
    } else {
      lastDispatched = Cmd::TypeCharacter;
      typeKeyCharacter(ed.input.keyChar);
    }
  } else {
    runCharacterKey(shifted);
  }
}

Cmd dispatchedCommand() { return lastDispatched; }

bool runMouseCommand(uint8_t event) {
  switch (event) {
    case MOUSE_TOP_CORNER:
      if (ed.curLine > 1 && ed.topLine > ed.view.firstTextLine) {
        ed.curLine--;
        ed.history.lineSaved = 0;
        ScrollDown();
        return true;
      }
      return false;
    case MOUSE_BOTTOM_CORNER:
      if (ed.curLine < ed.lineCount) {
        ed.curLine++;
        ed.history.lineSaved = 0;
        ed.input.lastMouseCol = MOUSE_NO_CELL;
        ScrollUp();
        return true;
      }
      return false;
    case MOUSE_PAGE_UP: PageUp(); return true;
    case MOUSE_PAGE_DOWN: PageDown(); return true;
    case MOUSE_MAIN_MENU:
      if (!commandBuilt(Cmd::MainMenu)) return false;
      runCommand(Cmd::MainMenu, WAIT_STAGE);
      return true;
    default: return false;
  }
}

}  // namespace zolten
