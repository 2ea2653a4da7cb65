/*
 * Checks how the line store trims, stores, inserts and deletes lines, and what it does when the
 * table or the heap is full. The state under test is the global ed, so line numbers kept there
 * (marks, blocks, the header, the cursor line) are compared after each change. Most tests that
 * need a text take a booted machine and an empty store from the fixture and append lines to it.
 * Those about memory boot a machine with a chosen heap instead and set the store up themselves: ed
 * is reset first, then the table is allocated, and only then are lines added.
 */
#include "core/linestore.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/state.h"
#include "platform/heap.h"
#include "platform/video.h"
#include "support/empty_store.h"
#include "support/fake_frontend.h"

using namespace zolten;

namespace {

// The machine is a member, so it is booted before SetUp asks for an empty store on it.
class LineStoreTest : public ::testing::Test {
 protected:
  BootedMachine machine;

  void SetUp() override {
    startEmptyStore();
    ASSERT_EQ(ed.failFlag, FAIL_NONE);
  }
  // A text of the given lines, each stored with at least minWidth characters.
  void load(std::initializer_list<std::string_view> lines, int minWidth = 0) {
    // Lines are appended to what is there, so repeated calls build one text. A failed ASSERT_TRUE
    // leaves only this helper, not the test that called it.
    for (auto l : lines)
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), minWidth));
    ed.curLine = 1;
  }
  // The line at its full stored length, trailing blanks included.
  std::string text(int n) { return getLine(n).str(); }
};

// Trimming works from the end and repeats until nothing more goes. "abcd\x01\x0E\t  " has 9
// characters: the blanks leave 7, the foreground and TAB leave 5, and the background at position 5
// goes too, leaving 4. In "a\x01\x0E\t" the same steps reach 2 and stop there.
TEST(TrimmedLength, BlanksAndLineColourMarks) {
  struct Case {
    std::string line;
    int expected;
  } cases[] = {
      {"", 0},
      {"     ", 0},
      {"abc   ", 3},
      {"abc\x0E\t", 3},           // foreground and TAB
      {"abcd\x01\x0E\t  ", 4},    // background, foreground and TAB, blanks after
      {"ab\x01\x0E\t", 2},        // background at position 3
      {"a\x01\x0E\t", 2},         // a background at position 2 is not above 2: it stays
      {"\x0E\t", 0},
      {"abc \x0E\t ", 3},         // the scan starts again from the end
      {"abc\tx", 5},              // a TAB inside the text is text
      {"abc\t", 4},               // a TAB after a letter is no mark
  };
  for (const auto& c : cases) EXPECT_EQ(trimmedLength(LineStr(c.line)), c.expected) << c.line;
}

// The blanks behind the text are passed in runs and words: every length with the text ending at
// every position gives what a scan character by character gives.
TEST(TrimmedLength, EveryLengthAndTextEnd) {
  // 255 is the longest line, so this covers all 32896 pairs of length and text end.
  for (int length = 0; length <= 255; length++) {
    for (int end = 0; end <= length; end++) {
      std::string text;
      for (int p = 1; p < end; p++) text += p % 3 == 0 ? ' ' : 'x';  // blanks inside the text too
      // The last character of the text is never a blank, which makes end itself the expected
      // result. A0h differs from a blank (20h) only in its top bit, so a comparison of whole words
      // that lost that bit would fail here.
      if (end > 0) text += static_cast<char>(end % 2 ? '.' : 0xA0);
      LineStr line(text + std::string(static_cast<size_t>(length - end), ' '));
      ASSERT_EQ(trimmedLength(line), end) << "length " << length << ", text to " << end;
    }
  }
}

// Positions count from 1, which leaves 0 free to mean that there is no such character.
TEST(FirstNonBlank, Positions) {
  EXPECT_EQ(firstNonBlank(LineStr("")), 0);
  EXPECT_EQ(firstNonBlank(LineStr("   ")), 0);
  EXPECT_EQ(firstNonBlank(LineStr("  x ")), 3);
}

// A stored line does not shrink: the 11 characters stay, and nine blanks cover the rest of the old
// text.
TEST_F(LineStoreTest, StoringShorterTextKeepsLengthAndBlanksTheEnd) {
  load({"hello world"});
  storeLine(LineStr("hi"), 1);
  EXPECT_EQ(lineLength(1), 11);
  EXPECT_EQ(text(1), "hi         ");
}

// Of the 10 characters given, the four trailing blanks are not worth growing for.
TEST_F(LineStoreTest, StoringLongerTextGrowsToItsTrimmedLength) {
  load({"ab"});
  storeLine(LineStr("abcdef    "), 1);
  EXPECT_EQ(lineLength(1), 6);
  EXPECT_EQ(text(1), "abcdef");
}

// The new line goes in before line n, so numbers from 3 on rise by one and smaller ones stay: mark
// 2 is kept, mark 3 becomes 4, block 3-4 becomes 4-5.
TEST_F(LineStoreTest, InsertRenumbersMarksAndBlocks) {
  load({"1", "2", "3", "4", "5"});
  ed.marks.lineMarks[0] = 2;
  ed.marks.lineMarks[1] = 3;
  ed.marks.lineMarks[2] = 0;
  ed.marks.posMarkLine[0] = 4;
  ed.marks.posMarkTop[0] = 3;
  ed.blocks.lineFirst = 3;
  ed.blocks.lineLast = 4;
  ed.curLine = 3;
  // Passed by reference: the store may change the caller's line number, as it does on a refusal or
  // when the last line is deleted.
  int16_t n = 3;
  insertLine(4, n);
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ed.lineCount, 6);
  EXPECT_EQ(text(3), "    ");
  EXPECT_EQ(text(4), "3");
  EXPECT_EQ(ed.marks.lineMarks[0], 2);
  EXPECT_EQ(ed.marks.lineMarks[1], 4);
  EXPECT_EQ(ed.marks.lineMarks[2], 0) << "unset marks stay unset";
  EXPECT_EQ(ed.marks.posMarkLine[0], 5);
  EXPECT_EQ(ed.marks.posMarkTop[0], 4);
  EXPECT_EQ(ed.blocks.lineFirst, 4);
  EXPECT_EQ(ed.blocks.lineLast, 5);
  EXPECT_EQ(ed.curLine, 3) << "inserting at the current line keeps curLine";
  n = 1;
  insertLine(0, n);
  EXPECT_EQ(ed.curLine, 4) << "inserting above the current line moves it down";
  EXPECT_EQ(ed.modified, 1);
}

TEST_F(LineStoreTest, DeleteRenumbersAndClearsMarks) {
  load({"1", "2", "3", "4", "5"});
  ed.marks.lineMarks[0] = 2;
  ed.marks.lineMarks[1] = 4;
  ed.marks.lineMarks[2] = 3;
  ed.marks.posMarkLine[1] = 3;
  ed.marks.posMarkTop[1] = 3;
  ed.blocks.lineFirst = ed.blocks.lineLast = 3;
  ed.blocks.rectFirstLine = 2;
  ed.blocks.rectLastLine = 5;
  ed.curLine = 5;
  int16_t n = 3;
  deleteLine(n);
  EXPECT_EQ(ed.lineCount, 4);
  EXPECT_EQ(text(3), "4");
  EXPECT_EQ(ed.marks.lineMarks[0], 2);
  EXPECT_EQ(ed.marks.lineMarks[1], 3);
  EXPECT_EQ(ed.marks.lineMarks[2], 0) << "the line mark on the deleted line is cleared";
  EXPECT_EQ(ed.marks.posMarkLine[1], 0) << "the position mark on the deleted line is cleared";
  EXPECT_EQ(ed.marks.posMarkTop[1], 3) << "posMarkTop is never cleared";
  EXPECT_EQ(ed.blocks.lineFirst, 0) << "a one-line block on the deleted line vanishes";
  EXPECT_EQ(ed.blocks.lineLast, 0);
  EXPECT_EQ(ed.blocks.rectFirstLine, 2);
  EXPECT_EQ(ed.blocks.rectLastLine, 4);
  EXPECT_EQ(ed.curLine, 4);
  EXPECT_EQ(ed.history.historyCount, 1) << "the deleted line went into the history";
  EXPECT_EQ(ed.history.lineHistory[1].str(), "3");
}

TEST_F(LineStoreTest, DeletingTheLastLineMovesNBack) {
  load({"1", "2"});
  int16_t n = 2;
  deleteLine(n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ed.lineCount, 1);
}

// A text keeps at least one line, so the last one left is emptied instead of removed, and the
// cursor returns to column 1.
TEST_F(LineStoreTest, DeletingTheOnlyLineBlanksIt) {
  load({"only"});
  ed.curCol = 3;
  int16_t n = 1;
  deleteLine(n);
  EXPECT_EQ(ed.lineCount, 1);
  EXPECT_EQ(text(1), "    ");
  EXPECT_EQ(ed.curCol, 1);
}

TEST_F(LineStoreTest, DeletingAHeaderLineShrinksTheHeader) {
  load({"h1", "h2", "ruler", "t1", "t2"});
  ed.view.headerLineCount = 3;
  ed.view.firstTextLine = 4;
  ed.view.firstTextRow = 6;
  ed.topLine = 4;
  int16_t n = 2;
  deleteLine(n);
  EXPECT_EQ(ed.view.headerLineCount, 2);
  EXPECT_EQ(ed.view.firstTextLine, 3);
  EXPECT_EQ(ed.view.firstTextRow, 5);
  EXPECT_EQ(ed.topLine, 3);
}

// The history has 16 entries, numbered from 1 with the oldest first. Saving the seventeenth drops
// line1 and moves the others down by one.
TEST_F(LineStoreTest, HistoryDropsTheOldestOfSeventeen) {
  for (int i = 1; i <= 17; i++) {
    std::string s = "line" + std::to_string(i);
    load({s});
  }
  for (int i = 1; i <= 17; i++) saveLineToHistory(i);
  EXPECT_EQ(ed.history.historyCount, 16);
  EXPECT_EQ(ed.history.lineHistory[1].str(), "line2");
  EXPECT_EQ(ed.history.lineHistory[16].str(), "line17");
}

// Taking two characters from position 2 closes the gap and fills the end with blanks. A start
// behind the end, 10 in a line of 6, changes nothing.
TEST_F(LineStoreTest, DeleteCharsKeepsTheLength) {
  load({"abcdef"});
  deleteChars(1, 2, 2);
  EXPECT_EQ(text(1), "adef  ");
  deleteChars(1, 10, 3);
  EXPECT_EQ(text(1), "adef  ");
}

// Row 2 of the screen, where messages are shown.
std::string messageRow() {
  // A cell holds the character in its low byte and the colours in the high one. The bytes are in
  // the editor's code page, hence the cp() around the expected message.
  std::string out;
  const uint16_t* cells = pc::video::pageCells(0) + pc::video::rowStride();
  for (int c = 0; c < pc::video::columns(); c++) out += static_cast<char>(cells[c] & 0xFF);
  return out;
}

TEST(InsertLineRefusal, AFullTableOrAShortHeapInsertsNothing) {
  struct Case {
    const char* what;
    uint32_t heapKB;
    uint16_t maxLines;
    int lines;
    const char* message;
  } cases[] = {
      {"a nested level refuses line 2001", 9000, NESTED_LINE_LIMIT, NESTED_LINE_LIMIT,
       "СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!"},
      {"no heap block for the new line", 60, MAX_LINES, 5, "НЕ ХВАТАЕТ ПАМЯТИ!"},
  };
  for (const auto& c : cases) {
    BootedMachine machine(c.heapKB, false);
    ed = EditorState{};
    // Set after ed is reset, which would otherwise wipe the limit.
    ed.table.maxLines = c.maxLines;
    allocateLineTable();
    resetFileState();
    for (int i = 0; i < c.lines; i++) ASSERT_TRUE(appendLoadedLine(nullptr, 0, 0));
    // Only the heap case needs this, as a full table refuses by itself. No free block above 10
    // bytes is left for the ten-character line inserted next.
    if (c.lines < c.maxLines)  // use up the heap
      while (pc::heap::largestFreeBlock() > 10) pc::heap::allocate(8);
    int16_t n = 3;
    insertLine(10, n);
    EXPECT_EQ(ed.failFlag, FAIL_REFUSED) << c.what;
    EXPECT_EQ(n, 2) << c.what << ": the caller's line stays the one that was current";
    EXPECT_EQ(ed.lineCount, c.lines) << c.what;
    EXPECT_NE(messageRow().find(cp(c.message)), std::string::npos) << c.what;
  }
}

// Each block is a scope of its own, so one machine is gone before the next is booted. A handle
// below EMS_NOT_USED is a real one; equal to it means that the table lies in the heap.
TEST(LineTablePlacement, ExpandedMemoryFirstThenHeap) {
  {
    BootedMachine machine(9000, true);
    ed = EditorState{};
    allocateLineTable();
    EXPECT_EQ(ed.table.lineTableInEms, 1);
    EXPECT_LT(ed.table.emsHandle, EMS_NOT_USED);
  }
  {
    BootedMachine machine(9000, false);
    ed = EditorState{};
    allocateLineTable();
    EXPECT_EQ(ed.table.lineTableInEms, 0);
    EXPECT_EQ(ed.table.emsHandle, EMS_NOT_USED);
    EXPECT_NE(ed.table.lineTableRef, 0u);
  }
  {
    BootedMachine machine(40, false);  // 40 K cannot hold the 48 K table
    ed = EditorState{};
    allocateLineTable();
    EXPECT_EQ(ed.failFlag, FAIL_ABORTED);
  }
}

// With no free block above 16 bytes the 26 letters find no room, and the line keeps its length of
// 2 and takes just the first two. Large pieces are taken first so that the heap fills in fewer
// steps.
TEST(LineGrowth, ShortHeapCutsTheTextSilently) {
  BootedMachine machine(60, false);
  ed = EditorState{};
  allocateLineTable();
  resetFileState();
  ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>("ab"), 2, 0));
  // Use up the heap so that the line cannot grow.
  while (pc::heap::largestFreeBlock() > 16) pc::heap::allocate(pc::heap::largestFreeBlock() > 1000 ? 1000 : 8);
  storeLine(LineStr("abcdefghijklmnopqrstuvwxyz"), 1);
  EXPECT_EQ(getLine(1).str(), "ab");
}

}  // namespace
