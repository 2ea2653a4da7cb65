// Start-up, the command line, leaving the editor and automatic saving, through the headless runner.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/run_editor.h"

namespace {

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
  EXPECT_TRUE(run.dump["exit"].isNull());
  EXPECT_EQ(run.state()["curLine"].asInt(), 1);
  EXPECT_EQ(run.state()["curCol"].asInt(), 1);
}

TEST(StartUp, AHeapTooSmallForTheTextEndsTheProgramWithTwo) {
  // 47 K cannot hold the 48 K line table; 48 K holds it but not the blank line after it.
  for (const char* heap : {"47", "48"}) {
    HeadlessRun run = runHeadless("<A-x>", {"--no-ems", "--heap", heap});
    EXPECT_EQ(run.exitCode, 2) << heap;
    EXPECT_NE(run.row(2).find("НЕ ХВАТАЕТ ПАМЯТИ!"), std::string::npos) << heap << ": " << run.row(2);
    EXPECT_EQ(run.row(12).find("ОШИБКА"), std::string::npos) << heap << ": not a run-time failure";
  }
}

TEST(StartUp, BadKeyScriptIsRefusedBeforeTheEditorStarts) {
  HeadlessRun run = runHeadless("ab<F99>", {});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_NE(run.stderrText.find("3"), std::string::npos) << "the message names the position: " << run.stderrText;
  EXPECT_TRUE(run.dump.isNull());
}

TEST(StartUp, AKeyScriptFileThatCannotBeReadIsRefused) {
  const std::string dir = makeTempDir();
  // Missing; a folder (it opens but does not read); a device that never ends.
  for (const std::string& keys : {dir + "/missing.keys", dir, std::string("/dev/zero")}) {
    const std::string err = dir + "/stderr.txt";
    const std::string command = std::string(ZOLTEN_BINARY) + " --keys-file '" + keys + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << keys;
    EXPECT_EQ(WEXITSTATUS(status), 64) << keys;
    EXPECT_NE(readFile(err).find("key script"), std::string::npos) << keys << ": " << readFile(err);
  }
}

struct SwitchCase {
  std::vector<std::string> args;
  const char* field;
  long expected;
};

TEST(CommandLine, SwitchesSetTheirFields) {
  std::string dir = makeTempDir();
  std::string file = dir + "/t.txt";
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

// $ZOLTEN holds the user's default options and switches, read before the command line, whose own
// win; it names no file. A larger terminal is taken up whole with --largest-mode there.
TEST(CommandLine, TheZoltenVariableHoldsDefaultsTheCommandLineOverrides) {
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "a\r\n");
  struct Case {
    const char* what;
    std::string zolten;
    std::vector<std::string> args;
    const char* field;
    long expected;
    int cols, rows;
  } cases[] = {
      {"a switch", "/L72", {"t.txt"}, "pageLength", 72, 80, 25},
      {"the command line wins", "/L72 /T5", {"/L50", "t.txt"}, "pageLength", 50, 80, 25},
      {"the others stay", "/L72 /T5", {"/L50", "t.txt"}, "tabOffset", 5, 80, 25},
      {"an option", "--largest-mode", {"--screen", "120x40", "t.txt"}, "videoMode", 0x2A, 100, 40},
      {"a video mode switch on the command line wins", "--largest-mode", {"--screen", "120x40", "/03", "t.txt"},
       "videoMode", 3, 80, 25},
      {"blanks and tabs between", "  /L72\t\t/T5 ", {"t.txt"}, "tabOffset", 5, 80, 25},
      {"/P takes its own word, in quotes with its blanks", "\"/PAB C\" /L72", {"t.txt"}, "pageLength", 72, 80, 25},
      {"no file name in it", "/J", {}, "halfScreenScroll", 0, 80, 25},
  };
  for (const Case& c : cases) {
    HeadlessRun run = runHeadless("", c.args, dir, {"ZOLTEN=" + c.zolten});
    ASSERT_FALSE(run.dump.isNull()) << c.what << ": " << run.stderrText;
    EXPECT_EQ(run.state()[c.field].asInt(), c.expected) << c.what;
    EXPECT_EQ(run.dump["cols"].asInt(), c.cols) << c.what;
    EXPECT_EQ(run.dump["rows"].asInt(), c.rows) << c.what;
  }
  HeadlessRun printer = runHeadless("", {"t.txt"}, dir, {"ZOLTEN=\"/PAB C\" /L72"});
  EXPECT_EQ(printer.state()["printerSetupString"].string, "AB C");
  EXPECT_EQ(printer.state()["fileName"].string, "t.txt");

  struct Refused {
    std::string zolten;
    const char* message;
  } refused[] = {
      {"t.txt", "zolten: $ZOLTEN: only options and switches, no file: \"t.txt\""},
      {"--bogus", "zolten: $ZOLTEN: unknown option --bogus"},
      {"--keys x", "zolten: $ZOLTEN: --keys, --keys-file and --dump belong on the command line"},
      {"--help", "zolten: $ZOLTEN: --help and --version belong on the command line"},
  };
  for (const Refused& r : refused) {
    HeadlessRun run = runHeadless("", {"t.txt"}, dir, {"ZOLTEN=" + r.zolten});
    EXPECT_EQ(run.exitCode, 64) << r.zolten;
    EXPECT_EQ(run.stderrText.rfind(r.message, 0), 0u) << run.stderrText;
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
    EXPECT_EQ(run.state()["fileName"].string, c.fileName);
  }
}

TEST(CommandLine, VideoModeSwitchPicksTheTableEntryAndLeavingRestoresModeThree) {
  struct Case {
    const char* arg;
    int index, cols, rows;
  } cases[] = {
      {"/80", 15, 80, 30},   // mode 50h
      {"/24", 3, 132, 44},   // mode 18h
      {"/99", 25, 80, 25},   // not in the table: the search stops at entry 25; not offered
  };
  for (const auto& c : cases) {
    HeadlessRun run = runHeadless("", {c.arg});
    ASSERT_FALSE(run.dump.isNull()) << c.arg;
    EXPECT_EQ(run.state()["videoModeIndex"].asInt(), c.index) << c.arg;
    EXPECT_EQ(run.dump["cols"].asInt(), c.cols) << c.arg;
    EXPECT_EQ(run.dump["rows"].asInt(), c.rows) << c.arg;
  }
  HeadlessRun left = runHeadless("<A-x>", {"/80"});
  EXPECT_EQ(left.exitCode, 2);
  EXPECT_EQ(left.dump["rows"].asInt(), 25) << "the exit handler sets mode 3 again";
}

TEST(CommandLine, ACyrillicFileNameOpensThatFile) {
  std::string dir = makeTempDir();
  writeFile(dir + "/привет.txt", "hello\r\n");
  HeadlessRun run = runHeadless("<A-x>", {"привет.txt"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.state()["fileName"].string, "привет.txt");
  EXPECT_EQ(run.lines(), std::vector<std::string>{"hello"});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no file of a mangled name";
}

TEST(CommandLine, ANameTheEditorCannotHoldIsAskedForAgain) {
  const std::string names[] = {
      std::string(70, 'a') + ".txt",  // longer than 63 characters
      "caf\u00e9.txt",                 // a letter code page 866 lacks
  };
  for (const auto& name : names) {
    std::string dir = makeTempDir();
    HeadlessRun asked = runHeadless("", {name}, dir);
    EXPECT_NE(asked.row(2).find("Неверное имя файла!"), std::string::npos) << name << ": " << asked.row(2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0) << name << ": nothing created";

    HeadlessRun renamed = runHeadless("new.txt<Enter>x<F2>", {name}, dir);
    EXPECT_EQ(renamed.state()["fileName"].string, "new.txt") << name;
    EXPECT_EQ(readFile(dir + "/new.txt"), "x\r\n") << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << name;
  }
}

TEST(CommandLine, SwitchesAfterPrinterStringAreActedOnToo) {
  std::string dir = makeTempDir();
  HeadlessRun run = runHeadless("", {"/Pabc", "/J", "f.txt"}, dir);
  EXPECT_EQ(run.state()["printerSetupString"].string, "abc /J");
  EXPECT_EQ(run.state()["halfScreenScroll"].asInt(), 0);
  EXPECT_EQ(run.state()["fileName"].string, "f.txt");
}

class Leaving : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  std::string file = dir + "/text.txt";
  void SetUp() override { writeFile(file, "hello\r\n"); }
};

TEST_F(Leaving, ExitCodesAndWhatIsOnDisk) {
  struct Case {
    const char* what;
    std::string keys;
    int exitCode;
    std::string onDisk;
  } cases[] = {
      {"unchanged", "<Esc>", 2, "hello\r\n"},
      {"saved on leaving", "x<Esc>1", 1, "xhello\r\n"},
      {"changes discarded", "x<Esc>0", 3, "hello\r\n"},
      {"saved with F2 and unchanged since", "x<F2><A-x>", 0, "xhello\r\n"},
      {"Enter asks again, Esc returns to the text", "x<Esc><Enter><Esc>", 124, "hello\r\n"},
  };
  for (const auto& c : cases) {
    writeFile(file, "hello\r\n");
    HeadlessRun run = runHeadless(c.keys, {file});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(readFile(file), c.onDisk) << c.what;
    if (c.exitCode == 124) {
      EXPECT_EQ(run.state()["modified"].asInt(), 1) << c.what;
      EXPECT_EQ(run.lines()[0], "xhello") << c.what;
    }
  }
}

TEST_F(Leaving, ASaveThatDidNotCompleteReturnsToTheText) {
  // A directory of that name cannot be replaced by a file.
  std::string target = dir + "/sub";
  std::filesystem::create_directory(target);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string keys;
  } cases[] = {
      {"a write error", {target}, "x<Esc>1"},
      {"Esc on the name prompt of an unnamed text", {}, "x<Esc>1<Esc>"},
  };
  for (const auto& c : cases) {
    HeadlessRun run = runHeadless(c.keys, c.args, dir);
    EXPECT_EQ(run.exitCode, 124) << c.what << ": the editor must not end as if saved";
    EXPECT_EQ(run.state()["modified"].asInt(), 1) << c.what;
    EXPECT_EQ(run.state()["exitStatus"].asInt(), 2) << c.what;
  }
}

TEST_F(Leaving, AutosaveSavesAModifiedTextAfterItsInterval) {
  // /D1: 1080 ticks of 55 ms = 59.4 s.
  HeadlessRun early = runHeadless("x<wait:59000>", {"/D1", file});
  EXPECT_EQ(readFile(file), "hello\r\n");
  EXPECT_EQ(early.state()["modified"].asInt(), 1);
  HeadlessRun run = runHeadless("x<wait:60000>", {"/D1", file});
  EXPECT_EQ(readFile(file), "xhello\r\n");
  EXPECT_EQ(run.state()["modified"].asInt(), 0);
}

TEST(MainLoop, TheCursorLeavingTheScreenScrollsSideways) {
  // A line of 100 characters: End puts the cursor on column 101 of the 80-column screen.
  struct Case {
    std::vector<std::string> switches;
    std::string keys;
    int hScroll, cursorCol;
  } cases[] = {
      {{}, "<End>", 40, 61},        // half a screen
      {{"/J"}, "<End>", 21, 80},    // the cursor stays at the edge
      {{}, "<End><Home>", 0, 1},
      {{"/J"}, "<End><Home>", 0, 1},
  };
  for (const auto& c : cases) {
    std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", std::string(100, 'x') + "\r\n");
    std::vector<std::string> args = c.switches;
    args.push_back("t.txt");
    HeadlessRun run = runHeadless(c.keys, args, dir);
    ASSERT_FALSE(run.dump.isNull()) << c.keys;
    EXPECT_EQ(run.state()["hScroll"].asInt(), c.hScroll) << c.keys;
    EXPECT_EQ(run.dump["cursor"]["col"].asInt(), c.cursorCol) << c.keys;
  }
}

}  // namespace
