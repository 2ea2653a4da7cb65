// Start-up, the command line, leaving the editor and automatic saving, through the headless runner.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_editor.h"

namespace {

// Runs the whole editor with a scripted key sequence and a parameter list, then judges it by its
// exit code, the dumped state and the file on disk. A script that runs out while the editor is
// still open ends with 124, and the command-line tests use this with an empty script to see the
// state that start-up leaves. The leaving tests tell the ways out apart by exit codes 0 to 3. Each
// run starts the editor afresh, so only files carry over from one run to the next.
TEST(StartUp, NoParametersGivesAnUnnamedBlankText) {
  HeadlessRun run = runHeadless("<A-x>", {});
  EXPECT_EQ(run.exitCode, 2);
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.state()["fileName"].string, "");
  EXPECT_EQ(run.state()["lineCount"].asInt(), 1);
  EXPECT_EQ(run.dump["exit"].asInt(), 2);
}

TEST(StartUp, ScriptUsedUpEndsWith124) {
  HeadlessRun run = runHeadless("", {});
  EXPECT_EQ(run.exitCode, 124);
  // The editor itself never ended, so the dump holds no exit code, unlike the run above, where it
  // repeats the 2.
  EXPECT_TRUE(run.dump["exit"].isNull());
  EXPECT_EQ(run.state()["curLine"].asInt(), 1);
  EXPECT_EQ(run.state()["curCol"].asInt(), 1);
}

TEST(StartUp, BadKeyScriptIsRefusedBeforeTheEditorStarts) {
  HeadlessRun run = runHeadless("ab<F99>", {});
  EXPECT_EQ(run.exitCode, 64);
  // Positions count from 1: after "ab" the unknown key begins at 3.
  EXPECT_NE(run.stderrText.find("3"), std::string::npos) << "the message names the position: " << run.stderrText;
  EXPECT_TRUE(run.dump.isNull());
}

struct SwitchCase {
  std::vector<std::string> args;
  // The name under which the dumped state holds the value that the switch sets.
  const char* field;
  long expected;
};

TEST(CommandLine, SwitchesSetTheirFields) {
  std::string dir = makeTempDir();
  std::string file = dir + "/t.txt";
  // Autosave intervals are given in minutes and kept in ticks, 1080 to the minute: /D5 gives 5400,
  // and /D without a number gives 10800, the same as ten minutes. Either case of the letter and
  // either "/" or "-" must work, with or without a file name behind the switch.
  const SwitchCase cases[] = {
      {{"/T5"}, "tabOffset", 5},
      {{"/t5", file}, "tabOffset", 5},
      {{"/C4"}, "commentColor", 4},
      {{"-C4"}, "commentColor", 4},
      {{"/J"}, "halfScreenScroll", 0},
      {{"/G"}, "boxDrawing", 0},
      {{"/L45"}, "pageLength", 45},
      {{"/D", file}, "autosaveTicks", 10800},
      {{"/D5", file}, "autosaveTicks", 5 * 1080},
      {{"/D45", file}, "autosaveTicks", 45 * 1080},
      {{"-d45", file}, "autosaveTicks", 45 * 1080},
      {{"/J/G", file}, "boxDrawing", 0},  // two switches in one parameter
  };
  for (const auto& c : cases) {
    HeadlessRun run = runHeadless("", c.args, dir);
    ASSERT_FALSE(run.dump.isNull()) << c.args[0];
    EXPECT_EQ(run.state()[c.field].asInt(), c.expected) << c.args[0];
  }
}

TEST(CommandLine, FileNameRules) {
  std::string dir = makeTempDir();
  struct Case {
    std::vector<std::string> args;
    std::string fileName;
  } cases[] = {
      {{"/J"}, ""},                       // a last parameter beginning with "/" is a switch
      {{"/J", "a.txt"}, "a.txt"},
      {{dir + "/b.txt"}, dir + "/b.txt"}, // an absolute path is a file name
      {{"-J"}, ""},
  };
  for (const auto& c : cases) {
    HeadlessRun run = runHeadless("", c.args, dir);
    ASSERT_FALSE(run.dump.isNull());
    // The name is kept as it was given: "a.txt" does not gain the directory.
    EXPECT_EQ(run.state()["fileName"].string, c.fileName);
  }
}

TEST(CommandLine, SwitchesAfterPrinterStringAreActedOnToo) {
  std::string dir = makeTempDir();
  HeadlessRun run = runHeadless("", {"/Pabc", "/J", "f.txt"}, dir);
  // The printer string takes in the following switch, joined by a blank, but stops before the file
  // name; /J still clears halfScreenScroll.
  EXPECT_EQ(run.state()["printerSetupString"].string, "abc /J");
  EXPECT_EQ(run.state()["halfScreenScroll"].asInt(), 0);
  EXPECT_EQ(run.state()["fileName"].string, "f.txt");
}

class Leaving : public ::testing::Test {
 protected:
  // Must stay declared before file, whose initializer uses it.
  std::string dir = makeTempDir();
  std::string file = dir + "/text.txt";
  void SetUp() override { writeFile(file, "hello\r\n"); }
};

TEST_F(Leaving, UnchangedTextEndsWithTwo) {
  // With nothing modified, Esc leaves at once and no question has to be answered.
  HeadlessRun run = runHeadless("<Esc>", {file});
  EXPECT_EQ(run.exitCode, 2);
}

TEST_F(Leaving, SaveOnLeavingEndsWithOne) {
  HeadlessRun run = runHeadless("x<Esc>1", {file});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(readFile(file), "xhello\r\n");
}

TEST_F(Leaving, DiscardingEndsWithThree) {
  HeadlessRun run = runHeadless("x<Esc>0", {file});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(readFile(file), "hello\r\n");
}

TEST_F(Leaving, EnterAsksAgainAndEscReturnsToTheText) {
  // Enter is no answer, so the question stays open; the second Esc cancels it, and the script then
  // runs out with the change still only in memory.
  HeadlessRun run = runHeadless("x<Esc><Enter><Esc>", {file});
  EXPECT_EQ(run.exitCode, 124);
  EXPECT_EQ(run.state()["modified"].asInt(), 1);
  EXPECT_EQ(run.lines()[0], "xhello");
  EXPECT_EQ(readFile(file), "hello\r\n");
}

TEST_F(Leaving, SavedWithF2AndUnchangedEndsWithZero) {
  // F2 clears the modified state, so leaving asks nothing; the earlier save makes the code 0
  // instead of 2.
  HeadlessRun run = runHeadless("x<F2><A-x>", {file});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(file), "xhello\r\n");
}

TEST_F(Leaving, AFailedSaveReturnsToTheText) {
  // A directory of that name cannot be replaced by a file.
  std::string target = dir + "/sub";
  std::filesystem::create_directory(target);
  HeadlessRun run = runHeadless("x<Esc>1", {target});
  EXPECT_EQ(run.exitCode, 124) << "the editor must not end as if saved";
  // The change still counts as unsaved, so leaving again would ask again.
  EXPECT_EQ(run.state()["modified"].asInt(), 1);
}

TEST_F(Leaving, AutosaveSavesAModifiedTextAfterItsInterval) {
  // /D1: 1080 ticks of 55 ms = 59.4 s.
  HeadlessRun early = runHeadless("x<wait:59000>", {"/D1", file});
  // The second run loads the same file, so it must still be untouched here; otherwise that run
  // would start from "xhello".
  EXPECT_EQ(readFile(file), "hello\r\n");
  EXPECT_EQ(early.state()["modified"].asInt(), 1);
  // 60000 ms is just past the 59400 ms interval, as 59000 was just short of it.
  HeadlessRun run = runHeadless("x<wait:60000>", {"/D1", file});
  EXPECT_EQ(readFile(file), "xhello\r\n");
  EXPECT_EQ(run.state()["modified"].asInt(), 0);
}

}  // namespace
