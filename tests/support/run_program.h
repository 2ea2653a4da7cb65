// Runs a program to its end and keeps what it printed.
#pragma once
#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;  // 128 + the signal when a signal ended it
  std::string out, err;
};

// argv[0] is the program's path. cwd empty: the current directory. env: extra "NAME=value"
// entries ("NAME=" leaves the variable set but empty). Standard input is /dev/null.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& cwd = "",
                      const std::vector<std::string>& env = {});
