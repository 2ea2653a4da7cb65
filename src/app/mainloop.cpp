#include "app/mainloop.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/undo_steps.h"
#include "commands/dispatch.h"
#include "commands/movement.h"
#include "core/key_input.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/output.h"
#include "core/state.h"
#include "core/typography.h"
#include "files/recovery_file.h"
#include "files/write.h"
#include "platform/cp866.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "screen/drawline.h"
#include "screen/held_drawing.h"
#include "screen/held_repaint.h"
#include "screen/mouse_input.h"
#include "screen/status.h"
#include "screen/video_modes.h"
#include "search/replace.h"

namespace zolten {

namespace {

// The screen the last full layout was made for. When the display changes under the editor (a
// terminal shrunk below the current mode, which then falls back to mode 03h and is cleared),
// the whole screen is laid out again.
struct Geometry {
  uint8_t mode = 0;
  int cols = 0, rows = 0;
  bool operator==(const Geometry&) const = default;
};
Geometry laidOut;

Geometry currentGeometry() { return {pc::video::currentMode(), screenCols(), screenRows()}; }

void layoutStage() {
  laidOut = currentGeometry();
  clearMessageLine();
  ed.replace.pending = 0;
  if (ed.insertMode)
    pc::video::setCursorShape(4, 7);
  else
    pc::video::setCursorShape(6, 7);
}

void headerStage() {
  mouseHide();
  if (!textDrawingHeld())
    for (int n = 1; n <= ed.view.headerLineCount; n++) drawLine(ed.view.hScroll, static_cast<int16_t>(n), static_cast<uint8_t>(n + 2));
  mouseShow();
  ed.view.drawnTopLine = static_cast<int16_t>(ed.topLine + 1);
}

void textStage() {
  mouseHide();
  redrawTextArea();
  if (ed.blocks.lineFirst > 0) {
    char size[16];
    std::snprintf(size, sizeof size, "%5d ", ed.blocks.lineLast - ed.blocks.lineFirst + 1);
    writeAt(75, 2, LineStr(size));
  }
  mouseShow();
}

void lineStage() {
  mouseHide();
  if (!textDrawingHeld()) drawLine(ed.view.hScroll, ed.curLine, static_cast<uint8_t>(ed.view.cursorRow));
  mouseShow();
}

// The terminal's window title names the text and the three keys a newcomer needs first.
void showWindowTitle() {
  std::string name = "zolten";
  if (!ed.file.name.empty()) {
    name = pc::cp866::toUtf8(ed.file.name.view());
    name.erase(0, name.find_last_of('/') + 1);
  }
  pc::setWindowTitle(name + " — F1 помощь · F10 меню · Esc выход");
}

// Places the cursor; returns the stage to go back to when the window must move, or IDLE_STAGE.
Stage placeStage() {
  const int width = screenCols();
  ed.view.cursorCol = static_cast<int16_t>(ed.curCol - ed.view.hScroll);
  ed.view.cursorRow = static_cast<int16_t>(ed.curLine - ed.topLine + ed.view.firstTextRow);
  if (ed.view.cursorRow < 3) {
    if (ed.curLine <= ed.view.headerLineCount) {
      ed.view.cursorRow = static_cast<int16_t>(ed.curLine + 2);
      ed.topLine = ed.view.firstTextLine;
    } else {
      ed.topLine = ed.curLine;
    }
    return TEXT_STAGE;
  }
  if (ed.view.cursorRow > screenRows()) {
    ed.topLine = static_cast<int16_t>(ed.topLine + ed.view.cursorRow - screenRows());
    return TEXT_STAGE;
  }
  if (ed.view.cursorCol > width) {
    ed.view.hScroll = static_cast<uint8_t>(ed.view.halfScreenScroll ? ed.view.hScroll + width / 2 : ed.curCol - width);
    return HEADER_STAGE;
  }
  if (ed.view.cursorCol < 1) {
    ed.view.hScroll = static_cast<uint8_t>(ed.view.halfScreenScroll ? std::max(0, ed.view.hScroll - width / 2) : ed.curCol - 1);
    return HEADER_STAGE;
  }
  if (!textDrawingHeld()) {
    writeStatusLine();
    showWindowTitle();
  }
  mouseShow();
  return IDLE_STAGE;
}

void moveToMouseTarget(int targetLine) {
  ed.input.mouseTargetLine = static_cast<int16_t>(targetLine);
  moveCursorToMouse();
}

// Acts on a mouse event; returns the stage to continue at, or WAIT_STAGE to go on waiting.
Stage handleMouse(uint8_t event) {
  switch (event) {
    case MOUSE_TEXT_CLICK:
      moveToMouseTarget(ed.input.lastMouseRow + ed.topLine - (ed.view.headerLineCount + 2));
      return PLACE_STAGE;
    case MOUSE_HEADER_CLICK:
      ed.marks.prevTop = ed.topLine;
      ed.marks.prevLine = ed.curLine;
      ed.marks.prevCol = static_cast<uint8_t>(ed.curCol);
      ed.topLine = ed.view.firstTextLine;
      moveToMouseTarget(ed.input.lastMouseRow - 1);
      return TEXT_STAGE;
    case MOUSE_DONE: return HEADER_STAGE;
    case MOUSE_TOP_CORNER:
    case MOUSE_BOTTOM_CORNER:
    case MOUSE_PAGE_UP:
    case MOUSE_PAGE_DOWN:
    case MOUSE_MAIN_MENU:
      ed.nextStage = WAIT_STAGE;
      if (runMouseCommand(event)) return ed.nextStage;
      return WAIT_STAGE;
    default: return WAIT_STAGE;
  }
}

// Keys typed ahead or pasted are handled as typed, one by one, but the screen is drawn for the
// last of them: while more input waits behind a key, its drawing is held. A frame is still
// written every so often, so that a long paste shows its progress.
void holdDrawingWhileInputWaits() {
  pc::FrontEnd& frontEnd = pc::frontEnd();
  const bool more = pc::kbd::bufferHasKey() || frontEnd.inputWaiting();
  if (more && !frontEnd.frameDue()) {
    holdTextDrawing();
    return;
  }
  releaseTextDrawing();
  if (more) frontEnd.showFrame();
}

// Held drawing never outlives the main loop: a failure ends it too (its dialogue clears the
// screen).
struct HoldEndsWithLoop {
  ~HoldEndsWithLoop() { endTextDrawingHold(); }
};

// Waits for a key or a mouse event; returns the stage the command or event asked for.
// A paste left out characters the text's code page cannot hold: said once, when it is done.
void reportLeftOut() {
  if (!pc::kbd::leftOutWaiting() || pc::kbd::bufferHasKey() || pc::frontEnd().inputWaiting()) return;
  const int count = pc::kbd::takeLeftOut();
  if (count == 0) return;
  releaseTextDrawing();
  showMessage(LineStr(cp("Не вставлено символов, которых нет в кодовой странице текста: ") + std::to_string(count) + "\a"),
              MESSAGE_ERROR);
}

Stage waitStage() {
  // Whatever ends the editor while it waits finds the recovery file's places ready.
  prepareRecoveryFile(ed);
  // What the last command took out and put in is no longer paired with what the next one does.
  startTypographyTurn();
  for (;;) {
    if (!(currentGeometry() == laidOut)) {
      ed.view.pageStep = static_cast<uint8_t>(screenRows() - ed.view.headerLineCount - 3);
      return LAYOUT_STAGE;
    }
    uint8_t event = MOUSE_NONE;
    if (ed.input.mousePresent) {
      event = pollMouse();
      if (event != MOUSE_NONE) releaseTextDrawing();
      Stage next = WAIT_STAGE;
      if (event != MOUSE_NONE) {
        CommandStep step({});
        next = handleMouse(event);
        step.finish();
      }
      if (next != WAIT_STAGE) return next;
      if (const int notches = pc::mouse::takeWheel()) {
        scrollByWheel(notches);
        return ed.nextStage;
      }
    }
    if (keyPending()) break;
    // A window resized by its user: its mode is chosen here, where nothing waits (no key, no
    // replay of the keystroke buffer, no paste still being typed), outside every menu, prompt
    // and question, and as no key, so that no recording holds it.
    if (!pc::frontEnd().inputWaiting() && takeRequestedRoom()) return LAYOUT_STAGE;
    // Asked once nothing waits: the paste's last characters may have been left out just now.
    reportLeftOut();
    // While a button is held the mouse is polled again at once (a held corner scrolls on);
    // otherwise nothing can change before the next input.
    if (event == MOUSE_NONE) pc::waitForInput();
  }
  const bool replayed = ed.input.stuffedKeys == 1;
  const KeyCode key = readKey();
  holdDrawingWhileInputWaits();
  ed.nextStage = WAIT_STAGE;
  CommandStep step({replayed, pc::kbd::pasteOfLastKey()});
  dispatchKey(key);
  step.finish();
  return ed.nextStage;
}

}  // namespace

void mainLoop() {
  const HoldEndsWithLoop holdEnds;
  Stage stage = LAYOUT_STAGE;
  ed.run.leavingText = 0;
  while (!ed.run.leavingText) {
    switch (stage) {
      case LAYOUT_STAGE:
        layoutStage();
        [[fallthrough]];
      case HEADER_STAGE:
        headerStage();
        [[fallthrough]];
      case TEXT_STAGE:
        textStage();
        stage = PLACE_STAGE;
        continue;
      case LINE_STAGE:
        lineStage();
        stage = PLACE_STAGE;
        continue;
      case PLACE_STAGE:
        stage = placeStage();
        if (stage != IDLE_STAGE) continue;
        [[fallthrough]];
      case IDLE_STAGE:
        showVideoModeReport();
        placeCursor(ed.view.cursorCol, ed.view.cursorRow);
        // A replace run that asks at each occurrence comes back once the occurrence is shown.
        if (ed.replace.pending) {
          ed.nextStage = WAIT_STAGE;
          CommandStep step({});
          resumeReplaceRun();
          step.finish();
          stage = ed.nextStage;
          continue;
        }
        ed.view.drawnTopLine = ed.topLine;
        [[fallthrough]];
      case WAIT_STAGE:
        stage = waitStage();
        continue;
    }
  }
  releaseTextDrawing();
  ed.run.leavingText = 0;
}

}  // namespace zolten
