/*
 * Writes a case's lines to a file in a fresh folder, runs the editor on it and compares the
 * resulting text and cursor.
 */
#include "support/edit_run.h"

#include <gtest/gtest.h>

#include "core/linestr.h"
#include "support/json.h"

using namespace zolten;

HeadlessRun runEdit(const std::string& file, const std::vector<std::string>& text, const std::string& keys,
                    const std::vector<std::string>& args) {
  std::string dir = makeTempDir();
  std::string bytes;
  for (const auto& line : text) bytes += cp(line) + "\r\n";
  writeFile(dir + "/" + file, bytes);
  std::vector<std::string> all = args;
  // The file name goes last, after the switches.
  all.push_back(file);
  return runHeadless(keys, all, dir);
}

HeadlessRun checkEdit(const EditCase& c) {
  HeadlessRun run = runEdit(c.file, c.text, c.keys, c.args);
  // Without a dump there is no state to compare, so the case fails here with the exit code and
  // error output, and the caller still gets the run.
  if (run.dump.isNull()) {
    ADD_FAILURE() << c.what << ": no dump (exit " << run.exitCode << ") " << run.stderrText;
    return run;
  }
  EXPECT_EQ(run.lines(), c.lines) << c.what;
  if (c.curLine) {
    EXPECT_EQ(run.state()["curLine"].asInt(), c.curLine) << c.what;
  }
  if (c.curCol) {
    EXPECT_EQ(run.state()["curCol"].asInt(), c.curCol) << c.what;
  }
  return run;
}

std::vector<std::string> numberedLines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; i++) lines.push_back("line " + std::to_string(i));
  return lines;
}
