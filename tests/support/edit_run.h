// Editing through the headless runner: a file, a key script, and the text, cursor and screen
// that should come of it.
#pragma once
#include <string>
#include <vector>

#include "support/run_editor.h"

struct EditCase {
  const char* what;               // named in failure messages
  std::string file;               // its name decides kind, width and insert mode ("t.20": width 20)
  std::vector<std::string> text;  // the file's lines (UTF-8)
  std::string keys;
  std::vector<std::string> lines;      // the text afterwards (UTF-8, trailing blanks removed)
  int curLine = 0, curCol = 0;         // 0: not checked
  std::vector<std::string> args = {};  // switches before the file name
};

// Writes the file into a fresh directory and runs the editor on it.
HeadlessRun runEdit(const std::string& file, const std::vector<std::string>& text, const std::string& keys,
                    const std::vector<std::string>& args = {});
// Runs one case and checks its lines and cursor; returns the run for further checks.
HeadlessRun checkEdit(const EditCase& c);
// "line 1" … "line n".
std::vector<std::string> numberedLines(int n);
