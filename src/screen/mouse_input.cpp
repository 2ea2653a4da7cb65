// The mouse: set-up, the pointer around screen writes, and pollMouse, which turns presses, clicks,
// drags and held buttons into cursor moves, block marking and the main loop's MouseEvent.
#include "screen/mouse_input.h"

#include <algorithm>

#include "core/command.h"
#include "core/key_input.h"
#include "core/output.h"
#include "core/state.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace zolten {

namespace {

constexpr uint16_t BOTH_BUTTONS = pc::mouse::LEFT | pc::mouse::RIGHT;
constexpr uint8_t EDGE_DELAY_START = 200;
constexpr uint8_t MENU_SEPARATOR = 0xB3;  // "│" between the items of a menu's title line
constexpr uint8_t STATUS_ATTR = 0x07;
constexpr uint8_t QUESTION_ATTR = 0x0E;   // the yellow start of a question on row 2

// The block commands that gestures run; one not built yet does nothing, so that the gesture
// then only moves and restores the cursor.
void run(Cmd command) { runCommand(command, WAIT_STAGE); }

struct Cell {
  int col, row;  // 0-based, as the driver's pixels divided by 8
  bool operator==(const Cell&) const = default;
};

Cell cellOf(const pc::mouse::State& s) { return {s.x / 8, s.y / 8}; }

bool sameState(const pc::mouse::State& a, const pc::mouse::State& b) {
  return a.buttons == b.buttons && a.x == b.x && a.y == b.y;
}

// Reads the driver until done(buttons). A read that shows no change at all waits for input, so
// that a button held still does not spin.
template <class Done>
pc::mouse::State readMouseUntil(Done done) {
  pc::mouse::State previous{0xFFFF, 0xFFFF, 0xFFFF};
  for (;;) {
    pc::mouse::State s = pc::mouse::state();
    if (done(s.buttons)) return s;
    if (sameState(s, previous)) pc::waitForInput();
    previous = s;
  }
}

uint8_t attrAt(int row, int col) { return static_cast<uint8_t>(*screenCell(row, col) >> 8); }
uint8_t charAt(int row, int col) { return static_cast<uint8_t>(*screenCell(row, col)); }

bool textScrolled() { return ed.topLine != ed.view.firstTextLine; }
bool isTextRow(int row0) { return row0 >= ed.view.headerLineCount + 2; }

// The text line shown on a screen row (0-based): a header row of a scrolled text shows its header
// line, every other row counts from topLine.
int16_t lineUnderRow(int row0) {
  if (isTextRow(row0) || !textScrolled())
    return static_cast<int16_t>(row0 + ed.topLine - (ed.view.headerLineCount + 2));
  return static_cast<int16_t>(row0 - 1);
}

void moveCursorToCell(Cell cell) {
  ed.input.lastMouseCol = static_cast<int16_t>(cell.col);
  ed.input.lastMouseRow = static_cast<int16_t>(cell.row);
  ed.input.mouseTargetLine = lineUnderRow(cell.row);
  moveCursorToMouse();
}

void saveMousePos() { ed.input.mouseSavedPos = {ed.topLine, ed.curLine, ed.curCol, ed.history.lineSaved}; }

// Puts the cursor back where the gesture found it. The block command in between may have deleted
// lines, and a two-button press can come before any position was saved, so the restored position
// is kept inside the text.
void restoreMousePos() {
  ed.topLine = ed.input.mouseSavedPos.topLine;
  ed.curLine = ed.input.mouseSavedPos.curLine;
  ed.curCol = ed.input.mouseSavedPos.curCol;
  ed.history.lineSaved = ed.input.mouseSavedPos.lineSaved;
  ed.curLine = std::clamp<int16_t>(ed.curLine, 1, std::max<int16_t>(ed.lineCount, 1));
  if (ed.topLine > ed.lineCount) ed.topLine = ed.lineCount;
  if (ed.topLine < ed.view.firstTextLine) ed.topLine = ed.view.firstTextLine;
  if (ed.curCol < 1) ed.curCol = 1;
}

uint8_t scrollAtCorner(uint8_t result) {
  waitKeyOrTimeout(ed.input.edgeDelay);
  if (ed.input.edgeDelay > 20)
    ed.input.edgeDelay -= 10;
  else if (ed.input.edgeDelay > 2)
    ed.input.edgeDelay -= 1;
  return result;
}

// The end of every gesture that is carried out here: wait until the buttons are released (both
// buttons together delete the marked block on the way), put the cursor back, and make the next
// press a new one.
uint8_t finishGesture(bool bothHeld, bool released) {
  if (!bothHeld) {
    ed.input.lastMouseButtons = BOTH_BUTTONS;
    if (!released) {
      pc::mouse::State s = readMouseUntil([](uint16_t b) { return b == 0 || b == BOTH_BUTTONS; });
      bothHeld = s.buttons == BOTH_BUTTONS;
    }
  }
  if (bothHeld) {
    run(Cmd::DeleteBlock);
    run(Cmd::Unmark);
    ed.input.lastMouseButtons = 0;
    readMouseUntil([](uint16_t b) { return b == 0; });
  }
  restoreMousePos();
  ed.input.lastMouseCol = MOUSE_NO_CELL;
  return MOUSE_DONE;
}

// The button went down again on the cell of the last press.
void repeatedPress(uint16_t buttons, Cell cell) {
  if (buttons == pc::mouse::RIGHT) {
    ed.input.mouseTargetLine = lineUnderRow(cell.row);
    moveCursorToMouse();
    run(Cmd::MarkRectWord);
  } else {
    run(Cmd::CopyBlockKeep);
  }
}

bool markableRow(int row0) { return isTextRow(row0) || (row0 > 1 && !textScrolled()); }

void drag(Cell press, Cell release) {
  run(Cmd::Unmark);
  saveMousePos();
  for (Cell cell : {press, release}) {
    if (!markableRow(cell.row)) continue;
    moveCursorToCell(cell);
    run(ed.input.lastMouseButtons == pc::mouse::RIGHT ? Cmd::MarkRectFree : Cmd::MarkLineBlock);
  }
}

// Row 1: the status line opens the main menu; a menu's title line gives the item clicked, counted
// by the separators left of the click.
uint8_t clickOnTopRow(Cell cell) {
  if (attrAt(1, 1) == STATUS_ATTR || attrAt(1, 2) == STATUS_ATTR) return MOUSE_MAIN_MENU;
  int16_t separators = 0;
  for (int col = 1; col <= cell.col; col++)
    if (charAt(1, col) == MENU_SEPARATOR) separators++;
  ed.input.lastMouseRow = separators;
  return MOUSE_MENU_ITEM;
}

// Row 2: pages through the text, or, while a question is shown, answers with the colour clicked
// (as displayed, with the pointer drawn over it).
uint8_t clickOnMessageRow(Cell cell) {
  if (attrAt(2, 1) != QUESTION_ATTR) return cell.col < 40 ? MOUSE_PAGE_UP : MOUSE_PAGE_DOWN;
  return attrAt(2, cell.col + 1);
}

uint8_t click(Cell cell, bool released) {
  if (ed.input.lastMouseButtons == pc::mouse::RIGHT) {
    run(Cmd::Unmark);
    saveMousePos();
    if (!released) readMouseUntil([](uint16_t b) { return b == 0; });
    return MOUSE_DONE;
  }
  uint8_t result;
  if (cell.row == 0)
    result = clickOnTopRow(cell);
  else if (cell.row == 1)
    result = clickOnMessageRow(cell);
  else
    result = isTextRow(cell.row) || !textScrolled() ? MOUSE_TEXT_CLICK : MOUSE_HEADER_CLICK;
  saveMousePos();
  return result;
}

}  // namespace

void moveCursorToMouse() {
  if (ed.input.mouseTargetLine != ed.curLine) ed.history.lineSaved = 0;
  ed.curCol = static_cast<int16_t>(ed.input.lastMouseCol + 1 + ed.view.hScroll);
  ed.curLine = std::min(ed.input.mouseTargetLine, ed.lineCount);
}

uint8_t pollMouse() {
  if (ed.input.mousePresent == 0) return MOUSE_NONE;
  const pc::mouse::State pressed = pc::mouse::state();
  const uint16_t buttons = pressed.buttons;
  if (buttons == 0) {
    ed.input.edgeDelay = EDGE_DELAY_START;
    return MOUSE_NONE;
  }
  const Cell cell = cellOf(pressed);
  if (cell.col == screenCols() - 1) {
    if (cell.row == 0) return scrollAtCorner(MOUSE_TOP_CORNER);
    if (cell.row == screenRows() - 1) return scrollAtCorner(MOUSE_BOTTOM_CORNER);
  }
  if (cell.col == ed.input.lastMouseCol && cell.row == ed.input.lastMouseRow && ed.input.lastMouseRow > 1) {
    repeatedPress(buttons, cell);
    return finishGesture(false, false);
  }
  ed.input.lastMouseCol = static_cast<int16_t>(cell.col);
  ed.input.lastMouseRow = static_cast<int16_t>(cell.row);
  ed.input.lastMouseButtons = buttons;
  const pc::mouse::State changed = readMouseUntil([buttons](uint16_t b) { return b != buttons; });
  if (changed.buttons == BOTH_BUTTONS) return finishGesture(true, false);
  // The read that ended the press already tells whether every button is up; the waits for the
  // release only read the driver again while one is still held.
  const bool released = changed.buttons == 0;
  if (cellOf(changed) == cell) return click(cell, released);
  drag(cell, cellOf(changed));
  return finishGesture(false, released);
}

void setUpMouse() {
  ed.input.mousePresent = static_cast<uint8_t>(pc::mouse::reset());
  if (ed.input.mousePresent == 0) return;
  pc::mouse::setTextPointer(0x00FF, 0x2000);
  pc::mouse::setPosition(640, 0);
}

}  // namespace zolten
