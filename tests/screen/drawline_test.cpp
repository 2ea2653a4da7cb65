// The line renderer: stored lines with colour codes, comments and block marking into cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/output.h"
#include "platform/lowmem.h"
#include "screen/drawline.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"

using namespace zolten;

namespace {

using namespace std::string_literals;

// The defaults mean a plain text, unscrolled and with nothing marked, so a case names only what
// differs. Designated initializers must follow the order of the members here.
struct Settings {
  uint8_t fileKind = 0;
  uint8_t tabView = 0;
  uint8_t hOffset = 0;
  bool header = false;
  bool lineBlock = false;
  // Both columns are counted from 1 in the line, not in the window, and both belong to the block.
  // With rectFirstCol at 0 the test sets no rectangle.
  int rectFirstCol = 0, rectLastCol = -1;  // rectangle over the line when rectFirstCol > 0
};
// One colour letter stands for one cell, and the last letter repeats to the right edge:
// "...44444." is three plain cells, five red ones, then plain to the end.
struct DrawCase {
  const char* name;
  std::string line;
  std::string shown;    // the row's text, blanks after it
  std::string colours;  // through drawLegend; the last colour runs to the end of the row
  Settings set = {};
};

// The high digit is the background and the low digit the foreground. A rectangle over red text
// gives '$', 74h: the red 4 is kept and the background becomes 7.
const AttrLegend drawLegend = {
    {'.', 0x07}, {'4', 0x04}, {'9', 0x09}, {'C', 0x0C}, {'D', 0x0D}, {'e', 0x1E},
    {'h', 0x17}, {'#', 0x70}, {'$', 0x74}, {'a', 0xA0},
};

// Marks take up cells, shown as blanks. A row mark is 0, foreground and an optional background, so
// 0, 14, 1 gives 1Eh; the line colour mark at the end of a line has them the other way round, 1,
// 14, TAB. Lines holding a zero need the s suffix, or the string would end at that zero. Cases
// with an offset check that a comment or mark beginning left of the window still counts: at offset
// 9 the brace is out of sight, yet " note }" is coloured.
const std::vector<DrawCase> drawCases = {
    {"word mark colours the word after it", "A\x02\x04word1 word2", "A  word1 word2", "...44444."},
    {"row mark with background, its cells included", "\x00\x0E\x01Text"s, "   Text", "e"},
    {"colour 1 is light magenta", "\x00\x01" "a"s, "  a", "D"},
    {"three zeros are no mark", "\x00\x00\x00"s, "███", "aaa."},
    {"row mark 31", "\x1F\x0Cxyz", "  xyz", "C"},
    {"mark to the end of the text stops one past it", "\x01\x04" "ab cd   ", "  ab cd", "..444444."},
    {"mark to the end of a text wider than the screen covers its own cells",
     "\x01\x04" + std::string(90, 'x'), "  " + std::string(78, 'x'), "4"},
    {"line colour mark", "hello\x04\t  ", "hello", "4"},
    {"line colour mark with background", "ab\x01\x0E\t", "ab", "e"},
    {"TAB after a letter is a symbol", "hello\t  ", "hello○", ".....9."},
    {"TAB view expands to the next stop", "a\tb", "a       b", ".", {.tabView = 1}},
    {"Pascal comment up to its brace", "x := 1; { note } y;", "x := 1; { note } y;", "........99999999.",
     {.fileKind = 2}},
    {"Pascal comment opened left of the window", "x := 1; { note } y;", " note } y;", "9999999.",
     {.fileKind = 2, .hOffset = 9}},
    {"Pascal comment closed left of the window", "x := 1; { note } y;", " y;", ".", {.fileKind = 2, .hOffset = 16}},
    {"unclosed Pascal comment runs to the edge", "a { b", "a { b", "..9", {.fileKind = 2}},
    {"braces in a plain text", "a { b", "a { b", "."},
    {"assembler remark to the edge", "mov ax,1 ; note", "mov ax,1 ; note", ".........9", {.fileKind = 3}},
    {"assembler remark left of the window", "mov ax,1 ; note", "ote", "9", {.fileKind = 3, .hOffset = 12}},
    {"row mark left of the window", "\x00\x04" "abc def"s, "bc def", "4", {.hOffset = 3}},
    {"word mark left of the window", "\x02\x04" "abcdef ghi", "cdef ghi", "4444.", {.hOffset = 4}},
    {"word mark left of the window with a blank between", "\x02\x04" "ab cdef", "cdef", ".", {.hOffset = 5}},
    {"mark to the end of the text left of the window", "\x01\x04" "abcdef  x", "cdef  x", "44444444.",
     {.hOffset = 4}},
    {"header line", "a { b", "a { b", "h", {.fileKind = 2, .header = true}},
    {"header line keeps its colour under a mark", "a\x02\x04word", "a  word", "h..h", {.header = true}},
    {"line block", "a { b", "a { b", "#", {.fileKind = 2, .lineBlock = true}},
    {"rectangular block over plain and marked cells", "A\x02\x04word1", "A  word1", "###$$$44.",
     {.rectFirstCol = 1, .rectLastCol = 6}},
    {"rectangular block partly left of the window", "abcdef", "cdef", "##.",
     {.hOffset = 2, .rectFirstCol = 1, .rectLastCol = 4}},
};

class DrawLineTest : public ScreenTest {};

TEST_F(DrawLineTest, CellsAndAttributes) {
  for (const DrawCase& c : drawCases) {
    // The cases share one editor state, so a header, block or file kind left by the previous case
    // would colour this one.
    resetFileState();
    load({c.line});
    ed.file.kind = c.set.fileKind;
    ed.view.tabView = c.set.tabView;
    if (c.set.header) ed.view.headerLineCount = 1;
    if (c.set.lineBlock) ed.blocks.lineFirst = ed.blocks.lineLast = 1;
    if (c.set.rectFirstCol > 0) {
      ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 1;
      ed.blocks.rectFirstCol = static_cast<int16_t>(c.set.rectFirstCol);
      ed.blocks.rectLastCol = static_cast<int16_t>(c.set.rectLastCol);
    }
    // A filler that no case expects, so that any cell written outside row 5 shows.
    fillScreen(0x5A5A);
    drawLine(c.set.hOffset, 1, 5);
    const int width = screenCols();
    SCOPED_TRACE(c.name);
    expectScreen(shownScreen(), {.area = {.row = 5}, .text = {c.shown}, .attrs = {c.colours}, .legend = drawLegend});
    // The last cell of row 4 and the first of row 6 lie directly before and after row 5 in video
    // memory, so a run that is one cell too long or starts one too early is caught here.
    EXPECT_EQ(cell(4, width), 0x5A5A) << c.name << ": the row above is untouched";
    EXPECT_EQ(cell(6, 1), 0x5A5A) << c.name << ": the row below is untouched";
    EXPECT_EQ(getLine(1).str(), c.line) << c.name << ": the stored line is unchanged";
  }
}

TEST_F(DrawLineTest, ControlCharacterSymbols) {
  // Codes 0, 7, 8, 16, 23 and 24 appear as a full block told apart by colour, and 1 borrows the
  // symbol of 2. The other codes listed show their own character.
  struct Symbol {
    uint8_t code, shown, attr;
  } symbols[] = {
      {0, 0xDB, 0xA0},  {1, 0x02, 0x09},  {2, 0x02, 0x02},  {3, 0x03, 0x03},  {4, 0x04, 0x04},
      {6, 0x06, 0x06},  {7, 0xDB, 0x89},  {8, 0xDB, 0xB0},  {9, 0x09, 0x09},  {12, 0x0C, 0x0C},
      {15, 0x0F, 0x0F}, {16, 0xDB, 0xC0}, {17, 0x11, 0x16}, {20, 0x14, 0x43}, {22, 0x16, 0x61},
      {23, 0xDB, 0xD0}, {24, 0xDB, 0xE0}, {25, 0x19, 0x16}, {30, 0x1E, 0x61}, {31, 0x1F, 0x0D},
  };
  for (const Symbol& s : symbols) {
    resetFileState();
    // Built as a std::string so that code 0 stays in the line instead of ending it.
    std::string line = "A"s + static_cast<char>(s.code) + "B";
    load({line});
    drawLine(0, 1, 3);
    EXPECT_EQ(ch(3, 2), s.shown) << "code " << int(s.code);
    EXPECT_EQ(attr(3, 2), s.attr) << "code " << int(s.code);
    // A cell holds the attribute in its high byte and the character in its low byte. The letter
    // after the code is back in 07h, so the code colours its own cell only.
    EXPECT_EQ(cell(3, 3), 0x0700 + 'B') << "code " << int(s.code);
  }
}

TEST_F(DrawLineTest, ScratchLineIgnoresOffsetHeaderAndBlocks) {
  load({"text"});
  ed.view.headerLineCount = 1;
  ed.blocks.lineFirst = 0;
  ed.blocks.rectFirstLine = 0;
  ed.blocks.rectLastLine = 5;
  ed.blocks.rectFirstCol = 1;
  ed.blocks.rectLastCol = 5;
  ed.file.kind = 3;
  LineStr scratch("ab;cd");
  std::copy(scratch.data, scratch.data + 256, lineForChange(0));
  drawLine(2, 0, 1);
  EXPECT_EQ(text(1, 1, 5), "ab;cd");
  // Checked to the right edge, because an assembler remark would run that far.
  for (int col = 1; col <= screenCols(); col++) EXPECT_EQ(attr(1, col), 0x07) << col;
}

TEST_F(DrawLineTest, WidthsAndRowAddressing) {
  struct Width {
    uint8_t mode;
    int cols;
  } widths[] = {{0x03, 80}, {0x22, 100}, {0x53, 132}};
  for (const Width& w : widths) {
    resetFileState();
    pc::video::setMode(w.mode);
    ASSERT_EQ(screenCols(), w.cols);
    load({"a ;b"});
    ed.file.kind = 3;
    fillScreen(0x5A5A);
    drawLine(0, 1, 5);
    const uint8_t* memory = pc::video::memory();
    // Four full rows and two cells come first, at two bytes a cell: for 80 columns (4 * 80 + 2) *
    // 2 = 644. Reading the memory directly checks the address without relying on the cell helpers.
    const int cellOffset = (4 * w.cols + 2) * 2;  // row 5, column 3
    EXPECT_EQ(memory[cellOffset], ';') << w.cols;
    EXPECT_EQ(memory[cellOffset + 1], 0x09) << w.cols;
    EXPECT_EQ(attr(5, 2), 0x07) << w.cols;
    EXPECT_EQ(attr(5, w.cols), 0x09) << w.cols << ": the remark runs to the last column";
    EXPECT_EQ(cell(6, 1), 0x5A5A) << w.cols << ": nothing beyond the last column";
  }
}

// Widths of 80 and 100 have their own stride; all the others tried, even 90 and 40, get the 264
// bytes of 132 columns.
TEST_F(DrawLineTest, RowStrideFollowsTheWidthInTheDataArea) {
  struct Stride {
    uint8_t cols;
    int bytesPerRow;
  } strides[] = {{80, 160}, {100, 200}, {132, 264}, {90, 264}, {40, 264}};
  for (const Stride& s : strides) {
    // Only the width byte is changed, without setting a mode, so the stride can come from nowhere
    // else.
    pc::pokeByte(pc::bda::VIDEO_COLS, s.cols);
    // Cast to bytes, so that the difference below is counted in bytes and can be compared with the
    // stride.
    const auto* row1 = reinterpret_cast<const uint8_t*>(screenCell(1, 1));
    const auto* row2 = reinterpret_cast<const uint8_t*>(screenCell(2, 1));
    EXPECT_EQ(row2 - row1, s.bytesPerRow) << int(s.cols);
    EXPECT_EQ(row1, pc::video::memory());
  }
}

TEST_F(DrawLineTest, RedrawFromTheTopBlanksRowsBelowTheText) {
  loadNumbered(5);
  ed.topLine = 2;
  // A value different from topLine tells the redraw that the text has scrolled, so it starts from
  // the top row and then records the new top line.
  ed.view.drawnTopLine = 0;
  ed.curLine = 3;
  fillScreen(0x5A5A);
  redrawTextArea();
  EXPECT_EQ(ed.view.drawnTopLine, 2);
  const AttrLegend legend = {{'Z', 0x5A}, {'.', 0x07}};
  expectScreen(shownScreen(), {.area = {.row = 2},
                               .text = {std::string(screenCols(), 'Z'), "line 2", "line 3", "line 4", "line 5"},
                               .attrs = {"Z", ".", ".", ".", "."},
                               .legend = legend});  // the message line is left alone
  // Row 1, the message line and the four text rows 3 to 6 are taken off; the remaining rows must
  // be blanked, or old text would stay below the end.
  const size_t blankRows = screenRows() - 6;
  expectScreen(shownScreen(), {.area = {.row = 7},
                               .text = std::vector<std::string>(blankRows, ""),
                               .attrs = std::vector<std::string>(blankRows, "."),
                               .legend = legend});
}

TEST_F(DrawLineTest, RedrawWithoutScrollStartsAtTheCursorLine) {
  loadNumbered(40);
  ed.topLine = ed.view.drawnTopLine = 1;
  ed.curLine = 4;
  ed.view.cursorRow = 6;
  fillScreen(0x5A5A);
  redrawTextArea();
  EXPECT_EQ(cell(5, 1), 0x5A5A) << "rows above the cursor stay";
  EXPECT_EQ(text(6, 1, 6), "line 4");
  EXPECT_EQ(text(25, 1, 7), "line 23");
}

TEST_F(DrawLineTest, RedrawWithTheCursorInTheHeaderDrawsFromLineOne) {
  loadNumbered(40);
  ed.view.headerLineCount = 2;
  ed.view.firstTextLine = 3;
  ed.view.firstTextRow = 5;
  ed.topLine = 10;
  ed.curLine = 1;
  fillScreen(0x5A5A);
  redrawTextArea();
  EXPECT_EQ(ed.topLine, 3);
  expectScreen(shownScreen(), {.area = {.row = 3},
                               .text = {"line 1", "line 2", "line 3", "line 4"},
                               .attrs = {"h", "h", ".", "."},
                               .legend = {{'h', 0x17}, {'.', 0x07}}});
  EXPECT_EQ(text(25, 1, 7), "line 23");
}

}  // namespace
