#include "commands/dispatch.h"

#include "commands/keycommands.h"
#include "commands/keymap.h"
#include "core/keystate.h"
#include "commands/lineedit.h"
#include "commands/movement.h"
#include "core/command.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/stages.h"
#include "core/state.h"
#include "screen/held_repaint.h"
#include "screen/mouse_input.h"

namespace {

constexpr uint8_t BACKSLASH = 0x5C;

Cmd lastDispatched = Cmd::NONE;

// The commands that draw only through the main loop's stages and the current line's redraw, and
// ask nothing: they run while the drawing is held for keys typed ahead. Any other command finds
// the screen drawn up to date first, as it may draw over the text or wait for an answer there.
bool drawsOnlyThroughStages(Cmd command) {
  switch (command) {
    case Cmd::CursorUp:
    case Cmd::CursorDown:
    case Cmd::CursorRight:
    case Cmd::CursorLeft:
    case Cmd::LineStart:
    case Cmd::LineEnd:
    case Cmd::TabForward:
    case Cmd::TabBack:
    case Cmd::WordRight:
    case Cmd::WordLeft:
    case Cmd::NextLineStart:
    case Cmd::PageUp:
    case Cmd::PageDown:
    case Cmd::ScrollUp:
    case Cmd::ScrollDown:
    case Cmd::TypeCharacter:
    case Cmd::TypeBackslash:
    case Cmd::TypeAltPunctuation:
    case Cmd::SpaceKey:
    case Cmd::DeleteCharLeft:
    case Cmd::SplitLine:
    case Cmd::JoinLines:
    case Cmd::AddEmptyLine: return true;
    default: return false;
  }
}

// A key whose command is not built is ignored like an unlisted one.
void run(Cmd command, Stage whenIgnored) {
  lastDispatched = command;
  if (!drawsOnlyThroughStages(command)) releaseTextDrawing();
  runCommand(command, whenIgnored);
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
    case 0x7B: run(Cmd::GotoLineAbove1, IDLE_STAGE); return;
    case 0x7C: run(Cmd::GotoLineAbove2, IDLE_STAGE); return;
    case 0x7D: run(Cmd::GotoLineAbove3, IDLE_STAGE); return;
    case 0x2B: run(shifted ? Cmd::AppendLine : Cmd::AppendWord, IDLE_STAGE); return;
    default: enterStage(IDLE_STAGE);
  }
}

// Ctrl with a Shift: the macro of the key, played with the left Shift and defined with the right.
void runMacroKey() {
  if (ed.keyChar == 0 && ed.keyScan >= 0x5E && ed.keyScan <= 0x67)
    ed.keyScan = static_cast<uint8_t>(ed.keyScan - 0x23);
  run(rightShiftHeld() ? Cmd::MacroTakeWord : Cmd::MacroPlay, WAIT_STAGE);
}

Cmd scrollLockCommand() {
  const uint8_t ch = ed.keyChar, scan = ed.keyScan;
  if (ch == '*') return Cmd::FrameOn;
  if (ch == ' ') return Cmd::FrameOff;
  if (ch == 0x09) return Cmd::ToggleTabView;
  if (ch == 0 && scan == 0x52) return Cmd::ShiftBlockRight;
  if (ch == 0 && scan == 0x53) return Cmd::ShiftBlockLeft;
  if (ch == 0 && scan == 0x3B) return Cmd::MacroReload;
  if (ch == 0 && scan == 0x3C) return Cmd::MacroSave;
  if (ch == 0 && scan == 0x54) return Cmd::UndoTakeFile;
  if (ch == '+') return Cmd::MacrosOn;
  if (ch == '-') return Cmd::MacrosOff;
  if (scan == 0x21) return Cmd::FormatRagged;
  return Cmd::NONE;
}

void runCharacterKey(bool shifted) {
  const uint8_t ch = ed.keyChar;
  if (ch < 0x20) {
    run(controlKeyCommand(ch, ed.keyScan, shifted, ed.fileKind), WAIT_STAGE);
  } else if (ch == ' ') {
    run(Cmd::SpaceKey, WAIT_STAGE);
  } else if (ch == BACKSLASH) {
    run(Cmd::ExpandAbbrev, WAIT_STAGE);
  } else if (ch == 0x7F) {
    run(Cmd::DeleteWordLeft, WAIT_STAGE);
  } else if ((ch == 0xE0 || ch == 0xF0) && ed.keyScan != 0) {
    // A grey key of the enhanced keyboard.
    run(extendedKeyCommand(ed.keyScan), WAIT_STAGE);
  } else {
    run(Cmd::TypeCharacter, WAIT_STAGE);
  }
}

}  // namespace

void dispatchKey(KeyCode key) {
  ed.keyChar = key.ch;
  ed.keyScan = key.scan;
  lastDispatched = Cmd::NONE;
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
    if (ed.keyChar == 0x1A) {
      enterStage(WAIT_STAGE);
    } else {
      lastDispatched = Cmd::TypeCharacter;
      typeKeyCharacter(ed.keyChar);
    }
  } else {
    runCharacterKey(shifted);
  }
}

Cmd dispatchedCommand() { return lastDispatched; }

bool runMouseCommand(uint8_t event) {
  switch (event) {
    case MOUSE_TOP_CORNER:
      if (ed.curLine > 1 && ed.topLine > ed.firstTextLine) {
        ed.curLine--;
        ed.lineSaved = 0;
        ScrollDown();
        return true;
      }
      return false;
    case MOUSE_BOTTOM_CORNER:
      if (ed.curLine < ed.lineCount) {
        ed.curLine++;
        ed.lineSaved = 0;
        ed.lastMouseCol = MOUSE_NO_CELL;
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
