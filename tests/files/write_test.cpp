// Writing the text: the treatment of colour codes per output mode, files written byte for byte,
// the "{" and "}" copies, the save commands, and targets that refuse to be written.
#include "core/linestore.h"
#include "files/write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "app/run.h"
#include "commands/exit.h"
#include "files/commands.h"
#include "files/load.h"
#include "platform/machine.h"
#include "platform/scancodes.h"
#include "support/files_fixture.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

// A key press is queued as a character and a scan code together, so both halves of Enter and Esc
// are named here.
constexpr uint8_t ENTER = 0x0D, ENTER_SCAN = pc::scan::ENTER, ESC = 0x1B, ESC_SCAN = pc::scan::ESC;

// Base for the tests that save a text. The state under test is the shared ed, filled by setText()
// and name(). Prompts are answered through fe: the keys must be queued before the call, because a
// save reads them before it returns.
class FilesWrite : public FilesTest {
 protected:
  // A text of these lines, padded to the line width as loaded lines are.
  void setText(std::initializer_list<std::string> text) {
    // Lines are added after those already in the store, so a test that calls this once per case
    // runs resetFileState() first.
    for (const auto& l : text)
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), ed.lineWidth));
    // Both flags below start as 1, so a save that clears them can be told from one that left the
    // text unsaved.
    ed.curLine = 1;
    ed.modified = 1;
    ed.history.lineSaved = 1;
  }
  // Places the file in the test's own folder. Tests that need a device or a name on another drive
  // assign ed.file.name directly.
  void name(const std::string& fileName) { ed.file.name.assign(path(fileName)); }
  const std::string writeError = cp("Ошибка записи или файл - только для чтения!");
};

TEST_F(FilesWrite, OutputModesTreatColourCodes) {
  // One line holding code 5 between a and b shows the modes apart: kept as it is in OUT_FILE, a
  // blank in OUT_FILE_BLANKS, "a#5b" in the modes that spell codes out in decimal. The literals
  // are split after \x05 because a hex escape takes in every hex digit that follows: "\x05b" would
  // be a single character.
  struct Case {
    // The line with a zero byte is built with its length, 3, since a string made from the bare
    // literal would end at the zero.
    std::string line;
    uint8_t mode;
    // Two results depend on the order of steps. "\x05  " gives one blank, so trailing blanks go
    // before the code is turned into a blank. 254 x's and code 10 would make 254 + 3 = 257
    // characters; the cut at 255 leaves only the "#". In OUT_PRINTER_CLEAN a run of codes gives
    // one blank between words, and none at the ends or beside a blank.
    std::string out;
  } cases[] = {
      {"abc   ", OUT_FILE, "abc"},
      {"    ", OUT_FILE, ""},
      {"ab \x05", OUT_FILE, "ab \x05"},  // a colour code is no blank
      {"a\x05" "b  ", OUT_FILE, "a\x05" "b"},
      {"a\x05" "b", OUT_PRINTER, "a\x05" "b"},
      {"a\x05" "b", OUT_FILE_BLANKS, "a b"},
      {"\x05  ", OUT_PRINTER_BLANKS, " "},
      {std::string("\0x\x1F", 3), OUT_FILE_CODES, "#0x#31"},
      {std::string("\0x\x1F", 3), OUT_PRINTER_CODES, "#0x#31"},
      {"a\x0E" "b\x01", OUT_FILE_CODES_ALT, "a#14b#1"},
      {std::string(254, 'x') + "\x0A", OUT_FILE_CODES, std::string(254, 'x') + "#"},  // cut at 255
      {"A\x05" "B", OUT_PRINTER_CLEAN, "A B"},
      {"A\x05\x06" "B", OUT_PRINTER_CLEAN, "A B"},
      {"\x05" "AB\x06", OUT_PRINTER_CLEAN, "AB"},
      {"A \x05" "B", OUT_PRINTER_CLEAN, "A B"},
      {"A\x05 B", OUT_PRINTER_CLEAN, "A B"},
  };
  // The mode is printed as an int because a uint8_t would go to the stream as a character.
  for (const auto& c : cases)
    EXPECT_EQ(outputLine(LineStr(c.line), c.mode).str(), c.out) << int(c.mode) << " " << c.line;
}

TEST_F(FilesWrite, CodePage1251IsWrittenBack) {
  // With the flag set, letters leave in code page 1251: Ё as A8, ж as E6. That page has no box
  // drawing, so ┼ becomes "-" and │ becomes "|".
  ed.file.convertTo1251 = 1;
  EXPECT_EQ(outputLine(LineStr(cp("Ёж ┼│")), OUT_FILE).str(), "\xA8\xE6 -|");
  // я is the highest byte, FF, after conversion and must stay a letter; only the code 5 is spelled
  // out.
  EXPECT_EQ(outputLine(LineStr(cp("я\x05")), OUT_FILE_CODES).str(), "\xFF#5");
}

TEST_F(FilesWrite, SaveWritesEveryLineWithoutTrailingBlanks) {
  struct Case {
    std::vector<std::string> text;
    uint8_t lf;
    // Every line gets a line end, also an empty or blank one and the last: the four lines of the
    // second case give four CR LF pairs, and a text of one empty line gives one.
    std::string bytes;
  } cases[] = {
      {{""}, 0, "\r\n"},
      {{"one   ", "", "   ", "two\x05"}, 0, "one\r\n\r\n\r\ntwo\x05\r\n"},
      {{"one", "", ""}, 0, "one\r\n\r\n\r\n"},
      {{"one  ", "two"}, 1, "one\ntwo\n"},
  };
  int k = 0;
  for (const auto& c : cases) {
    // Without the reset the lines of the case before would be saved in front of this one's.
    resetFileState();
    for (const auto& l : c.text)
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), ed.lineWidth));
    ed.modified = ed.history.lineSaved = 1;
    ed.file.lfLineEnds = c.lf;
    // A new name for each case, so a file left by an earlier one cannot satisfy the check.
    name("t" + std::to_string(k++) + ".txt");
    saveFile();
    EXPECT_EQ(ed.failFlag, FAIL_NONE);
    EXPECT_EQ(readFile(ed.file.name.str()), c.bytes);
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(ed.history.lineSaved, 0);
  }
}

TEST_F(FilesWrite, LoadedFilesAreWrittenBackUnchanged) {
  const std::string cases[] = {
      "one\r\ntwo\r\n",
      "one\ntwo\n\n",
      std::string("bin\0ary\r\n\0\r\n", 12),
      // Code page 1251 letters.
      "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xA8\xEB\xEA\xE0 \xB8\xE6\r\n\xC5\xF9\xB8 \xF0\xE0\xE7\r\n",
  };
  int k = 0;
  for (const auto& bytes : cases) {
    resetFileState();
    // Cleared before each load, so a 1 found afterwards was set by loading this very file.
    ed.file.convertTo1251 = 0;
    name("r" + std::to_string(k++) + ".txt");
    writeFile(ed.file.name.str(), bytes);
    loadTextFile();
    ASSERT_EQ(ed.failFlag, FAIL_NONE);
    ed.modified = 1;
    saveFile();
    EXPECT_EQ(ed.failFlag, FAIL_NONE);
    EXPECT_EQ(readFile(ed.file.name.str()), bytes);
  }
  // Holds for the last case only, the text in code page 1251; a case added after it would change
  // what is checked here.
  EXPECT_EQ(ed.file.convertTo1251, 1);
}

TEST_F(FilesWrite, BracesInTheNameGiveCopies) {
  setText({"a\x05" "b  ", "plain"});
  // Each copy's name has lost one brace. The copy without "{" has blanks for the codes, the one
  // without "}" has them as numbers, and the file under the full name keeps the bytes.
  name("R{}.TXT");
  saveFile();
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(readFile(path("R{}.TXT")), "a\x05" "b\r\nplain\r\n");
  EXPECT_EQ(readFile(path("R}.TXT")), "a b\r\nplain\r\n");
  EXPECT_EQ(readFile(path("R{.TXT")), "a#5b\r\nplain\r\n");
}

TEST_F(FilesWrite, UnnamedTextAsksForAName) {
  setText({"text"});
  fe.type(path("named.txt"));
  fe.key(ENTER, ENTER_SCAN);
  saveFile();
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(ed.file.name.str(), path("named.txt"));
  EXPECT_EQ(readFile(path("named.txt")), "text\r\n");
  EXPECT_TRUE(fe.saw(cp("Введите имя файла или Esc:")));
}

TEST_F(FilesWrite, EscOnTheNamePromptSavesNothing) {
  setText({"text"});
  fe.key(ESC, ESC_SCAN);
  saveFile();
  EXPECT_NE(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(ed.modified, 1);
  EXPECT_EQ(ed.file.name.str(), "");
}

// Targets that refuse to be written, even for root: the text stays modified and the failure is
// reported; where the user can give another name, Esc ends the save.
TEST_F(FilesWrite, TargetsThatRefuse) {
  mkdir(path("folder").c_str(), 0755);
  struct Case {
    const char* what;
    std::string fileName;
    // /dev/full can be opened but has no room for any byte, and that failure ends the save without
    // a prompt. The other targets lead back to the name prompt.
    bool asksAgain;
  } cases[] = {
      {"a full device", "/dev/full", false},
      {"a file under /proc", "/proc/version", true},
      {"a directory", path("folder"), true},
      {"a missing folder", path("nowhere/t.txt"), true},
  };
  for (const auto& c : cases) {
    resetFileState();
    setText({"text"});
    // Messages pile up over the cases; cleared, the check for the write error speaks of this case
    // alone.
    fe.messages.clear();
    ed.file.name.assign(c.fileName);
    // Queued only where a prompt is due. An Esc nobody reads stays in the queue and fails the last
    // check; a prompt without a key ends in MachineHalt, caught below so that the remaining cases
    // still run.
    if (c.asksAgain) fe.key(ESC, ESC_SCAN);
    try {
      saveFile();
    } catch (const pc::MachineHalt&) {
      ADD_FAILURE() << c.what << ": waited for a key that was not expected";
      continue;
    }
    EXPECT_NE(ed.failFlag, FAIL_NONE) << c.what;
    EXPECT_EQ(ed.modified, 1) << c.what;
    EXPECT_TRUE(fe.saw(writeError)) << c.what;
    EXPECT_TRUE(fe.queue.empty()) << c.what << ": the name prompt took the Esc";
  }
}

TEST_F(FilesWrite, RefusedNameCanBeCorrected) {
  setText({"text"});
  ed.file.name.assign(path("nowhere/t.txt"));
  fe.type(path("t.txt"));
  fe.key(ENTER, ENTER_SCAN);
  saveFile();
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(ed.file.name.str(), path("t.txt"));
  EXPECT_EQ(readFile(path("t.txt")), "text\r\n");
}

// The disk fills up half-way: the old file must survive whole.
TEST_F(FilesWrite, FailedSaveLeavesTheOldFile) {
  const std::string old = "old text\r\n";
  writeFile(path("t.txt"), old);
  // Not the mode a new file usually gets, so a save that replaced the file without carrying its
  // bits over would show.
  chmod(path("t.txt").c_str(), 0640);
  // 400 lines of 200 characters and CR LF make 80,800 bytes, far beyond the 16,384 allowed below.
  std::vector<std::string> text(400, std::string(200, 'x'));
  for (const auto& l : text)
    ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), 0));
  ed.modified = 1;
  name("t.txt");

  // Files may not grow beyond 16 KB for the length of the save.
  struct rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that the save can report.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered, so it can be raised again without privileges.
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  saveFile();
  // The limit and the signal hold for the whole process, so both are put back before any check can
  // leave the test.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);

  EXPECT_NE(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(ed.modified, 1);
  EXPECT_TRUE(fe.saw(writeError));
  EXPECT_EQ(readFile(path("t.txt")), old);
  struct stat st;
  ASSERT_EQ(stat(path("t.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // ls -A also lists names that begin with a dot, so a hidden temporary file would be found too.
  EXPECT_EQ(std::system(("test -z \"$(ls -A " + dir + " | grep -v '^t.txt$')\"").c_str()), 0)
      << "no half-written file is left beside it";

  // With room again, the same save succeeds and keeps the permission bits.
  saveFile();
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  // 202 is the line of 200 characters with its CR LF.
  EXPECT_EQ(readFile(path("t.txt")).size(), 400u * 202u);
  ASSERT_EQ(stat(path("t.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FilesWrite, FullTmpfsLeavesTheOldFile) {
  std::string mnt = path("mnt");
  mkdir(mnt.c_str(), 0755);
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string old = "old text\r\n";
  writeFile(mnt + "/t.txt", old);
  // 600 lines of 202 bytes are 121,200, against the 65,536 the mount can hold: here the file
  // system itself runs out of room.
  std::vector<std::string> text(600, std::string(200, 'y'));
  for (const auto& l : text)
    ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), 0));
  ed.modified = 1;
  ed.file.name.assign(mnt + "/t.txt");
  saveFile();
  EXPECT_NE(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(ed.modified, 1);
  EXPECT_EQ(readFile(mnt + "/t.txt"), old);
  // The checks after the save are EXPECT, so a failed one still gets here and the mount does not
  // outlive the test.
  umount(mnt.c_str());
}

TEST_F(FilesWrite, SaveFileCommandSetsTheExitStatusOnlyWhenSaved) {
  setText({"text"});
  // Both values are set so that a change shows: a failed save leaves the status at 2 but still
  // clears the tick count, and only the good save below brings the status to 0.
  ed.run.exitStatus = 2;
  ed.run.tickCount = 500;
  ed.file.name.assign("/dev/full");
  SaveFile();
  EXPECT_EQ(ed.run.exitStatus, 2);
  EXPECT_EQ(ed.run.tickCount, 0);
  name("t.txt");
  SaveFile();
  EXPECT_EQ(ed.run.exitStatus, 0);
  EXPECT_EQ(ed.modified, 0);
  EXPECT_EQ(ed.nextStage, TEXT_STAGE);
}

TEST_F(FilesWrite, SaveBlockWithoutABlock) {
  setText({"a", "b"});
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 1;  // a rectangle alone does not count
  SaveBlock();
  EXPECT_EQ(ed.failFlag, FAIL_REFUSED);
  EXPECT_TRUE(fe.saw(cp("Нет помеченного блока!")));
  EXPECT_EQ(fe.bells, 0);
}

TEST_F(FilesWrite, SaveBlockAppendsToAnExistingFile) {
  setText({"one", "two\x05", "three", "four"});
  // Lines count from 1 and both ends belong to the block, so 2 to 3 are "two" and "three".
  ed.blocks.lineFirst = 2;
  ed.blocks.lineLast = 3;
  ed.file.blockFileName.assign(path("block.txt"));
  fe.key(ENTER, ENTER_SCAN);
  SaveBlock();
  EXPECT_EQ(readFile(path("block.txt")), "two\x05\r\nthree\r\n");
  // Each call asks for the name again; Enter takes the one standing in blockFileName. The file now
  // exists, so the same block lands behind the first copy.
  fe.key(ENTER, ENTER_SCAN);
  SaveBlock();
  EXPECT_EQ(readFile(path("block.txt")), "two\x05\r\nthree\r\ntwo\x05\r\nthree\r\n");
  EXPECT_EQ(ed.modified, 1) << "saving a block leaves the text as it was";
}

TEST_F(FilesWrite, SaveBlockModeFromTheName) {
  setText({"a\x05" "b", "c"});
  ed.blocks.lineFirst = 1;
  ed.blocks.lineLast = 1;
  // Only lpt1 gets this string, ahead of the text and with the codes as bytes. prn, in either case
  // of letters, gets the codes as numbers and no setup string.
  ed.print.setupString.assign("\x1B" "E");
  struct Case {
    std::string name;
    std::string file;     // what the file holds, when a file is written
    std::string printed;  // what the printer got
  } cases[] = {
      {"prn", "", "a#5b\r\n"},
      {"PRN", "", "a#5b\r\n"},
      {"lpt1", "", "\x1B" "Ea\x05" "b\r\n"},
      {"blk{.txt", "a b\r\n", ""},
      {"blk}.txt", "a#5b\r\n", ""},
      {"blk.txt", "a\x05" "b\r\n", ""},
  };
  for (const auto& c : cases) {
    fe.printed.clear();
    // In these cases a dot marks a file, which goes into the test's folder. Printer names must
    // stay bare, as a path in front would make them files.
    bool isFile = c.name.find('.') != std::string::npos;
    ed.file.blockFileName.assign(isFile ? path(c.name) : c.name);
    fe.key(ENTER, ENTER_SCAN);
    SaveBlock();
    EXPECT_EQ(ed.failFlag, FAIL_NONE) << c.name;
    EXPECT_EQ(fe.printed, c.printed) << c.name;
    if (isFile) {
      EXPECT_EQ(readFile(path(c.name)), c.file) << c.name;
    }
  }
}

TEST_F(FilesWrite, PrinterNotReady) {
  setText({"a"});
  ed.blocks.lineFirst = ed.blocks.lineLast = 1;
  fe.printerOnline = false;
  ed.file.blockFileName.assign("PRN");
  fe.key(ENTER, ENTER_SCAN);
  fe.key(ESC, ESC_SCAN);  // the name is asked again
  SaveBlock();
  EXPECT_NE(ed.failFlag, FAIL_NONE);
  EXPECT_TRUE(fe.saw(cp("Принтер не готов!")));
  EXPECT_EQ(fe.printed, "");
}

// Drive B is a temporary folder, given to the editor through an environment variable. The variable
// holds for the whole process, so TearDown removes it for the tests that follow.
class FilesSaveToDrive : public FilesWrite {
 protected:
  std::string drive = makeTempDir();
  void SetUp() override { setenv("ZOLTEN_DRIVE_B", drive.c_str(), 1); }
  void TearDown() override { unsetenv("ZOLTEN_DRIVE_B"); }
};

TEST_F(FilesSaveToDrive, FoldersAreDroppedUntilTheCopyFits) {
  setText({"text  "});
  struct Case {
    std::string fileName;
    // A.TXT keeps its folder because TEXTS exists on the drive; OTHER does not, so B.TXT lands at
    // the top. A path with slashes is cut down in the same way.
    std::string folder;  // made on drive B first
    std::string written;
  } cases[] = {
      {"D:\\TEXTS\\A.TXT", "TEXTS", "TEXTS/A.TXT"},
      {"D:\\OTHER\\B.TXT", "", "B.TXT"},
      {"C.TXT", "", "C.TXT"},
      {"/home/me/d.txt", "", "d.txt"},
  };
  for (const auto& c : cases) {
    if (!c.folder.empty()) mkdir((drive + "/" + c.folder).c_str(), 0755);
    ed.file.name.assign(c.fileName);
    fe.key(0, 0x3B);  // F1: no character, asked again
    fe.key('b', 0x30);
    SaveToDrive();
    EXPECT_EQ(ed.failFlag, FAIL_NONE) << c.fileName;
    EXPECT_EQ(readFile(drive + "/" + c.written), "text\r\n") << c.fileName;
    // The copy does not count as a save: the text keeps its own name and stays modified.
    EXPECT_EQ(ed.file.name.str(), c.fileName);
    EXPECT_EQ(ed.modified, 1);
  }
}

TEST_F(FilesSaveToDrive, CyrillicEfIsDriveA) {
  std::string driveA = makeTempDir();
  setenv("ZOLTEN_DRIVE_A", driveA.c_str(), 1);
  setText({"x"});
  ed.file.name.assign("E.TXT");
  // 0x94 is Ф in code page 866 and 0x1E the scan code of the A key, where Ф sits on the Russian
  // layout.
  fe.key(0x94, 0x1E);  // Ф
  SaveToDrive();
  unsetenv("ZOLTEN_DRIVE_A");
  EXPECT_EQ(readFile(driveA + "/E.TXT"), "x\r\n");
}

TEST_F(FilesSaveToDrive, UnknownDriveOrNoName) {
  setText({"x"});
  ed.file.name.assign("D:\\TEXTS\\A.TXT");
  fe.key('q', 0x10);  // no such drive
  SaveToDrive();
  EXPECT_EQ(ed.failFlag, FAIL_REFUSED);
  EXPECT_TRUE(fe.saw(cp("Неверно указано устройство!")));

  // The message of the refused drive must go first, or the final check would find it.
  fe.messages.clear();
  ed.file.name.clear();
  fe.key('b', 0x30);
  SaveToDrive();
  EXPECT_EQ(fe.queue.size(), 1u) << "an unnamed text asks nothing";
  EXPECT_TRUE(fe.messages.empty());
}

TEST_F(FilesWrite, OpenTextFileModes) {
  // The steps below share this name and one channel, so each starts from what the step before left
  // in them.
  ShortStr<63> n;
  n.assign(path("missing.txt"));
  openTextFile(n, secondaryChannel, OPEN_READ);
  EXPECT_EQ(ed.failFlag, FAIL_REFUSED);
  EXPECT_TRUE(fe.saw(cp("Файл не найден.")));

  // Reading with the prompt asks again after a miss.
  fe.messages.clear();
  writeFile(path("there.txt"), "x\r\n");
  // The first Enter accepts the missing name; the typed one answers the second prompt.
  fe.key(ENTER, ENTER_SCAN);
  fe.type(path("there.txt"));
  fe.key(ENTER, ENTER_SCAN);
  openTextFile(n, secondaryChannel, OPEN_ASK_READ);
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(n.str(), path("there.txt"));
  TextLine line;
  EXPECT_TRUE(readTextLine(secondaryChannel, line));
  EXPECT_EQ(line.text.str(), "x");
  // Closed here because the later steps open the same channel again.
  closeChannel(secondaryChannel);

  // An empty name is refused at once when writing.
  n.clear();
  fe.key(ENTER, ENTER_SCAN);
  openTextFile(n, secondaryChannel, OPEN_ASK_WRITE);
  EXPECT_EQ(ed.failFlag, FAIL_REFUSED);

  // Asking only: the name is set, nothing is opened or created.
  fe.type(path("only.txt"));
  fe.key(ENTER, ENTER_SCAN);
  openTextFile(n, secondaryChannel, OPEN_ASK_ONLY);
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(n.str(), path("only.txt"));
  struct stat st;
  EXPECT_NE(stat(path("only.txt").c_str(), &st), 0);
  EXPECT_EQ(messageRow(), "");

  // Writing without a prompt; an empty range still creates the file.
  n.assign(path("empty.txt"));
  openTextFile(n, secondaryChannel, OPEN_WRITE);
  ASSERT_EQ(ed.failFlag, FAIL_NONE);
  writeLines(3, 2, secondaryChannel, OUT_FILE);
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(readFile(path("empty.txt")), "");
  EXPECT_EQ(secondaryChannel.use, TextChannel::Use::CLOSED);
}

}  // namespace
