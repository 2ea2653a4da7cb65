// Runs the built editor headless with a key script and reads back its dump.
#pragma once
#include <string>
#include <vector>

#include "support/json.h"

struct HeadlessRun {
  int exitCode = -1;
  std::string stderrText;
  Json dump;  // null when no dump was written
  // Screen row (1-based) as UTF-8, and its attributes as hex.
  std::string row(int r) const { return dump["text"][r - 1].string; }
  std::string attrs(int r) const { return dump["attr"][r - 1].string; }
  const Json& state() const { return dump["state"]; }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& l : dump["lines"].array) out.push_back(l.string);
    return out;
  }
};

// Runs `zolten --keys SCRIPT --dump TMP args...` in the directory cwd (empty: a fresh temporary
// directory is not made; the current one is used), with extra environment entries "NAME=value".
HeadlessRun runHeadless(const std::string& script, const std::vector<std::string>& args,
                        const std::string& cwd = "", const std::vector<std::string>& env = {});

// As runHeadless, with another copy of the program.
HeadlessRun runHeadlessProgram(const std::string& binary, const std::string& script, const std::vector<std::string>& args,
                               const std::string& cwd = "", const std::vector<std::string>& env = {});

// As runHeadless, as another user (the caller is root): for what root would be allowed anyway.
HeadlessRun runHeadlessAs(const std::string& userName, const std::string& script,
                          const std::vector<std::string>& args, const std::string& cwd,
                          const std::vector<std::string>& env = {});

// A fresh empty directory for a test's files; removed at exit of the process.
std::string makeTempDir();
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
