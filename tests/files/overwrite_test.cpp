// Writing over the text's own file only with the user's word when another program changed the
// file since it was loaded, and the recovery files: new files of their own, never over another
// file, each text read through its own line table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "app/recovery.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "files/commands.h"
#include "files/load.h"
#include "files/recovery_file.h"
#include "files/write.h"
#include "platform/scancodes.h"
#include "support/files_fixture.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

namespace fs = std::filesystem;
constexpr uint8_t ESC = 0x1B, ESC_SCAN = pc::scan::ESC, ENTER = 0x0D, ENTER_SCAN = pc::scan::ENTER;
const std::string ORIGINAL = "first\r\nsecond\r\n";

void setModifiedTime(const std::string& p, timespec when) {
  timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

class Overwrite : public FilesTest {
 protected:
  std::string file = path("t.txt");

  void loadFile() {
    writeFile(file, ORIGINAL);
    ed.file.name.assign(file);
    loadTextFile();
    ASSERT_EQ(ed.failFlag, FAIL_NONE);
    storeLine(LineStr("typed"), 1);
    ed.modified = 1;
  }
};

TEST_F(Overwrite, AFileChangedOnDiskIsWrittenOverOnlyWithTheWordOne) {
  struct Case {
    const char* what;
    void (*change)(const std::string& file);
    std::string onDisk;  // after the other program
  } cases[] = {
      {"rewritten, another size", [](const std::string& f) { writeFile(f, "other\r\n"); }, "other\r\n"},
      {"touched only", [](const std::string& f) { setModifiedTime(f, {1000000000, 0}); }, ORIGINAL},
      {"replaced by another file of the same size and time",
       [](const std::string& f) {
         struct stat st;
         stat(f.c_str(), &st);
         writeFile(f + ".new", "FIRST\r\nSECOND\r\n");
         setModifiedTime(f + ".new", st.st_mtim);
         std::rename((f + ".new").c_str(), f.c_str());
       },
       "FIRST\r\nSECOND\r\n"},
      {"deleted", [](const std::string& f) { std::remove(f.c_str()); }, ""},
  };
  for (const Case& c : cases) {
    for (uint8_t answer : {ESC, ENTER, uint8_t('0'), uint8_t('1')}) {
      ed.lineCount = 0;
      resetFileState();
      loadFile();
      c.change(file);
      fe.key(answer, answer == ESC ? ESC_SCAN : answer == ENTER ? ENTER_SCAN : 0x02);
      saveFile();
      EXPECT_TRUE(fe.queue.empty()) << c.what << ": the question took the key";
      if (answer == '1') {
        EXPECT_EQ(ed.failFlag, FAIL_NONE) << c.what;
        EXPECT_EQ(readFile(file), "typed\r\nsecond\r\n") << c.what;
        EXPECT_EQ(ed.modified, 0) << c.what;
        // Saved: the next save compares with what it wrote, and asks nothing.
        saveFile();
        EXPECT_EQ(ed.failFlag, FAIL_NONE) << c.what;
      } else {
        EXPECT_EQ(ed.failFlag, FAIL_REFUSED) << c.what << " answer " << int(answer);
        EXPECT_EQ(fs::exists(file), !c.onDisk.empty()) << c.what;
        if (!c.onDisk.empty()) {
          EXPECT_EQ(readFile(file), c.onDisk) << c.what;
        }
        EXPECT_EQ(ed.modified, 1) << c.what;
      }
      std::remove(file.c_str());
    }
  }
}

TEST_F(Overwrite, AnUnchangedFileIsSavedWithoutAQuestion) {
  loadFile();
  saveFile();  // a question would wait for a key the test never gives
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(readFile(file), "typed\r\nsecond\r\n");
}

TEST_F(Overwrite, AutosaveOfAChangedFileWritesTheRecoveryFileInstead) {
  loadFile();
  writeFile(file, "other\r\n");
  ed.run.autosaveDue = 1;
  SaveFile();
  EXPECT_EQ(readFile(file), "other\r\n");
  EXPECT_EQ(readFile(file + ".save"), "typed\r\nsecond\r\n");
  EXPECT_EQ(ed.modified, 1);
  EXPECT_EQ(ed.run.exitStatus, 2) << "not saved";
  EXPECT_EQ(messageRow().find(cp("Текст записан в файл восстановления ")), 0u) << messageRow();
  // The next autosave replaces its own recovery file rather than adding another.
  storeLine(LineStr("again"), 1);
  ed.run.autosaveDue = 1;
  SaveFile();
  EXPECT_EQ(readFile(file + ".save"), "again\r\nsecond\r\n");
  EXPECT_FALSE(fs::exists(file + ".save.1"));
  // F2 pressed by the user asks.
  fe.key(ESC, ESC_SCAN);
  SaveFile();
  EXPECT_EQ(readFile(file), "other\r\n");
}

class RecoveryFiles : public FilesTest {
 protected:
  std::string file = path("t.txt");
  void modifiedText(std::initializer_list<std::string> text) {
    for (const auto& l : text)
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), ed.lineWidth));
    ed.file.name.assign(file);
    ed.modified = 1;
  }
};

// A name that is taken, by a file or a link planted there, is never written through: the
// recovery file takes the next free number.
TEST_F(RecoveryFiles, ATakenNameGetsTheNextNumber) {
  writeFile(path("victim"), "victim");
  fs::create_symlink(path("victim"), file + ".save");
  writeFile(file + ".save.1", "an older recovery");
  modifiedText({"text"});
  prepareRecoveryFile(ed);
  EXPECT_TRUE(emergencySave());
  EXPECT_EQ(readFile(path("victim")), "victim");
  EXPECT_TRUE(fs::is_symlink(file + ".save"));
  EXPECT_EQ(readFile(file + ".save.1"), "an older recovery");
  EXPECT_EQ(readFile(file + ".save.2"), "text\r\n");
  // A second recovery of the same text in the same run replaces its own file.
  storeLine(LineStr("later"), 1);
  EXPECT_TRUE(emergencySave());
  EXPECT_EQ(readFile(file + ".save.2"), "later\r\n");
  EXPECT_FALSE(fs::exists(file + ".save.3"));
}

// A suspended text is written from its own line table, not the current text's; the line's own
// colour codes stay, as saving writes them.
TEST_F(RecoveryFiles, EachTextIsReadThroughItsOwnLineTable) {
  modifiedText({"outer one  ", "red\x04\x09"});
  prepareRecoveryFile(ed);
  const EditorState outer = ed;
  // A nested text: a table of its own on the heap, its own lines.
  ed.depth = 1;
  ed.table.maxLines = NESTED_LINE_LIMIT;
  ed.table.lineTableInEms = 0;
  allocateLineTable();
  ASSERT_EQ(ed.failFlag, FAIL_NONE);
  ed.lineCount = 0;
  file = path("inner.txt");
  modifiedText({"inner"});
  prepareRecoveryFile(ed);
  ASSERT_NE(writeRecoveryFile(outer), nullptr);
  ASSERT_NE(writeRecoveryFile(ed), nullptr);
  EXPECT_EQ(readFile(path("t.txt.save")), "outer one\r\nred\x04\x09\r\n");
  EXPECT_EQ(readFile(path("inner.txt.save")), "inner\r\n");
}

}  // namespace
