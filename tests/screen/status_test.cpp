// The status line: its fields at their columns, the character under the cursor, the marks, the
// block indicator and the kept cell at column 76.
#include <gtest/gtest.h>

#include "platform/heap.h"
#include "screen/status.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"

using namespace zolten;

namespace {

// Each test puts values in ed or loads a text, calls drawStatusLine and reads row 1 back from the
// screen. Free memory is the one field that would depend on what set-up has already taken, so
// leaveFreeKB pins it just before the drawing.
class StatusLineTest : public ScreenTest {
 protected:
  // Leaves exactly kb kilobytes of the heap free.
  void leaveFreeKB(uint32_t kb) {
    // One block of the surplus is taken and kept. The surplus must be above zero, or the unsigned
    // subtraction would wrap or ask for nothing; the last check shows that the block cost exactly
    // its own size. A failed ASSERT leaves only this helper, not the test that called it.
    const uint32_t free = pc::heap::freeBytes();
    ASSERT_GT(free, kb * 1024);
    ASSERT_NE(pc::heap::allocate(free - kb * 1024), 0u);
    ASSERT_EQ(pc::heap::freeBytes(), kb * 1024);
  }
};

TEST_F(StatusLineTest, PositionAndSizeFields) {
  loadNumbered(300);
  ed.file.name.assign("TEXT.TXT");
  ed.curLine = 12;
  ed.curCol = 5;
  drawStatusLine();
  expectScreen(shownScreen(), {.area = {.lastCol = 52},
                               .text = {"TEXT.TXT      строка=12    колонка=5   размер=300"}});
  // The colour check stops at column 75 because column 76 holds the kept cell and the marks after
  // it have colours of their own.
  expectScreen(shownScreen(), {.area = {.lastCol = 75}, .attrs = {"."}, .legend = {{'.', 0x07}}});
}

TEST_F(StatusLineTest, FreeMemoryWithTheKAfterTheNumber) {
  load({"x"});
  leaveFreeKB(512);
  drawStatusLine();
  // The label fills columns 53 to 59, so 512 stands in 60 to 62 and the K in 63.
  EXPECT_EQ(text(1, 53, 65), cp("память=512K  "));
}

TEST_F(StatusLineTest, FourDigitMemoryPutsTheKAtColumn64) {
  load({"x"});
  leaveFreeKB(8765);
  drawStatusLine();
  // The digits now reach column 63; one blank at 65 still parts the K from the character field at
  // 66.
  EXPECT_EQ(text(1, 53, 65), cp("память=8765K "));
}

TEST_F(StatusLineTest, LongNumbersAreCutByTheNextField) {
  loadNumbered(3);
  ed.curLine = 1;
  ed.curCol = 12345;
  drawStatusLine();
  // The digits begin in column 36, so the fifth would fall in column 40, where the next label's
  // first letter stands instead.
  EXPECT_EQ(text(1, 28, 40), cp("колонка=1234р"));
}

TEST_F(StatusLineTest, CharacterUnderTheCursor) {
  struct Case {
    const char* name;
    int col;
    std::string shown;  // columns 66 to 76
    uint8_t attr67;
  } cases[] = {
      {"a letter", 2, "'b'=62/98  ", 0x07},
      {"beyond the end of the line", 20, "' '=20/32  ", 0x07},
      {"a control character as its symbol", 3, "'\x04'=04/4   ", 0x04},
      {"a Cyrillic letter", 4, cp("'я'=EF/239 "), 0x07},
  };
  // Columns 2, 3 and 4 pick b, 04h and я; column 20 is past the end and reads as a blank.
  load({"ab\x04" + cp("я")});
  for (const Case& c : cases) {
    ed.curCol = static_cast<int16_t>(c.col);
    // A three-digit code ends in column 75, so the last character compared is the kept cell; it is
    // set to a blank in colour 07h to make it predictable.
    ed.view.keptStatusCell = 0x0720;
    drawStatusLine();
    EXPECT_EQ(text(1, 66, 76), c.shown) << c.name;
    EXPECT_EQ(attr(1, 67), c.attr67) << c.name;
  }
}

TEST_F(StatusLineTest, LineMarksAndBlockIndicator) {
  loadNumbered(10);
  ed.curLine = 4;
  ed.marks.lineMarks[0] = 4;
  ed.marks.lineMarks[1] = 0;
  ed.marks.lineMarks[2] = 7;
  // The cursor's line shows its mark in colour, a mark not set is black on black; no block.
  const AttrLegend legend = {{'m', 0x4B}, {'-', 0x00}, {'.', 0x07}, {'#', 0x70}};
  drawStatusLine();
  // All three digits are written even when a mark is unset; only the colour hides the 2.
  expectScreen(shownScreen(), {.area = {.col = 77}, .text = {"123"}, .attrs = {"m-.."}, .legend = legend});

  ed.blocks.rectFirstLine = 2;
  drawStatusLine();
  expectScreen(shownScreen(), {.area = {.col = 77}, .attrs = {"m-.#"}, .legend = legend});
  // The rectangle is cleared first, so that the line block alone must light the indicator.
  ed.blocks.rectFirstLine = 0;
  ed.blocks.lineFirst = 3;
  drawStatusLine();
  expectScreen(shownScreen(), {.area = {.col = 77}, .attrs = {"m-.#"}, .legend = legend});
}

TEST_F(StatusLineTest, TheNameFieldEndsWithABlankAndShowsTheEndOfALongName) {
  const std::string cut = "\x11";  // ◄
  const struct {
    std::string name, field;
  } cases[] = {
      {"", std::string(14, ' ')},
      {"a.txt", "a.txt         "},
      {"thirteen12345", "thirteen12345 "},           // fits with its blank
      {"fourteen123456", cut + "urteen123456 "},     // one more: its end, behind the mark
      {"verylongname1234.txt", cut + "name1234.txt "},
      {".git/COMMIT_EDITMSG", cut + "MMIT_EDITMSG "},
      {"/usr/share/zolten/zolten.hlp", cut + "n/zolten.hlp "},
  };
  for (const auto& c : cases) {
    load({"x"});
    ed.file.name.assign(c.name);
    drawStatusLine();
    // The field has 14 columns: up to 13 characters and a blank, or the mark, the last 12
    // characters and a blank. Reading column 15 as well shows that a long name does not run into
    // the next label.
    EXPECT_EQ(text(1, 1, 15), c.field + cp("с")) << c.name << ": \"строка=\" follows at column 15";
  }
}

TEST_F(StatusLineTest, KeptCellSurvivesRedrawsUnlessItsColourIsOurs) {
  load({"x"});
  *screenCell(1, KEPT_CELL_COLUMN) = 0x0741;
  // The capture takes the cell even in colour 07h, which a redraw would not do.
  captureKeptStatusCell();
  drawStatusLine();
  EXPECT_EQ(cell(1, KEPT_CELL_COLUMN), 0x0741) << "the start-up capture is written back";

  *screenCell(1, KEPT_CELL_COLUMN) = 0x1E2A;  // another program's cell
  drawStatusLine();
  EXPECT_EQ(cell(1, KEPT_CELL_COLUMN), 0x1E2A);
  drawStatusLine();
  EXPECT_EQ(cell(1, KEPT_CELL_COLUMN), 0x1E2A);

  *screenCell(1, KEPT_CELL_COLUMN) = 0x0758;  // in the status line's own colour: not taken
  drawStatusLine();
  // A cell in colour 07h is overwritten with the last one kept, here 1E2Ah, which proves that the
  // earlier redraw had stored it.
  EXPECT_EQ(cell(1, KEPT_CELL_COLUMN), 0x1E2A);
}

TEST_F(StatusLineTest, WiderScreenIsBlankedBeyondColumn80) {
  pc::video::setMode(0x53);
  load({"x"});
  // The fill differs from a blank in both character and colour, so a cell the drawing skips would
  // fail.
  fillRow(1, 0x5A5A);
  drawStatusLine();
  for (int col = 81; col <= screenCols(); col++) EXPECT_EQ(cell(1, col), 0x0720) << col;
}

}  // namespace
