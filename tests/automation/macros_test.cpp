// Macros end to end: KEYDEF.ZLT read at start (merge, stop at a bad line), binding with Ctrl and
// the right Shift, playing with Ctrl and the left Shift, the file written back, the question on
// leaving; and in process, the texts a nested text may and may not release.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/run.h"
#include "automation/macros.h"
#include "core/failure.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "support/data_folder.h"
#include "support/empty_store.h"
#include "support/fake_frontend.h"
#include "support/json.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

const std::string NOT_DEFINED = "Макрос не определен!";

struct MacroCase {
  const char* what;
  std::string keydef;  // KEYDEF.ZLT (UTF-8, stored in code page 866)
  std::string keys;
  std::string line;     // line 1 afterwards
  std::string message = "";  // a text row 2 shows at the end
};

TEST(Macros, FileLinesAreBoundAndPlayed) {
  const MacroCase cases[] = {
      {"a text with an inner blank on the A key", "30 begin end\r\n", "<C-S-a>", "begin end"},
      {"the right Shift binds, the left plays", "", "<RS-C-F3>word<Enter><C-S-F3>", "word"},
      {"the binding starts with the word at the cursor", "", "hello<RS-C-F3><Enter><Home><C-S-F3>", "hellohello"},
      {"F3 in the file is Ctrl-F3 with the Shifts", "61 three\r\n", "<C-S-F3>", "three"},
      {"Ctrl-Shift-F5 plays the macro of F5", "63 five\r\n", "<C-S-F5>", "five"},
      {"a later line of the same key replaces the text", "30 old\r\n30 new\r\n", "<C-S-a>", "new"},
      {"Caps Lock does not change the letters", "30 abc\r\n", "<caps:on><C-S-a>", "abc"},
      {"macros off: nothing typed at all", "30 abc\r\n", "<SL-->x<C-S-a><SL-+><C-S-a>", "xabc"},
      {"macros off: binding does nothing", "", "<SL-->x<RS-C-b>no<Enter><SL-+><C-S-b>", "xno", NOT_DEFINED},
      {"an unbound key", "", "<C-S-q>", "", NOT_DEFINED},
      {"reading stops at a line that is no number", "30 one\r\n31 two\r\nx three\r\n32 four\r\n",
       "<C-S-a> <C-S-s><C-S-d>", "one two", NOT_DEFINED},
      {"a line without a blank stops the reading", "30 one\r\n31\r\n32 four\r\n", "<C-S-a><C-S-d>", "one",
       NOT_DEFINED},
      {"a key code above 166 is passed over", "200 x\r\n30 y\r\n", "<C-S-a>", "y"},
      {"the number's low byte is the key code", "286 low\r\n", "<C-S-a>", "low"},
      {"a last line without its line end", "30 end", "<C-S-a>", "end"},
      {"Esc on the binding prompt binds nothing", "30 old\r\n", "<RS-C-a>new<Esc><C-S-a>", "old"},
  };
  for (const MacroCase& c : cases) {
    DataFolder folder;
    if (!c.keydef.empty()) folder.put("KEYDEF.ZLT", c.keydef);
    HeadlessRun run = folder.run(c.keys);
    ASSERT_FALSE(run.dump.isNull()) << c.what << ": " << run.stderrText;
    EXPECT_EQ(run.lines()[0], c.line) << c.what;
    if (!c.message.empty()) {
      EXPECT_NE(run.row(2).find(c.message), std::string::npos) << c.what << ": " << run.row(2);
    }
  }
}

TEST(Macros, TheFileIsWrittenInAscendingOrderWithoutCodeZero) {
  DataFolder folder;
  folder.put("KEYDEF.ZLT", "40 forty\r\n30 old\r\n0 zero\r\n");
  // A second binding of the A key replaces the first; F2 with Scroll Lock writes after the name
  // is confirmed.
  HeadlessRun run = folder.run("<RS-C-a>new<Enter><RS-C-a><C-k>newer<Enter><SL-F2><Enter>");
  ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
  EXPECT_EQ(folder.bytes("KEYDEF.ZLT"), "30 newer\r\n40 forty\r\n");
  EXPECT_EQ(run.state()["macrosModified"].asInt(), 0);
}

// A text with a line end in it (entered with Alt and the keypad) is not written: read back, it
// would end the reading and lose the macros after it.
TEST(Macros, ATextWithALineEndIsNotWritten) {
  DataFolder folder;
  folder.put("KEYDEF.ZLT", "30 first\r\n40 last\r\n");
  folder.run("<RS-C-s>a<alt:13>b<Enter><SL-F2><Enter>");
  EXPECT_EQ(folder.bytes("KEYDEF.ZLT"), "30 first\r\n40 last\r\n");
}

TEST(Macros, WritingWithNoMacroBoundCreatesAnEmptyFile) {
  DataFolder folder;
  folder.run("<SL-F2><Enter>");
  ASSERT_TRUE(folder.has("KEYDEF.ZLT"));
  EXPECT_EQ(folder.bytes("KEYDEF.ZLT"), "");
}

TEST(Macros, ATextOf255CharactersGoesThroughTheFileWhole) {
  DataFolder folder;
  const std::string text = std::string(254, 'x') + "y";
  folder.put("KEYDEF.ZLT", "31 " + text + "\r\n");
  folder.run("<SL-F2><Enter>");
  EXPECT_EQ(folder.bytes("KEYDEF.ZLT"), "31 " + text + "\r\n");
}

TEST(Macros, AnotherFileIsMergedOnReload) {
  DataFolder folder;
  folder.put("KEYDEF.ZLT", "30 kept\r\n31 replaced\r\n");
  folder.put("more.zlt", "31 merged\r\n");
  HeadlessRun run = folder.run("<SL-F1>more.zlt<Enter><C-S-a> <C-S-s>");
  ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
  EXPECT_EQ(run.lines()[0], "kept merged");
}

// Leaving the editor offers to write changed macros: "1" writes, "0" does not; unchanged macros
// are not asked about.
TEST(Macros, LeavingOffersToWriteChangedMacros) {
  struct Case {
    const char* what;
    std::string keys;
    bool written;
  };
  const Case cases[] = {
      {"yes, then the name confirmed", "<RS-C-a>new<Enter><Esc>1<Enter>", true},
      {"Enter is yes", "<RS-C-a>new<Enter><Esc><Enter><Enter>", true},
      {"no", "<RS-C-a>new<Enter><Esc>0", false},
      {"nothing bound: no question", "<Esc>", false},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    HeadlessRun run = folder.run(c.keys);
    EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.row(2);
    EXPECT_EQ(folder.has("KEYDEF.ZLT"), c.written) << c.what;
    if (c.written) {
      EXPECT_EQ(folder.bytes("KEYDEF.ZLT"), "30 new\r\n") << c.what;
    }
  }
  DataFolder asked;
  HeadlessRun run = asked.run("<RS-C-a>new<Enter><Esc>");
  EXPECT_NE(run.row(2).find("Макросы записать в файл (да - 1 или ВВОД, нет - 0 или Esc) ?"), std::string::npos)
      << run.row(2);
}

// Files the editor cannot use leave it running with the macros it has, and a file that cannot be
// written is left as it was.
TEST(Macros, UnusableFilesAreSurvived) {
  {
    DataFolder folder;  // binary: the first line is no number
    folder.putBytes("KEYDEF.ZLT", std::string("\x00\x01\xff\x1a\r\n30 x", 10));
    HeadlessRun run = folder.run("<C-S-a>");
    EXPECT_EQ(run.exitCode, 124) << run.stderrText;
    EXPECT_NE(run.row(2).find(NOT_DEFINED), std::string::npos);
  }
  {
    DataFolder folder;  // a line longer than any the editor writes: its text is cut to 255
    folder.put("KEYDEF.ZLT", "31 " + std::string(1000, 'z') + "\r\n30 after\r\n");
    HeadlessRun run = folder.run("<C-S-a>");
    EXPECT_EQ(run.lines()[0], "after");
  }
  {
    DataFolder folder;  // a folder of that name: "Файл не найден." and no macros
    ASSERT_EQ(mkdir((folder.dir + "/KEYDEF.ZLT").c_str(), 0755), 0);
    HeadlessRun run = folder.run("<C-S-a>");
    EXPECT_EQ(run.exitCode, 124) << run.stderrText;
  }
}

TEST(Macros, AReadOnlyFileIsLeftAsItWas) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes any file";
  DataFolder folder;  // the error, the name asked again, Esc
  folder.put("KEYDEF.ZLT", "30 old\r\n");
  ASSERT_EQ(chmod((folder.dir + "/KEYDEF.ZLT").c_str(), 0444), 0);
  HeadlessRun run = folder.run("<RS-C-a>new<Enter><SL-F2><Enter><wait:3000><Esc>");
  EXPECT_EQ(folder.bytes("KEYDEF.ZLT"), "30 old\r\n");
  EXPECT_EQ(run.state()["macrosModified"].asInt(), 1);
}

class MacroTexts : public ::testing::Test {
 protected:
  BootedMachine machine;
  void SetUp() override { startEmptyStore(); }
};

// A nested text binds a key of the text below it: the lower text's block must stay as it was,
// since leaving the nested text brings back the lower state, which still refers to it.
TEST_F(MacroTexts, ANestedTextNeverReleasesALowerTextsMacro) {
  ASSERT_TRUE(defineMacro(30, "outer text"));
  const EditorState outer = ed;
  const uint32_t mark = pc::heap::mark();
  ed.depth = 1;
  ASSERT_TRUE(defineMacro(30, "inner"));
  EXPECT_EQ(macroText(30), "inner");
  // Whatever the nested level stores next must not land on the lower text.
  for (int i = 0; i < 8; i++) ASSERT_TRUE(defineMacro(static_cast<uint8_t>(31 + i), "scribbled!"));
  ed = outer;
  pc::heap::releaseTo(mark);
  EXPECT_EQ(macroText(30), "outer text");
}

TEST_F(MacroTexts, AReplacedTextOfTheSameLevelIsReleased) {
  ASSERT_TRUE(defineMacro(30, std::string(200, 'a')));
  const uint32_t before = pc::heap::freeBytes();
  for (int i = 0; i < 50; i++) ASSERT_TRUE(defineMacro(30, std::string(200, 'b')));
  EXPECT_EQ(pc::heap::freeBytes(), before);
}

TEST_F(MacroTexts, WithoutHeapForTheNewTextTheOldOneStays) {
  ASSERT_TRUE(defineMacro(30, "old"));
  while (pc::heap::allocate(pc::heap::largestFreeBlock() > 64 ? pc::heap::largestFreeBlock() - 32 : 8) != 0) {
  }
  EXPECT_FALSE(defineMacro(30, std::string(200, 'n')));
  EXPECT_EQ(macroText(30), "old");
}

using MacroFileWrite = InDataFolder;

// A write that fails part way leaves the old file and the macros still to be written.
TEST_F(MacroFileWrite, AFailedWriteLeavesTheOldFile) {
  folder.put("KEYDEF.ZLT", "30 old\r\n");
  for (int key = 1; key <= 100; key++) ASSERT_TRUE(defineMacro(static_cast<uint8_t>(key), std::string(250, 'm')));
  ed.macros.modified = 1;
  enter();
  withSmallFiles([] { MacroSave(); });
  EXPECT_EQ(folder.bytes("KEYDEF.ZLT"), "30 old\r\n");
  EXPECT_EQ(ed.macros.modified, 1);
  enter();
  MacroSave();
  EXPECT_EQ(folder.bytes("KEYDEF.ZLT").size(), 9u * 4 + 90u * 5 + 1u * 6 + 100u * 250);
  EXPECT_EQ(ed.macros.modified, 0);
}

// A run-time failure: the dialogue offers the changed macros before the texts.
bool failureDue = false;
void failOnce() {
  if (!failureDue) return;
  failureDue = false;
  throw RunTimeFailure{204};
}

TEST_F(MacroFileWrite, TheFailureDialogueOffersTheChangedMacros) {
  folder.put("t.txt", "hello\r\n");
  pc::setVector(0x1C, failOnce);
  machine.fe.key(0x01, 0x1E, pc::kbd::CTRL | pc::kbd::RIGHT_SHIFT);  // bind to the A key
  machine.fe.type("new");  // in front of the word at the cursor, which is offered
  enter();
  machine.fe.wait(100);
  machine.fe.key('1', 0x02);  // yes, write the macros
  enter();                     // under the name offered
  failureDue = true;
  EXPECT_EQ(runEditor({"t.txt"}), 2);
  EXPECT_EQ(folder.bytes("KEYDEF.ZLT"), "30 newhello\r\n");
}

// The menu items ask for the key; its shift state does not matter, Ctrl-F1 … Ctrl-F10 count as
// F1 … F10.
TEST_F(MacroFileWrite, TheMenuItemsAskForTheKey) {
  ASSERT_TRUE(defineMacro(30, "ay"));
  ASSERT_TRUE(defineMacro(63, "f5"));
  machine.fe.key('a', 0x1E);
  MacroPlayAsked();
  machine.fe.key(0, 0x62);  // Ctrl-F5
  MacroPlayAsked();
  EXPECT_EQ(getLine(1).str().substr(0, 4), "ayf5");
  machine.fe.key('b', 0x30);
  machine.fe.type("bee");
  enter();
  MacroTakeWordAsked();
  EXPECT_EQ(macroText(0x30), "beeayf5");  // typed in front of the word at the cursor
  EXPECT_EQ(ed.macros.modified, 1);
}

// Leaving a nested text reads KEYDEF.ZLT again: what was saved there takes effect below.
TEST_F(MacroFileWrite, TheReloadMergesWhatWasSaved) {
  ASSERT_TRUE(defineMacro(30, "kept"));
  ASSERT_TRUE(defineMacro(31, "replaced"));
  folder.put("KEYDEF.ZLT", "31 saved\r\n32 new\r\n");
  reloadMacroFile();
  EXPECT_EQ(macroText(30), "kept");
  EXPECT_EQ(macroText(31), "saved");
  EXPECT_EQ(macroText(32), "new");
  EXPECT_EQ(ed.macros.modified, 0);
}

}  // namespace
