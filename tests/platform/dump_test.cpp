/*
 * Sets up a screen in a headless machine and checks the JSON that describes it, first by calling
 * dumpJson directly and then through the whole runner. The direct test writes cells, cursor and
 * extras itself and compares the output line by line. The runner tests go from option parsing
 * through a small echo loop to a dump file, which is read back and searched. The exit code that
 * runHeadless returns and the one written in the dump are checked separately, because they can
 * differ.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/dump.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/headless/runner.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/video.h"

namespace {

using namespace headless;

class PlatformDump : public ::testing::Test {
 protected:
  void TearDown() override { pc::shutdown(); }
};

std::vector<std::string> linesOf(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(PlatformDump, ShowsTheDisplayedPageAsGlyphsAndHexAttributes) {
  HeadlessFrontEnd fe({});
  pc::MachineConfig config;
  config.persistSearchRecord = false;
  pc::boot(config, &fe);
  uint16_t* page1 = pc::video::pageCells(1);
  // The low byte of a cell is the character and the high byte its attribute, so 0x1F01 is glyph 01
  // with attribute 1F.
  page1[0] = 0x1F01;                 // ☺, white on blue
  page1[1] = 0x7022;                 // a quote needs escaping
  page1[2] = 0x07E0;                 // р
  page1[80] = 0x4E5C;                // backslash, on the second row
  pc::video::selectPage(1);
  // Row and column count from 0 here but from 1 in the dump: row 2, column 4 must come out as row
  // 3, column 5. The bell written next must leave the cursor there.
  pc::video::setCursorPos(1, 2, 4);
  pc::video::writeConsole(7);

  DumpExtras extras;
  extras.stateJson = "{\"curLine\": 1}";
  extras.linesJson = "[\"x\"]";
  extras.exitCode = 2;
  std::vector<std::string> lines = linesOf(dumpJson(fe, extras));
  ASSERT_EQ(lines.size(), 3u + 27 + 27 + 4);  // head, text, attr, tail
  EXPECT_EQ(lines[0], "{");
  EXPECT_EQ(lines[1], "  \"cols\": 80, \"rows\": 25, \"page\": 1,");
  EXPECT_EQ(lines[2], "  \"cursor\": {\"col\": 5, \"row\": 3, \"visible\": true},");
  EXPECT_EQ(lines[3], "  \"text\": [");
  EXPECT_EQ(lines[4], "    \"☺\\\"р" + std::string(77, ' ') + "\",");
  EXPECT_EQ(lines[5], "    \"\\\\" + std::string(79, ' ') + "\",");
  // The last row has no comma after it, since JSON allows none before the closing bracket.
  EXPECT_EQ(lines[28], "    \"" + std::string(80, ' ') + "\"");
  EXPECT_EQ(lines[29], "  ],");
  EXPECT_EQ(lines[30], "  \"attr\": [");
  std::string grey;
  // Three cells of the row were set, which leaves 80 - 3 = 77 with attribute 07.
  for (int i = 0; i < 77; i++) grey += "07";
  EXPECT_EQ(lines[31], "    \"1F7007" + grey + "\",");
  EXPECT_EQ(lines[32].substr(0, 7), "    \"4E");
  EXPECT_EQ(lines[57], "  \"state\": {\"curLine\": 1},");
  EXPECT_EQ(lines[58], "  \"lines\": [\"x\"],");
  EXPECT_EQ(lines[59], "  \"beeps\": 0, \"bells\": 1,");
  EXPECT_EQ(lines[60], "  \"exit\": 2 }");
}

TEST(PlatformJsonString, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(jsonString("a\"b\\c\x01\n"), "\"a\\\"b\\\\c\\u0001\\u000A\"");
  EXPECT_EQ(jsonString("Ёж"), "\"Ёж\"");
}

// A stand-in editor: echoes typed characters through the console until Esc.
int echoUntilEsc() {
  for (;;) {
    uint16_t key = pc::kbd::readKey00();
    // Only the low byte is compared, because the high byte holds the scan code. Esc is the only
    // way to return, so a script without it has to be ended by the machine.
    if ((key & 0xFF) == 0x1B) return 3;
    pc::video::writeConsole(uint8_t(key));
  }
}

class PlatformRunner : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time off each other's files.
  std::string dumpPath = "/tmp/zolten-runner-" + std::to_string(getpid()) + ".json";
  std::string stateDir = "/tmp/zolten-runner-state-" + std::to_string(getpid());
  void SetUp() override { setenv("ZOLTEN_STATE_DIR", stateDir.c_str(), 1); }
  void TearDown() override {
    unlink(dumpPath.c_str());
    // rmdir removes only an empty directory, so the record inside has to go first. Results are
    // ignored because a test may have created none of these.
    unlink((stateDir + "/search.bin").c_str());
    rmdir(stateDir.c_str());
    unsetenv("ZOLTEN_STATE_DIR");
  }

  int run(const std::string& script) {
    pc::PlatformOptions options = pc::parsePlatformOptions({"--keys", script, "--dump", dumpPath, "--no-ems"});
    EXPECT_EQ(options.error, "");
    EditorCalls editor{echoUntilEsc, [] { return std::string("{\"depth\": 0}"); }, {}};
    return runHeadless(options, editor);
  }
  std::string dump() {
    std::ifstream in(dumpPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(PlatformRunner, RunsTheEditorToItsEndAndDumpsTheScreen) {
  EXPECT_EQ(run("hi<Esc>"), 3);
  std::string d = dump();
  EXPECT_NE(d.find("\"hi "), std::string::npos);
  EXPECT_NE(d.find("\"state\": {\"depth\": 0},"), std::string::npos);
  EXPECT_NE(d.find("\"lines\": [],"), std::string::npos);
  EXPECT_NE(d.find("\"exit\": 3 }"), std::string::npos);
}

TEST_F(PlatformRunner, AScriptUsedUpEndsWith124AndNoExitCode) {
  EXPECT_EQ(run("abc"), 124);
  std::string d = dump();
  EXPECT_NE(d.find("\"abc "), std::string::npos);
  EXPECT_NE(d.find("\"exit\": null }"), std::string::npos);
}

TEST_F(PlatformRunner, ABadScriptStopsBeforeTheEditorStarts) {
  testing::internal::CaptureStderr();
  // The script is parsed before anything runs, so the error yields 64 and, as checked below, no
  // dump file.
  EXPECT_EQ(run("<Nope>"), 64);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("line 1, column 1: unknown key"), std::string::npos);
  EXPECT_EQ(access(dumpPath.c_str(), F_OK), -1);
}

}  // namespace
