// The mouse: set-up, every MouseEvent of pollMouse, the gestures that run block commands, corner
// scrolling, moveCursorToMouse and ToggleMouse.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "commands/keycommands.h"
#include "core/command.h"
#include "core/key_input.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/output.h"
#include "core/state.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "screen/mouse_input.h"
#include "screen/status.h"
#include "support/fake_frontend.h"
#include "support/screen_fixture.h"

using namespace zolten;

namespace {

// The defaulted equality lets a test compare the whole log with an expected list, so a missing,
// extra or reordered command fails as surely as a wrong cursor position.
struct Call {
  std::string command;
  int line, col;  // the cursor when the command ran
  bool operator==(const Call&) const = default;
};
std::vector<Call> calls;

// Logs the cursor without changing the text or the cursor, so a difference between the logged
// position and the one after pollMouse shows that pollMouse moved the cursor back.
void record(const char* command) { calls.push_back({command, ed.curLine, ed.curCol}); }

class MouseInputTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    calls.clear();
    // These recorders stand in for the block commands that the gestures run. The tests check which
    // command runs, in what order and at which cursor position, not what it does to a block.
    static const CommandRow recorders[] = {
        {Cmd::MarkRectWord, [] { record("MarkRectWord"); }, WAIT_STAGE},
        {Cmd::CopyBlockKeep, [] { record("CopyBlockKeep"); }, WAIT_STAGE},
        {Cmd::Unmark, [] { record("Unmark"); }, WAIT_STAGE},
        {Cmd::MarkRectFree, [] { record("MarkRectFree"); }, WAIT_STAGE},
        {Cmd::MarkLineBlock, [] { record("MarkLineBlock"); }, WAIT_STAGE},
        {Cmd::DeleteBlock, [] { record("DeleteBlock"); }, WAIT_STAGE},
    };
    installCommands(recorders);
    setUpMouse();
    mouseShow();
    loadNumbered(50);
    ed.topLine = ed.curLine = 1;
    ed.curCol = 1;
  }
  // Button down on a cell (0-based) for one read, up from the next.
  void click(int col0, int row0, uint16_t buttons = pc::mouse::LEFT) {
    fe.mouse(static_cast<uint16_t>(col0), static_cast<uint16_t>(row0), buttons);
    fe.mouse(static_cast<uint16_t>(col0), static_cast<uint16_t>(row0), 0);
  }
  // Three reads make a drag: pressed on the first cell, still pressed on the second, released
  // there. The middle read is what tells it from a click.
  void drag(int col0, int row0, int col1, int row1, uint16_t buttons = pc::mouse::LEFT) {
    fe.mouse(static_cast<uint16_t>(col0), static_cast<uint16_t>(row0), buttons);
    fe.mouse(static_cast<uint16_t>(col1), static_cast<uint16_t>(row1), buttons);
    fe.mouse(static_cast<uint16_t>(col1), static_cast<uint16_t>(row1), 0);
  }
  void placeCursorAt(int16_t line, int16_t col) {
    ed.curLine = line;
    ed.curCol = col;
  }
};

TEST_F(MouseInputTest, SetUpPutsAGreenPointerInTheTopRightCorner) {
  EXPECT_EQ(ed.input.mousePresent, 0xFF);
  // The driver reports pixels, 8 to a cell, so dividing by 8 gives a 0-based cell. The attr helper
  // counts from 1, which is why the same column is screenCols() - 1 here and screenCols() below.
  pc::mouse::State s = pc::mouse::state();
  EXPECT_EQ(s.x / 8, screenCols() - 1);
  EXPECT_EQ(s.y / 8, 0);
  EXPECT_EQ(attr(1, screenCols()), 0x20) << "black on green under the pointer";

  pc::mouse::setInstalled(false);
  setUpMouse();
  EXPECT_EQ(ed.input.mousePresent, 0);
}

TEST_F(MouseInputTest, NoButtonHeld) {
  // Any value other than 200 will do; it stands for a delay already shortened by corner scrolling.
  ed.input.edgeDelay = 40;
  EXPECT_EQ(pollMouse(), MOUSE_NONE);
  EXPECT_EQ(ed.input.edgeDelay, 200);
}

TEST_F(MouseInputTest, ClicksGiveTheirEvents) {
  struct Case {
    const char* name;
    int col0, row0;
    uint8_t headerLines;
    bool scrolled;
    uint8_t expected;
    uint8_t videoMode = 0x03;
  } cases[] = {
      {"text row", 10, 5, 0, false, MOUSE_TEXT_CLICK},
      {"text row below a header", 10, 6, 2, true, MOUSE_TEXT_CLICK},
      {"header row of an unscrolled text", 10, 3, 2, false, MOUSE_TEXT_CLICK},
      {"header row of a scrolled text", 10, 3, 2, true, MOUSE_HEADER_CLICK},
      {"message line, left half", 39, 1, 0, false, MOUSE_PAGE_UP},
      {"message line, right half", 40, 1, 0, false, MOUSE_PAGE_DOWN},
      {"message line of a wide screen, left half", 39, 1, 0, false, MOUSE_PAGE_UP, 0x53},
      {"message line of a wide screen, right half", 40, 1, 0, false, MOUSE_PAGE_DOWN, 0x53},
  };
  for (const Case& c : cases) {
    pc::video::setMode(c.videoMode);
    resetFileState();
    loadNumbered(50);
    ed.view.headerLineCount = c.headerLines;
    ed.view.firstTextLine = static_cast<uint8_t>(c.headerLines + 1);
    ed.view.firstTextRow = static_cast<uint8_t>(c.headerLines + 3);
    // The text counts as unscrolled when topLine equals firstTextLine. Just this differs between
    // the two header row cases, and it changes the event.
    ed.topLine = c.scrolled ? 20 : ed.view.firstTextLine;
    placeCursorAt(30, 7);
    ed.history.lineSaved = 1;
    clearMessageLine();
    // Forgets the cell of the previous case. Both header row cases click the same cell with the
    // same button, so the second could otherwise be taken for a second press.
    ed.input.lastMouseCol = MOUSE_NO_CELL;
    click(c.col0, c.row0);
    EXPECT_EQ(pollMouse(), c.expected) << c.name;
    EXPECT_EQ(ed.input.lastMouseCol, c.col0) << c.name;
    EXPECT_EQ(ed.input.lastMouseRow, c.row0) << c.name;
    EXPECT_EQ(ed.input.lastMouseButtons, pc::mouse::LEFT) << c.name;
    // A click stores the cursor, top line and lineSaved flag before the caller acts on the event.
    // A later gesture returns to this position.
    EXPECT_EQ(ed.input.mouseSavedPos.curLine, 30) << c.name;
    EXPECT_EQ(ed.input.mouseSavedPos.curCol, 7) << c.name;
    EXPECT_EQ(ed.input.mouseSavedPos.topLine, ed.topLine) << c.name;
    EXPECT_EQ(ed.input.mouseSavedPos.lineSaved, 1) << c.name;
    EXPECT_TRUE(calls.empty()) << c.name;
  }
}

TEST_F(MouseInputTest, ClickOnTheStatusLineOpensTheMenu) {
  drawStatusLine();
  for (int col0 : {0, 1, 30}) {
    ed.input.lastMouseCol = MOUSE_NO_CELL;
    click(col0, 0);
    EXPECT_EQ(pollMouse(), MOUSE_MAIN_MENU) << "column " << col0;
  }
}

TEST_F(MouseInputTest, ClickOnAMenuTitleCountsTheSeparatorsBeforeIt) {
  const std::string title = cp(" Файл │ Блок │ Поиск ");
  fillRow(1, 0x7020);
  // After cp each character is one byte, so the index in the string is the 0-based column. The
  // cast to uint8_t keeps bytes above 7Fh from sign-extending into the attribute.
  for (size_t i = 0; i < title.size(); i++)
    *screenCell(1, static_cast<int>(i) + 1) = static_cast<uint16_t>(0x7000 | static_cast<uint8_t>(title[i]));
  struct Case {
    int col0;
    int16_t item;
  } cases[] = {{1, 0}, {6, 0}, {7, 1}, {8, 1}, {14, 2}, {19, 2}};
  // The separators are at columns 6 and 13. A click on column 6 itself still belongs to item 0,
  // since separators to its left are counted, and column 7 is the first of item 1.
  for (const Case& c : cases) {
    ed.input.lastMouseCol = MOUSE_NO_CELL;
    click(c.col0, 0);
    EXPECT_EQ(pollMouse(), MOUSE_MENU_ITEM) << c.col0;
    // For this event lastMouseRow carries the item number instead of a screen row.
    EXPECT_EQ(ed.input.lastMouseRow, c.item) << c.col0;
    EXPECT_EQ(ed.input.lastMouseCol, c.col0) << c.col0;
  }
}

TEST_F(MouseInputTest, ClickOnAQuestionAnswersWithTheColourShown) {
  // The question routine shows the pointer by inverting the cell's colours.
  pc::mouse::setTextPointer(0xFFFF, 0x7700);
  showMessage(cp("Записать в файл (да - 1, нет - 0, продолжить редактирование - Esc) ?"));
  struct Case {
    int col0;
    // The event is the attribute as it appears under the inverted pointer. The green part 2Fh
    // becomes 2Fh ^ 77h = 58h, the red 4Fh gives 38h and the cyan 3Fh gives 48h.
    uint8_t expected;
  } cases[] = {{18, 0x58}, {27, 0x38}, {40, 0x48}, {5, 0x0E ^ 0x77}};
  for (const Case& c : cases) {
    ed.input.lastMouseCol = MOUSE_NO_CELL;
    click(c.col0, 1);
    EXPECT_EQ(pollMouse(), c.expected) << c.col0;
  }
}

TEST_F(MouseInputTest, RightClickRemovesTheMarking) {
  placeCursorAt(9, 3);
  click(10, 5, pc::mouse::RIGHT);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_EQ(calls, (std::vector<Call>{{"Unmark", 9, 3}}));
  EXPECT_EQ(ed.curLine, 9);
  EXPECT_EQ(ed.input.mouseSavedPos.curLine, 9);
}

TEST_F(MouseInputTest, LeftDragMarksTheLinesBetweenAndRestoresTheCursor) {
  placeCursorAt(20, 4);
  ed.history.lineSaved = 1;
  drag(10, 4, 15, 8);  // screen rows 5 to 9
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_EQ(calls, (std::vector<Call>{{"Unmark", 20, 4}, {"MarkLineBlock", 3, 11}, {"MarkLineBlock", 7, 16}}));
  EXPECT_EQ(ed.curLine, 20);
  EXPECT_EQ(ed.curCol, 4);
  EXPECT_EQ(ed.history.lineSaved, 1);
  EXPECT_EQ(ed.input.lastMouseCol, MOUSE_NO_CELL);
  EXPECT_EQ(ed.input.lastMouseButtons, 3) << "set by the wait for the release, even when the release ended the drag";
}

TEST_F(MouseInputTest, RightDragMarksARectangle) {
  ed.view.hScroll = 10;
  drag(30, 9, 20, 6, pc::mouse::RIGHT);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  // Horizontal scrolling adds to the column: 30 + 10 + 1 = 41 and 20 + 10 + 1 = 31. The ends are
  // marked in the order of the drag, here from lower right to upper left, without sorting.
  EXPECT_EQ(calls, (std::vector<Call>{{"Unmark", 1, 1}, {"MarkRectFree", 8, 41}, {"MarkRectFree", 5, 31}}));
}

TEST_F(MouseInputTest, DragEndingOnTheStatusLineMarksOnlyItsStart) {
  // Mouse row 0 holds no text line, so there is no second end to mark. The start has been marked
  // by then and stays so.
  drag(10, 4, 10, 0);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_EQ(calls, (std::vector<Call>{{"Unmark", 1, 1}, {"MarkLineBlock", 3, 11}}));
}

TEST_F(MouseInputTest, DragOverTheHeaderOfAScrolledText) {
  ed.view.headerLineCount = 2;
  ed.view.firstTextLine = 3;
  ed.view.firstTextRow = 5;
  ed.topLine = 10;
  drag(0, 2, 0, 3);  // both header rows: not marked while the text is scrolled
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_EQ(calls, (std::vector<Call>{{"Unmark", 1, 1}}));
  calls.clear();
  ed.topLine = 3;
  drag(0, 2, 0, 5);  // unscrolled: the header line, then a text line
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_EQ(calls, (std::vector<Call>{{"Unmark", 1, 1}, {"MarkLineBlock", 1, 1}, {"MarkLineBlock", 4, 1}}));
}

TEST_F(MouseInputTest, SecondLeftPressCopiesTheBlockAndReturnsToWhereTheCursorWas) {
  placeCursorAt(20, 4);
  click(10, 5);
  ASSERT_EQ(pollMouse(), MOUSE_TEXT_CLICK);
  ed.input.mouseTargetLine = 4;  // what the main loop does with the click
  moveCursorToMouse();
  ASSERT_EQ(ed.curLine, 4);
  click(10, 5);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_EQ(calls, (std::vector<Call>{{"CopyBlockKeep", 4, 11}}));
  EXPECT_EQ(ed.curLine, 20);
  EXPECT_EQ(ed.curCol, 4);
  EXPECT_EQ(ed.input.lastMouseCol, MOUSE_NO_CELL);
}

TEST_F(MouseInputTest, SecondRightPressMarksTheWordThere) {
  placeCursorAt(20, 4);
  click(10, 5, pc::mouse::RIGHT);
  ASSERT_EQ(pollMouse(), MOUSE_DONE);
  click(10, 5, pc::mouse::RIGHT);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_EQ(calls, (std::vector<Call>{{"Unmark", 20, 4}, {"MarkRectWord", 4, 11}}));
  EXPECT_EQ(ed.curLine, 20);
  EXPECT_EQ(ed.curCol, 4);
}

TEST_F(MouseInputTest, PressOnTheSameCellOfTheMessageLineIsANewPress) {
  clearMessageLine();
  // Repeating a press on one cell has a special meaning in the text alone; here it must page up
  // again, so that paging can go on without moving the mouse.
  click(5, 1);
  ASSERT_EQ(pollMouse(), MOUSE_PAGE_UP);
  click(5, 1);
  EXPECT_EQ(pollMouse(), MOUSE_PAGE_UP);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MouseInputTest, BothButtonsDeleteTheBlock) {
  placeCursorAt(12, 6);
  click(3, 10);
  ASSERT_EQ(pollMouse(), MOUSE_TEXT_CLICK);
  fe.mouse(20, 7, pc::mouse::LEFT);
  fe.mouse(20, 7, pc::mouse::LEFT | pc::mouse::RIGHT);
  // The buttons rarely come up together. One button still down after the deletion must not start a
  // right click of its own.
  fe.mouse(20, 7, pc::mouse::RIGHT);
  fe.mouse(20, 7, 0);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_EQ(calls, (std::vector<Call>{{"DeleteBlock", 12, 6}, {"Unmark", 12, 6}}));
  EXPECT_EQ(ed.input.lastMouseButtons, 0);
  EXPECT_EQ(ed.input.lastMouseCol, MOUSE_NO_CELL);
  EXPECT_EQ(ed.curLine, 12);
  EXPECT_TRUE(fe.queue.empty()) << "the wait ends only when no button is held";
}

TEST_F(MouseInputTest, BothButtonsDuringASecondPress) {
  click(3, 10);
  ASSERT_EQ(pollMouse(), MOUSE_TEXT_CLICK);
  fe.mouse(3, 10, pc::mouse::LEFT);
  fe.mouse(3, 10, pc::mouse::LEFT | pc::mouse::RIGHT);
  fe.mouse(3, 10, 0);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  // The copy runs as soon as the second press is seen, before the other button goes down, so
  // deletion follows it. It runs at 1, 1 because this test never calls moveCursorToMouse after the
  // first click.
  EXPECT_EQ(calls, (std::vector<Call>{{"CopyBlockKeep", 1, 1}, {"DeleteBlock", 1, 1}, {"Unmark", 1, 1}}));
}

TEST_F(MouseInputTest, CursorComesBackInsideTheTextAfterTheBlockIsDeleted) {
  placeCursorAt(45, 2);
  ed.topLine = 40;
  click(3, 10);
  ASSERT_EQ(pollMouse(), MOUSE_TEXT_CLICK);
  static const CommandRow deleteFromLine30[] = {
      {Cmd::DeleteBlock, [] { for (int16_t n = 30; ed.lineCount >= 30;) deleteLine(n); }, WAIT_STAGE}};
  installCommands(deleteFromLine30);
  // A different cell from the first click, so this is not a second press and no copy runs.
  fe.mouse(3, 12, pc::mouse::LEFT);
  fe.mouse(3, 12, pc::mouse::LEFT | pc::mouse::RIGHT);
  fe.mouse(3, 12, 0);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  ASSERT_EQ(ed.lineCount, 29);
  EXPECT_EQ(ed.curLine, 29);
  EXPECT_LE(ed.topLine, 29);
}

TEST_F(MouseInputTest, BothButtonsBeforeAnyPositionWasSaved) {
  placeCursorAt(12, 6);
  // No click came first, so the test has no saved position to expect. It requires just that the
  // cursor and top line end up within their lower limits.
  fe.mouse(3, 10, pc::mouse::LEFT);
  fe.mouse(3, 10, pc::mouse::LEFT | pc::mouse::RIGHT);
  fe.mouse(3, 10, 0);
  EXPECT_EQ(pollMouse(), MOUSE_DONE);
  EXPECT_GE(ed.curLine, 1);
  EXPECT_GE(ed.topLine, ed.view.firstTextLine);
  EXPECT_GE(ed.curCol, 1);
}

TEST_F(MouseInputTest, CornerScrollingSpeedsUpAndResetsOnRelease) {
  std::vector<int> expectedDelays;
  // The delay shrinks by 10 from 200 to 20, then by 1 down to 2. The extra 2 at the end checks
  // that it stops there and does not reach 0.
  for (int d = 200; d >= 20; d -= 10) expectedDelays.push_back(d);
  for (int d = 19; d >= 2; d--) expectedDelays.push_back(d);
  expectedDelays.push_back(2);

  fe.mouse(static_cast<uint16_t>(screenCols() - 1), 0, pc::mouse::LEFT);
  std::vector<int> delays;
  for (size_t i = 0; i < expectedDelays.size(); i++) {
    // Read before the poll, since pollMouse waits for the current delay and leaves the next one
    // behind. A delay of 200 takes (200 / 55 + 1) * 55 = 220 ms, and one of 2 takes 55.
    delays.push_back(ed.input.edgeDelay);
    const uint64_t before = fe.now;
    ASSERT_EQ(pollMouse(), MOUSE_TOP_CORNER);
    // Each step is a timed wait: it ends after the (delay div 55 + 1)th tick.
    EXPECT_EQ(fe.now - before, (delays.back() / 55 + 1) * 55u) << "step " << i;
  }
  EXPECT_EQ(delays, expectedDelays);

  fe.mouse(static_cast<uint16_t>(screenCols() - 1), static_cast<uint16_t>(screenRows() - 1), pc::mouse::RIGHT);
  EXPECT_EQ(pollMouse(), MOUSE_BOTTOM_CORNER);
  fe.mouse(0, 0, 0);
  EXPECT_EQ(pollMouse(), MOUSE_NONE);
  EXPECT_EQ(ed.input.edgeDelay, 200);
}

TEST_F(MouseInputTest, MoveCursorToMouse) {
  struct Case {
    int16_t target, lastCol;
    uint8_t hScroll;
    int16_t line, col;
    uint8_t lineSaved;
  } cases[] = {
      {7, 4, 0, 7, 5, 0},     // another line: its history copy is due again
      {12, 4, 0, 12, 5, 1},   // the same line keeps it
      {90, 0, 20, 50, 21, 0}, // beyond the last line: the last line
  };
  for (const Case& c : cases) {
    placeCursorAt(12, 1);
    ed.history.lineSaved = 1;
    ed.input.mouseTargetLine = c.target;
    ed.input.lastMouseCol = c.lastCol;
    ed.view.hScroll = c.hScroll;
    moveCursorToMouse();
    EXPECT_EQ(ed.curLine, c.line) << c.target;
    EXPECT_EQ(ed.curCol, c.col) << c.target;
    EXPECT_EQ(ed.history.lineSaved, c.lineSaved) << c.target;
  }
}

TEST_F(MouseInputTest, ToggleMouse) {
  pc::video::setMode(0x53);
  ed.videoModeIndex = 5;
  ToggleMouse();
  EXPECT_EQ(ed.input.mousePresent, 0);
  EXPECT_FALSE(pc::mouse::pointerShown());
  EXPECT_EQ(pollMouse(), MOUSE_NONE) << "no mouse in use";
  EXPECT_EQ(ed.nextStage, LAYOUT_STAGE);

  // Set back so that the next check proves that switching on asks for a new layout too.
  ed.nextStage = WAIT_STAGE;
  ToggleMouse();
  EXPECT_EQ(ed.input.mousePresent, 1);
  // Switching the mouse on also leaves the wide mode for mode 3, and videoModeIndex has to follow
  // it.
  EXPECT_EQ(pc::video::currentMode(), 3);
  EXPECT_EQ(ed.videoModeIndex, 1);
  EXPECT_EQ(ed.nextStage, LAYOUT_STAGE);
}

TEST_F(MouseInputTest, ToggleMouseWithoutADriverStaysOff) {
  pc::mouse::setInstalled(false);
  setUpMouse();
  pc::video::setMode(0x53);
  // With no driver the attempt to switch on must fail before the video mode is touched, or the
  // user would lose the wide screen for nothing.
  ToggleMouse();
  EXPECT_EQ(ed.input.mousePresent, 0);
  EXPECT_EQ(pc::video::currentMode(), 0x53);
}

}  // namespace
