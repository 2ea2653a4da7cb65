// The layer check of the build: the source tree passes it, and a wrong arrow fails it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// exitCode is the script's own exit status, or -1 when it could not be started or did not end by
// exiting; output holds its stdout and stderr together.
struct CheckResult {
  int exitCode;
  std::string output;
};

// Runs the script in a shell with 2>&1, so one pipe carries both streams in the order written. The
// loop has to drain the pipe to its end before pclose, or the script could block or be cut short.
CheckResult runCheck(const fs::path& src) {
  const std::string command = std::string(ZOLTEN_PYTHON) + " " + ZOLTEN_SOURCE_DIR +
                              "/scripts/check_layers.py " + src.string() + " 2>&1";
  CheckResult result{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  // pclose gives a wait status, not an exit code: WEXITSTATUS means something only after
  // WIFEXITED. A run ended by a signal becomes -1, which matches neither the 0 nor the 1 the tests
  // ask for.
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class LayerCheck : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's copies.
  fs::path tree = fs::temp_directory_path() / ("zolten-layers-" + std::to_string(getpid()));

  // The old tree goes first because fs::copy, given no overwrite option, fails on files that
  // exist. That also lets a test call SetUp again in the middle of its run.
  void SetUp() override {
    fs::remove_all(tree);
    fs::copy(fs::path(ZOLTEN_SOURCE_DIR) / "src", tree, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(tree); }

  // Adds a line behind the existing code, or makes the file and its folder when there are none, as
  // for gadgets/thing.h. The stream is a temporary, closed at the end of the statement, so the
  // line is on disk before the script reads it.
  void append(const std::string& file, const std::string& text) {
    fs::create_directories((tree / file).parent_path());
    std::ofstream(tree / file, std::ios::app) << text << "\n";
  }
};

TEST_F(LayerCheck, TheSourceTreePasses) {
  CheckResult result = runCheck(tree);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(LayerCheck, WrongArrowsFailIt) {
  struct Addition {
    const char* file;
    const char* line;
  };
  // expected is a part of the output, not the whole of it. A case may need several additions: a
  // circle takes an include in each direction.
  struct Case {
    const char* what;
    std::vector<Addition> additions;
    const char* expected;
  } cases[] = {
      {"the line store reaching up to the screen",
       {{"core/linestore.cpp", "#include \"screen/drawline.h\""}},
       "core/linestore.cpp (core) includes screen/drawline.h (screen): an arrow up the layers"},
      {"two modules of one folder including each other",
       {{"screen/status.h", "#include \"screen/drawline.h\""}, {"screen/drawline.cpp", "#include \"screen/status.h\""}},
       "modules include each other in a circle: screen/drawline, screen/status"},
      {"a feature including the folder beside it",
       {{"print/print.cpp", "#include \"search/search.h\""}},
       "print/print.cpp (print) includes search/search.h (search): folders of one layer stand side by side"},
      {"the editor including a front-end",
       {{"app/run.cpp", "#include \"platform/terminal/terminal_runner.h\""}},
       "app/run.cpp (app) includes platform/terminal/terminal_runner.h (frontends)"},
      {"a front-end including the editor",
       {{"platform/terminal/term_keys.cpp", "#include \"core/state.h\""}},
       "platform/terminal/term_keys.cpp (frontends) includes core/state.h (core): frontends stands on platform alone"},
      {"the platform including the editor",
       {{"platform/video.cpp", "#include \"core/state.h\""}},
       "platform/video.cpp (platform) includes core/state.h (core): an arrow up the layers"},
      {"a header named relative to its folder",
       {{"screen/menu.cpp", "#include \"status.h\""}},
       "screen/menu.cpp: includes \"status.h\" by a path relative to its folder: write \"screen/status.h\""},
      {"a folder of no layer", {{"gadgets/thing.h", "#pragma once"}}, "gadgets/: a folder of no layer"},
      {"an include of no file", {{"text/marking.cpp", "#include \"text/nothing.h\""}}, "which is no file"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that the wrong line of the one before cannot cause this
    // failure.
    SetUp();
    for (const Addition& a : c.additions) append(a.file, a.line);
    CheckResult result = runCheck(tree);
    EXPECT_EQ(result.exitCode, 1) << c.what << "\n" << result.output;
    // The exit code alone would not tell which rule was broken; the message does.
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << c.what << "\n" << result.output;
  }
}

TEST_F(LayerCheck, ASourceFileNeedsItsOwnHeaderFirst) {
  // The file is new, and its include points down the layers, which leaves the missing header as
  // the thing to report.
  append("screen/stray.cpp", "#include \"core/state.h\"");
  CheckResult result = runCheck(tree);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("screen/stray.cpp: has no header screen/stray.h"), std::string::npos)
      << result.output;
}

}  // namespace
