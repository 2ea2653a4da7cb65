// Block tests through the headless runner: a text, the keys that mark and operate, and the text,
// block bounds, cursor and message line that should come of it.
#pragma once
#include <string>
#include <vector>

#include "support/edit_run.h"
#include "support/run_editor.h"

struct BlockBounds {
  int lineFirst = 0, lineLast = 0;
  int rectFirstLine = 0, rectLastLine = 0, rectFirstCol = 0, rectLastCol = 0;
};

constexpr BlockBounds NO_BLOCK{};
inline BlockBounds lineBlock(int first, int last) { return {first, last, 0, 0, 0, 0}; }
inline BlockBounds rect(int firstLine, int lastLine, int firstCol, int lastCol) {
  return {0, 0, firstLine, lastLine, firstCol, lastCol};
}

struct BlockCase {
  const char* what;
  std::vector<std::string> text;
  std::string keys;
  std::vector<std::string> lines;  // empty: the text is unchanged
  BlockBounds bounds;
  std::string message = "";  // what row 2 starts with, when given
  int curLine = 0, curCol = 0;
  std::string file = "t.txt";
  std::vector<std::string> args = {};
};

// Keys that put the cursor on (line, col) from wherever it is: F4 to the line, Home, Right.
std::string go(int line, int col = 1);
// Runs the case and checks it; returns the run for further checks.
HeadlessRun checkBlock(const BlockCase& c);
// Row r's attribute of screen column col, as a number.
int attrAt(const HeadlessRun& run, int row, int col);
