// The DOS shell in process: the automatic save is held while the other program has the terminal,
// and the text, cursor and blocks are as they were when the editor takes it back.
#include "core/linestore.h"
#include "core/state.h"
#include "platform/machine.h"
#include "support/run_editor.h"
#include "tools/shell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/timer.h"
#include "commands/command_table.h"
#include "core/command.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "support/files_fixture.h"

using namespace zolten;

namespace {

// The other program takes a minute of the clock.
class SlowProgramFrontEnd : public RecordingFrontEnd {
 public:
  int runProgram(const std::vector<std::string>& argv) override {
    programsRun.push_back(argv);
    now += 60000;
    return 0;
  }
};

class DosShellRun : public ::testing::Test {
 protected:
  SlowProgramFrontEnd fe;
  std::string dir = makeTempDir();
  void SetUp() override {
    pc::MachineConfig config;
    config.persistSearchRecord = false;
    pc::boot(config, &fe);
    ed = EditorState{};
    allocateLineTable();
    resetFileState();
    for (const char* l : {"one", "two", "three"}) ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l), 3, ed.lineWidth));
    ed.file.name.assign(dir + "/t.txt");  // RUN saves it first: no name would be asked for
    installEditorCommands();
    installTimerHandler();
  }
  void TearDown() override {
    removeTimerHandler();
    pc::shutdown();
  }
};

TEST_F(DosShellRun, NoSaveKeyWhileTheProgramRunsAndEverythingAsItWas) {
  ed.modified = 1;
  ed.run.autosaveTicks = 100;  // 5.5 seconds: the program takes far longer
  ed.run.tickCount = 40;
  ed.curLine = 2;
  ed.curCol = 3;
  ed.blocks.lineFirst = 1;
  ed.blocks.lineLast = 2;
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 3;
  ed.blocks.rectFirstCol = 1;
  ed.blocks.rectLastCol = 2;
  const EditorState before = ed;
  for (Cmd command : {Cmd::DosShell, Cmd::RunCommand}) {
    ed.modified = 1;
    fe.programsRun.clear();
    runCommand(command, WAIT_STAGE);
    ASSERT_EQ(fe.programsRun.size(), 1u) << commandName(command);
    EXPECT_FALSE(pc::kbd::bufferHasKey()) << commandName(command) << ": the save key went in";
    EXPECT_EQ(ed.run.autosaveDue, 0);
    EXPECT_EQ(ed.run.autosaveHeld, 0) << "the save is held only while the program runs";
    EXPECT_LT(ed.run.tickCount, before.run.autosaveTicks) << "the program's minute does not count";
    EXPECT_EQ(ed.nextStage, LAYOUT_STAGE) << "the whole screen is drawn again";
    EXPECT_EQ(ed.curLine, before.curLine);
    EXPECT_EQ(ed.curCol, before.curCol);
    EXPECT_EQ(ed.blocks.lineFirst, before.blocks.lineFirst);
    EXPECT_EQ(ed.blocks.lineLast, before.blocks.lineLast);
    EXPECT_EQ(ed.blocks.rectFirstLine, before.blocks.rectFirstLine);
    EXPECT_EQ(ed.blocks.rectLastCol, before.blocks.rectLastCol);
    EXPECT_EQ(ed.lineCount, 3);
  }
  // Back in the editor the timer counts again.
  ed.modified = 1;
  fe.now += 10000;
  pc::clock::ticks();
  EXPECT_TRUE(pc::kbd::bufferHasKey());
}

// The reminder goes to interpreters from DOS 6 on; the platform reports one of them.
TEST(ShellReminder, FromDosSixOnAndThePlatformIsOne) {
  struct Case {
    uint16_t version;
    std::string reminder;
  } cases[] = {
      {0x0005, ""},
      {0x0A05, ""},
      {0x0006, cp("Для возврата в ZOLTEN наберите EXIT.")},
      {0x1606, cp("Для возврата в ZOLTEN наберите EXIT.")},
      {0x0007, cp("Для возврата в ZOLTEN наберите EXIT.")},
  };
  for (const Case& c : cases) EXPECT_EQ(shellReminder(c.version), c.reminder) << std::hex << c.version;
  EXPECT_EQ(shellReminder(pc::dos::version()), cp("Для возврата в ZOLTEN наберите EXIT."));
}

}  // namespace
