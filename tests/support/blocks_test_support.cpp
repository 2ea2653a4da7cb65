/*
 * Turns a block case into a headless run and compares the text, block bounds, message and cursor
 * it ends with.
 */
#include "support/blocks_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "support/edit_run.h"
#include "support/json.h"

// The column is reached by col - 1 steps from the line's start: go(3, 4) ends in three <Right>.
std::string go(int line, int col) {
  std::string keys = "<F4>" + std::to_string(line) + "<Enter><Home><Home>";
  for (int c = 1; c < col; c++) keys += "<Right>";
  return keys;
}

HeadlessRun checkBlock(const BlockCase& c) {
  HeadlessRun run = runEdit(c.file, c.text, c.keys, c.args);
  if (run.dump.isNull()) {
    ADD_FAILURE() << c.what << ": no dump (exit " << run.exitCode << ") " << run.stderrText;
    return run;
  }
  // An empty c.lines stands for the text as given, so a case cannot expect a text without lines.
  EXPECT_EQ(run.lines(), c.lines.empty() ? c.text : c.lines) << c.what;
  const Json& s = run.state();
  EXPECT_EQ(s["lineBlockFirst"].asInt(), c.bounds.lineFirst) << c.what;
  EXPECT_EQ(s["lineBlockLast"].asInt(), c.bounds.lineLast) << c.what;
  EXPECT_EQ(s["rectFirstLine"].asInt(), c.bounds.rectFirstLine) << c.what;
  EXPECT_EQ(s["rectLastLine"].asInt(), c.bounds.rectLastLine) << c.what;
  // Unmarking leaves the columns as they were; they count only while a rectangle is marked.
  if (c.bounds.rectFirstLine > 0) {
    EXPECT_EQ(s["rectFirstCol"].asInt(), c.bounds.rectFirstCol) << c.what;
    EXPECT_EQ(s["rectLastCol"].asInt(), c.bounds.rectLastCol) << c.what;
  }
  if (!c.message.empty()) {
    // rfind from position 0 tests for a prefix, so the rest of row 2 may differ.
    EXPECT_EQ(run.row(2).rfind(c.message, 0), 0u) << c.what << ": " << run.row(2);
  }
  if (c.curLine) {
    EXPECT_EQ(s["curLine"].asInt(), c.curLine) << c.what;
  }
  if (c.curCol) {
    EXPECT_EQ(s["curCol"].asInt(), c.curCol) << c.what;
  }
  return run;
}

// Each column takes two hex digits: column 3 is read from offsets 4 and 5.
int attrAt(const HeadlessRun& run, int row, int col) {
  return std::stoi(run.attrs(row).substr(static_cast<size_t>(col - 1) * 2, 2), nullptr, 16);
}
