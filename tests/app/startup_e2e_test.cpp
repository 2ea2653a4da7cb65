// Start-up, the command line, leaving the editor and automatic saving, through the headless runner.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/run_editor.h"

namespace {

// Alt-X on an untouched text ends with 2, the code for "never changed", and the dump repeats the
// process's exit code in its "exit" field.
TEST(StartUp, NoParametersGivesAnUnnamedBlankText) {
  HeadlessRun run = runHeadless("<A-x>", {});
  EXPECT_EQ(run.exitCode, 2);
  ASSERT_FALSE(run.dump.isNull());
  EXPECT_EQ(run.state()["fileName"].string, "");
  EXPECT_EQ(run.state()["lineCount"].asInt(), 1);
  EXPECT_EQ(run.dump["exit"].asInt(), 2);
}

// An empty script gives the editor no key to leave by, so the run stops with 124 while the text is
// still open. The dump then has no "exit" value but does hold the state. Later tests use this to
// look at the editor in mid-session.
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
    // An unchanged text ends with 2 as well, so the exit code alone cannot show that memory ran
    // out. The message on row 2 tells the two apart.
    EXPECT_EQ(run.exitCode, 2) << heap;
    EXPECT_NE(run.row(2).find("НЕ ХВАТАЕТ ПАМЯТИ!"), std::string::npos) << heap << ": " << run.row(2);
    EXPECT_EQ(run.row(12).find("ОШИБКА"), std::string::npos) << heap << ": not a run-time failure";
  }
}

// The position counts from 1: "a" is 1, "b" is 2, and the bad key's "<" is 3. The null dump shows
// that the refusal came before there was any editor state to write.
TEST(StartUp, BadKeyScriptIsRefusedBeforeTheEditorStarts) {
  HeadlessRun run = runHeadless("ab<F99>", {});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_NE(run.stderrText.find("3"), std::string::npos) << "the message names the position: " << run.stderrText;
  EXPECT_TRUE(run.dump.isNull());
}

// The key script is given as a file here, so the test builds its own shell command instead of
// passing keys through runHeadless.
TEST(StartUp, AKeyScriptFileThatCannotBeReadIsRefused) {
  const std::string dir = makeTempDir();
  // Missing; a folder (it opens but does not read); a device that never ends.
  for (const std::string& keys : {dir + "/missing.keys", dir, std::string("/dev/zero")}) {
    const std::string err = dir + "/stderr.txt";
    // The quotes keep a path with blanks in one piece for the shell, but a path with a single
    // quote in it would break the command. Standard input is /dev/null, so the program cannot sit
    // waiting for the terminal.
    const std::string command = std::string(ZOLTEN_BINARY) + " --keys-file '" + keys + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after WIFEXITED is true, so a failure here ends the test
    // before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << keys;
    EXPECT_EQ(WEXITSTATUS(status), 64) << keys;
    EXPECT_NE(readFile(err).find("key script"), std::string::npos) << keys << ": " << readFile(err);
  }
}

// One row of the switch table: the parameters, the name of the state field they should set, and
// the number expected in it.
struct SwitchCase {
  std::vector<std::string> args;
  const char* field;
  long expected;
};

TEST(CommandLine, SwitchesSetTheirFields) {
  std::string dir = makeTempDir();
  std::string file = dir + "/t.txt";
  // The rows cover both switch signs, "/" and "-", and both letter cases. Autosave counts 1080
  // ticks to the minute, so /D45 gives 48600, and /D without a number gives 10800, the same as ten
  // minutes.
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
    // The empty script leaves the editor open at the end, so the dump shows the fields just as the
    // switches set them. The test does not write t.txt itself: the rows that name it only need a
    // file parameter to follow the switch.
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
    // The screen size expected after start-up. With --largest-mode a 120x40 terminal gives the
    // 100x40 mode 2Ah, while /03 on the command line brings it back to 80x25.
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
  // The quoted word ends the printer string at "AB C", and /L72 after it stays a switch of its
  // own. On the command line /P also takes in the parameters that follow it, as
  // SwitchesAfterPrinterStringAreActedOnToo shows.
  HeadlessRun printer = runHeadless("", {"t.txt"}, dir, {"ZOLTEN=\"/PAB C\" /L72"});
  EXPECT_EQ(printer.state()["printerSetupString"].string, "AB C");
  EXPECT_EQ(printer.state()["fileName"].string, "t.txt");

  // Each row is a value that must stop the program with 64, along with the start of the message it
  // must print. The parameters in the run are good ones, so the refusal can come only from the
  // variable.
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
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the error text begins with the message. Text after it is allowed.
    EXPECT_EQ(run.stderrText.rfind(r.message, 0), 0u) << run.stderrText;
  }
}

// A switch and an absolute path both begin with "/", so these rows pin down how the two are told
// apart. The path is expected back whole, which needs a temporary folder short enough for the 63
// characters a name can have.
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
    // The switch takes the mode number in decimal: /80 is 50h (5 * 16 + 0) and /24 is 18h (16 +
    // 8). The index is the place in the mode table, not the mode itself.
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
  // The loop above never leaves the editor, so it sees the chosen mode still set. This run leaves
  // with Alt-X, and its dump shows 25 rows instead of the 30 of mode 50h.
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
  // A default-made directory iterator marks the end, so the distance is the number of entries in
  // the folder. A second file made under a wrongly converted name would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no file of a mangled name";
}

TEST(CommandLine, ANameLongerThanTheSystemTakesIsAskedForAgain) {
  const std::string name(PATH_MAX + 10, 'a');
  std::string dir = makeTempDir();
  // With no keys to answer it, the prompt is still on the screen when the dump is made, so its
  // message can be read from row 2.
  HeadlessRun asked = runHeadless("", {name}, dir);
  EXPECT_NE(asked.row(2).find("Неверное имя файла!"), std::string::npos) << asked.row(2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0) << "nothing created";

  // The same bad name, now answered: the typed name takes its place, "x" goes into the blank text,
  // and F2 writes it with a line end.
  HeadlessRun renamed = runHeadless("new.txt<Enter>x<F2>", {name}, dir);
  EXPECT_EQ(renamed.state()["fileName"].string, "new.txt");
  EXPECT_EQ(readFile(dir + "/new.txt"), "x\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Names code page 866 cannot hold, or 63 characters cannot: the file of that very name is opened
// and saved in place, shown by a name that stands for it, and nothing is made beside it.
TEST(CommandLine, LongAndOddNamesOpenAndSaveInPlace) {
  // Three folder names of 60 characters and two slashes make 182. The slash and the 14 characters
  // of COMMIT_EDITMSG bring it to 197 before the temporary folder is added. Each part alone is
  // short enough for common file systems.
  const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/" + std::string(60, 'f');
  const struct {
    const char* what;
    std::string folder;               // made under the test's folder
    std::string name;                 // the file's own name in it
    bool absolute;                    // given as an absolute path
    std::vector<std::string> before;  // parameters before the name
    // Only the end is compared, because the start of an absolute path depends on the temporary
    // folder.
    std::string shownEnd;             // how the shown name ends
    // The field is 14 columns wide: 13 for the name and a blank. "two◙lines.txt" has 13 characters
    // and fits. "COMMIT_EDITMSG" has 14, so "◄" stands before its last 12.
    std::string field;                // the status line's name field
    // The default holds for insert mode, where "x" goes before "abc". In replace mode it takes the
    // place of the "a", so the COMMIT_EDITMSG row gives its own text.
    std::string saved = "xabc\r\n";  // "x" typed at its start, then F2
  } cases[] = {
      // A name without lower-case letters is edited in replace mode.
      {"a path of over 200 characters", deep, "COMMIT_EDITMSG", true, {}, "f/COMMIT_EDITMSG", "◄MMIT_EDITMSG ",
       "xbc\r\n"},
      {"a letter code page 866 lacks", "", "\u00fcber.txt", false, {}, "?ber.txt", "?ber.txt      "},
      {"a newline", "", "two\nlines.txt", false, {}, "two\nlines.txt", "two◙lines.txt "},
      {"bytes that are no UTF-8", "", "bad\xff\xfe.txt", false, {}, "bad??.txt", "bad??.txt     "},
      {"a name starting with - after --", "", "-dash.txt", false, {"--"}, "-dash.txt", "-dash.txt     "},
      {"a backslash, a folder to DOS", "", "back\\slash.txt", false, {}, "back\\slash.txt", "◄ck\\slash.txt "},
  };
  for (const auto& c : cases) {
    // A new folder for each row keeps the later count of entries at 1 unless the run itself adds a
    // file.
    const std::string dir = makeTempDir();
    const std::string folder = c.folder.empty() ? dir : dir + "/" + c.folder;
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + c.name;
    writeFile(path, "abc\r\n");
    std::vector<std::string> args = c.before;
    args.push_back(c.absolute ? path : c.name);
    // A relative name is given from inside its own folder, so the parameter is exactly the odd
    // name, with no path before it.
    HeadlessRun run = runHeadless("x<F2>", args, c.absolute ? dir : folder);
    EXPECT_EQ(run.exitCode, 124) << c.what;
    EXPECT_EQ(readFile(path), c.saved) << c.what << ": saved in place";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << c.what << ": nothing beside it";
    EXPECT_EQ(run.state()["modified"].asInt(), 0) << c.what;
    const std::string shown = run.state()["fileName"].string;
    EXPECT_TRUE(shown.ends_with(c.shownEnd)) << c.what << ": " << shown;
    // The length is counted in bytes, not columns: "◄" and "◙" take three bytes each in UTF-8. The
    // cut still falls in the right place because the expected field is in the same encoding as the
    // row.
    EXPECT_EQ(run.row(1).substr(0, c.field.size()), c.field) << c.what << ": " << run.row(1);
  }
}

// In a folder far deeper than 63 characters, names typed at the prompts reach their files too: a
// text taken in (Shift-F1), a nested text (Alt-F4) saved and left.
TEST(CommandLine, NamesAtThePromptsWorkInADeepFolder) {
  const std::string deep = makeTempDir() + "/" + std::string(90, 'g') + "/" + std::string(90, 'h');
  std::filesystem::create_directories(deep);
  writeFile(deep + "/main.txt", "main\r\n");
  writeFile(deep + "/take.txt", "taken\r\n");
  // The keys take in take.txt, open nested.txt inside the text, type "n", save it and leave it
  // with Esc. The "x" and the last F2 then go to main.txt.
  HeadlessRun run = runHeadless("<S-F1>take.txt<Enter><A-F4>nested.txt<Enter>n<F2><Esc>x<F2>",
                                {deep + "/main.txt"}, deep);
  EXPECT_EQ(run.exitCode, 124);
  EXPECT_EQ(readFile(deep + "/nested.txt"), "n\r\n");
  EXPECT_EQ(run.state()["depth"].asInt(), 0);
  const std::string main = readFile(deep + "/main.txt");
  EXPECT_NE(main.find("taken"), std::string::npos) << main;
  EXPECT_NE(main.find("main"), std::string::npos) << main;
  // Neither "taken" nor "main" has an "x", so the one found is the typed one. Position 0 shows
  // that the cursor was still at the start of the text after the insertion and the return from the
  // nested text.
  EXPECT_EQ(main.find('x'), 0u) << main;
}

// The help text is opened by its whole path, which fills the name field: its end is shown, and a
// blank stands before "строка=".
TEST(CommandLine, TheHelpTextsNameFieldShowsItsEndAndABlank) {
  HeadlessRun run = runHeadless("<F1>", {}, makeTempDir());
  ASSERT_EQ(run.state()["depth"].asInt(), 1) << run.row(2);
  EXPECT_TRUE(run.state()["fileName"].string.ends_with("/zolten.hlp")) << run.state()["fileName"].string;
  // After "◄" come the last 12 characters of the path: "zolten.hlp", the slash, and one letter of
  // the folder. The folder that holds the help text must therefore have a name ending in "a". The
  // literal stands twice, and both copies must change together.
  EXPECT_EQ(run.row(1).substr(0, std::string("◄a/zolten.hlp строка=").size()), "◄a/zolten.hlp строка=") << run.row(1);
}

TEST(CommandLine, PlusLineAndColumnOpenTheTextThere) {
  std::string dir = makeTempDir();
  std::string text;
  for (int i = 1; i <= 60; i++) text += "line " + std::to_string(i) + "\r\n";
  writeFile(dir + "/t.txt", text);
  const struct {
    std::vector<std::string> args;
    // The expected cursor line and column, and the first line on the screen. A column may lie past
    // the end of the line: +1:9 puts the cursor on column 9 of an empty text.
    int line, col, top;
  } cases[] = {
      {{"+30", "t.txt"}, 30, 1, 30},        // at the top of the text area, as less asks with v
      {{"+30:4", "t.txt"}, 30, 4, 30},
      {{"+999", "t.txt"}, 60, 1, 60},       // beyond the text: its last line
      {{"+0", "t.txt"}, 1, 1, 1},
      {{"t.txt", "+30"}, 1, 1, 1},          // a place after the last text is no place of it
      {{"+7:3", "/J", "t.txt"}, 7, 3, 7},   // switches between the place and its text
      {{"+1:9"}, 1, 9, 1},                  // no text: the unnamed one's column
  };
  for (const auto& c : cases) {
    HeadlessRun run = runHeadless("", c.args, dir);
    ASSERT_FALSE(run.dump.isNull()) << c.args[0];
    EXPECT_EQ(run.state()["curLine"].asInt(), c.line) << c.args[0];
    EXPECT_EQ(run.state()["curCol"].asInt(), c.col) << c.args[0];
    EXPECT_EQ(run.state()["topLine"].asInt(), c.top) << c.args[0];
  }
}

TEST(CommandLine, SeveralTextsAreEditedOneAfterAnotherWithTheWorstExitCode) {
  std::string dir = makeTempDir();
  const struct {
    const char* what;
    // One script serves both texts in turn. In "x<Esc>1y<Esc>0" the first text is saved on leaving
    // (1) and the second is discarded (3), and 3 is expected for the whole run.
    std::string keys;
    std::vector<std::string> options;
    int exitCode;
    std::string a, b;  // on disk after the run
  } cases[] = {
      {"saved, then unchanged", "x<Esc>1<Esc>", {}, 2, "xa\r\n", "b\r\n"},
      {"saved, then discarded", "x<Esc>1y<Esc>0", {}, 3, "xa\r\n", "b\r\n"},
      {"both saved with F2", "x<F2><Esc>y<F2><Esc>", {}, 0, "xa\r\n", "yb\r\n"},
      {"plain: saved, then discarded", "x<Esc>1y<Esc>0", {"--plain-exit"}, 0, "xa\r\n", "b\r\n"},
  };
  for (const auto& c : cases) {
    // The rows share one folder and earlier ones save into it, so both files are put back before
    // each run.
    writeFile(dir + "/a.txt", "a\r\n");
    writeFile(dir + "/b.txt", "b\r\n");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"a.txt", "b.txt"});
    HeadlessRun run = runHeadless(c.keys, args, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(readFile(dir + "/a.txt"), c.a) << c.what;
    EXPECT_EQ(readFile(dir + "/b.txt"), c.b) << c.what;
    EXPECT_EQ(run.state()["fileName"].string, "b.txt") << c.what << ": the last text was the second";
  }
}

TEST(CommandLine, PlainExitCodesAreZeroWheneverTheEditorEndedNormally) {
  std::string dir = makeTempDir();
  const struct {
    const char* what;
    std::string keys;
    // The code expected without plain mode: 0 saved with F2, 1 saved on leaving, 2 never changed,
    // 3 discarded.
    int detailed;
  } cases[] = {
      {"saved with F2", "x<F2><Esc>", 0},
      {"saved on leaving", "x<Esc>1", 1},
      {"never changed", "<Esc>", 2},
      {"changes discarded", "x<Esc>0", 3},
  };
  for (const auto& c : cases) {
    // One string stands for each way of asking: nothing, the option, or a setting in the
    // environment. The last setting, with the value 0, must act as if the variable were not there.
    for (const char* mode : {"", "--plain-exit", "ZOLTEN_PLAIN_EXIT=1", "ZOLTEN_PLAIN_EXIT=0"}) {
      writeFile(dir + "/t.txt", "t\r\n");
      const bool option = std::string(mode) == "--plain-exit";
      const bool variable = std::string(mode).starts_with("ZOLTEN");
      std::vector<std::string> args = {"t.txt"};
      if (option) args.insert(args.begin(), mode);
      HeadlessRun run = runHeadless(c.keys, args, dir, variable ? std::vector<std::string>{mode} : std::vector<std::string>{});
      // Plain mode turns all four detailed codes into 0. In the other two modes the row's own code
      // must come through unchanged.
      const bool plain = option || std::string(mode) == "ZOLTEN_PLAIN_EXIT=1";
      EXPECT_EQ(run.exitCode, plain ? 0 : c.detailed) << c.what << " " << mode;
    }
  }
  // A text that cannot even be set up is no normal end.
  std::string big;
  // Twenty thousand lines of 6 bytes make 120,000 bytes, far more than the 16 K heap given below
  // can hold.
  for (int i = 0; i < 20000; i++) big += "line\r\n";
  writeFile(dir + "/big.txt", big);
  EXPECT_EQ(runHeadless("<Esc>", {"--heap", "16", "big.txt"}, dir).exitCode, 2) << "never changed";
  // With detailed codes this failure gives 2, the same as an unchanged text. In plain mode it must
  // not be 0, or a calling program would take it for a normal end.
  EXPECT_EQ(runHeadless("<Esc>", {"--plain-exit", "--heap", "16", "big.txt"}, dir).exitCode, 1);
}

TEST(CommandLine, SwitchesAfterPrinterStringAreActedOnToo) {
  std::string dir = makeTempDir();
  HeadlessRun run = runHeadless("", {"/Pabc", "/J", "f.txt"}, dir);
  // The string runs on over the next parameter, joined by a blank, and stops before the file name.
  // The /J inside it still works as a switch, so halfScreenScroll is 0 as well.
  EXPECT_EQ(run.state()["printerSetupString"].string, "abc /J");
  EXPECT_EQ(run.state()["halfScreenScroll"].asInt(), 0);
  EXPECT_EQ(run.state()["fileName"].string, "f.txt");
}

// The test framework makes a new object for each test, so each has its own folder and a fresh
// text. The folder must be declared before the file, because members are set up in that order and
// the path is built from it.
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
    // Two of the rows save "xhello", so the text is put back before each run.
    writeFile(file, "hello\r\n");
    HeadlessRun run = runHeadless(c.keys, {file});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(readFile(file), c.onDisk) << c.what;
    // When the script ran out the editor was still open, so the change must be in memory and
    // marked as modified, while the file on disk stays as it was.
    if (c.exitCode == 124) {
      EXPECT_EQ(run.state()["modified"].asInt(), 1) << c.what;
      EXPECT_EQ(run.lines()[0], "xhello") << c.what;
    }
  }
}

// Both rows answer 1 (save) to the question on leaving, and then the save fails or is given up.
// The script ends there, so 124 proves that the editor went on, with the change still marked as
// unsaved.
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
    // A save on leaving that worked would give 1, so the 2 here shows that the failed one was not
    // counted as done.
    EXPECT_EQ(run.state()["exitStatus"].asInt(), 2) << c.what;
  }
}

TEST_F(Leaving, AutosaveSavesAModifiedTextAfterItsInterval) {
  // /D1: 1080 ticks of 55 ms = 59.4 s.
  HeadlessRun early = runHeadless("x<wait:59000>", {"/D1", file});
  // The file is checked before the second run starts, because both runs use it. It must still hold
  // the old text, so the second run begins from the same state.
  EXPECT_EQ(readFile(file), "hello\r\n");
  EXPECT_EQ(early.state()["modified"].asInt(), 1);
  // The two waits lie on either side of the 59.4 s limit: 59,000 ms is about 1072 ticks, just
  // short of it, and 60,000 ms is about 1090, just past it.
  HeadlessRun run = runHeadless("x<wait:60000>", {"/D1", file});
  EXPECT_EQ(readFile(file), "xhello\r\n");
  EXPECT_EQ(run.state()["modified"].asInt(), 0);
}

TEST(MainLoop, TheCursorLeavingTheScreenScrollsSideways) {
  // A line of 100 characters: End puts the cursor on column 101 of the 80-column screen.
  struct Case {
    std::vector<std::string> switches;
    std::string keys;
    // The screen column is the text column less the scroll: 101 - 40 = 61 with the half-screen
    // jump, and 101 - 21 = 80 with /J, which scrolls just far enough to show the cursor.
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
    // The cursor's place on the screen is read from the dump itself, while the scroll comes from
    // the editor's state. Checking both catches a scroll that the drawn cursor did not follow.
    EXPECT_EQ(run.dump["cursor"]["col"].asInt(), c.cursorCol) << c.keys;
  }
}

}  // namespace
