#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/lowmem.h"
#include "platform/machine.h"
#include "platform/shared_search_marks.h"
#include "support/fake_frontend.h"

namespace {

using namespace pc;
namespace fs = std::filesystem;

class PlatformMachineState : public ::testing::Test {
 protected:
  FakeFrontEnd fe;
  fs::path dir;

  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char templ[] = "/tmp/zolten-state-XXXXXX";
    dir = mkdtemp(templ);
    // Neither "deeper" nor "zolten" exists yet, so a save has to create both levels itself.
    setenv("ZOLTEN_STATE_DIR", (dir / "deeper" / "zolten").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZOLTEN_STATE_DIR");
    fs::remove_all(dir);
  }
};

TEST_F(PlatformMachineState, TheSharedSearchRecordOutlivesARun) {
  MachineConfig config;
  boot(config, &fe);
  // Storing i + 1 leaves no byte at zero, so a byte that was not restored differs from cleared
  // memory.
  for (uint32_t i = 0; i < SHARED_SEARCH_RECORD_SIZE; i++) pokeByte(SHARED_SEARCH_RECORD + i, uint8_t(i + 1));
  pokeByte(SHARED_SEARCH_RECORD - 1, 0x55);  // outside the record: not kept
  shutdown();
  EXPECT_EQ(fs::file_size(dir / "deeper" / "zolten" / "search.bin"), SHARED_SEARCH_RECORD_SIZE);

  boot(config, &fe);
  for (uint32_t i = 0; i < SHARED_SEARCH_RECORD_SIZE; i++) EXPECT_EQ(peekByte(SHARED_SEARCH_RECORD + i), i + 1);
  EXPECT_EQ(peekByte(SHARED_SEARCH_RECORD - 1), 0);
  shutdown();

  // search.bin from the first run is still on disk here; with persistence off, byte 0 must read 0
  // and not the saved 1.
  config.persistSearchRecord = false;
  boot(config, &fe);
  EXPECT_EQ(peekByte(SHARED_SEARCH_RECORD), 0);
  shutdown();
}

TEST_F(PlatformMachineState, ARecordOfTheWrongSizeIsIgnored) {
  fs::create_directories(dir / "deeper" / "zolten");
  // The temporary stream closes at the end of the statement, so its five bytes are on disk before
  // boot looks for them.
  std::ofstream(dir / "deeper" / "zolten" / "search.bin") << "short";
  MachineConfig config;
  boot(config, &fe);
  EXPECT_EQ(peekByte(SHARED_SEARCH_RECORD), 0);
  shutdown();
}

TEST_F(PlatformMachineState, ARunThatLeavesTheRecordAloneWritesNothing) {
  MachineConfig config;
  boot(config, &fe);
  shutdown();
  EXPECT_FALSE(fs::exists(dir / "deeper")) << "not even the folder";

  boot(config, &fe);
  pokeByte(SHARED_SEARCH_RECORD + 4, 1);
  shutdown();
  const auto written = fs::last_write_time(dir / "deeper" / "zolten" / "search.bin");
  // Moving the file's time back an hour exposes a rewrite even where two runs fall within one
  // clock tick of the file system.
  fs::last_write_time(dir / "deeper" / "zolten" / "search.bin", written - std::chrono::hours(1));
  boot(config, &fe);
  shutdown();
  EXPECT_EQ(fs::last_write_time(dir / "deeper" / "zolten" / "search.bin"), written - std::chrono::hours(1));
}

TEST_F(PlatformMachineState, ADamagedRecordIsIgnored) {
  fs::path folder = dir / "deeper" / "zolten";
  fs::create_directories(folder);
  // The size is right here, so the value in byte 4 is what must get the record refused; byte 0 is
  // nonzero to show whether it was loaded.
  std::string record(SHARED_SEARCH_RECORD_SIZE, '\0');
  record[0] = 0x0F;
  record[4] = 32;  // a text longer than the record keeps
  std::ofstream(folder / "search.bin", std::ios::binary) << record;
  MachineConfig config;
  boot(config, &fe);
  EXPECT_EQ(peekByte(SHARED_SEARCH_RECORD), 0);
  shutdown();

  record[4] = 3;
  std::ofstream(folder / "search.bin", std::ios::binary) << record << "x";  // one byte too many
  boot(config, &fe);
  EXPECT_EQ(peekByte(SHARED_SEARCH_RECORD), 0);
  shutdown();
}

TEST_F(PlatformMachineState, AFolderThatCannotBeMadeIsPassedOverSilently) {
  // A regular file where a folder of the path should be: nothing can be created below it.
  std::ofstream(dir / "plain") << "file";
  setenv("ZOLTEN_STATE_DIR", (dir / "plain" / "zolten").c_str(), 1);
  MachineConfig config;
  boot(config, &fe);
  pokeByte(SHARED_SEARCH_RECORD + 4, 1);
  shutdown();
  // Comparing the whole listing also catches a stray temporary file, not just a missing folder.
  std::vector<fs::path> entries{fs::directory_iterator(dir), fs::directory_iterator()};
  EXPECT_EQ(entries, std::vector<fs::path>{dir / "plain"});
  EXPECT_EQ(fs::file_size(dir / "plain"), 4u);
}

TEST_F(PlatformMachineState, ALinkLeftAtTheTemporaryNameIsNotWrittenThrough) {
  fs::path folder = dir / "deeper" / "zolten";
  fs::create_directories(folder);
  std::ofstream(dir / "outside") << "keep";
  fs::create_symlink(dir / "outside", folder / "search.bin.tmp");
  MachineConfig config;
  boot(config, &fe);
  pokeByte(SHARED_SEARCH_RECORD + 4, 1);
  shutdown();
  std::ifstream outside(dir / "outside");
  std::string kept((std::istreambuf_iterator<char>(outside)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "keep");
  EXPECT_EQ(fs::file_size(folder / "search.bin"), SHARED_SEARCH_RECORD_SIZE);
  // symlink_status looks at the link itself; a plain exists would follow it to "outside", which is
  // still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "search.bin.tmp")));
}

// The characters the record's stand-ins stand for are kept in a file of their own beside it; the
// record's file keeps its size and bytes. They come back only for the text they were kept for,
// from a file no older than the record's (an editor that knows only the record may have written
// it since) and whole.
TEST_F(PlatformMachineState, TheRecordsCharactersAreKeptBesideItForItsTextAlone) {
  const fs::path folder = dir / "deeper" / "zolten";
  const std::vector<SharedSearchMark> dash = {{2, U'\u2014'}};
  auto writeRun = [&](const std::vector<SharedSearchMark>& marks) {
    boot(MachineConfig{}, &fe);
    pokeByte(SHARED_SEARCH_RECORD + 4, 2);
    pokeByte(SHARED_SEARCH_RECORD + 5, 'a');
    pokeByte(SHARED_SEARCH_RECORD + 6, '-');
    setSharedSearchMarks(marks);
    shutdown();
  };
  auto loadedMarks = [&] {
    boot(MachineConfig{}, &fe);
    std::vector<SharedSearchMark> marks = sharedSearchMarks();
    shutdown();
    return marks;
  };
  writeRun(dash);
  EXPECT_EQ(fs::file_size(folder / "search.bin"), SHARED_SEARCH_RECORD_SIZE);
  ASSERT_TRUE(fs::exists(folder / "search.chars"));
  std::vector<SharedSearchMark> back = loadedMarks();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].pos, 2);
  EXPECT_EQ(back[0].ch, U'\u2014');

  // Set for one text, they are not given for another.
  boot(MachineConfig{}, &fe);
  pokeByte(SHARED_SEARCH_RECORD + 6, '=');
  EXPECT_TRUE(sharedSearchMarks().empty());
  shutdown();
  EXPECT_FALSE(fs::exists(folder / "search.chars")) << "the record's new text has none";

  writeRun(dash);
  fs::last_write_time(folder / "search.bin", fs::last_write_time(folder / "search.chars") + std::chrono::seconds(1));
  EXPECT_TRUE(loadedMarks().empty()) << "a record written after them";
  fs::last_write_time(folder / "search.bin", fs::last_write_time(folder / "search.chars") - std::chrono::seconds(1));

  writeRun(dash);
  fs::resize_file(folder / "search.chars", fs::file_size(folder / "search.chars") - 1);
  EXPECT_TRUE(loadedMarks().empty()) << "a damaged file";

  writeRun(dash);
  writeRun({});
  EXPECT_FALSE(fs::exists(folder / "search.chars")) << "none are kept: no file";
  EXPECT_TRUE(loadedMarks().empty());
}

// A FIFO under the record's names would hold the start or the end for ever: it is left alone.
TEST_F(PlatformMachineState, AFifoAsTheRecordHoldsNothing) {
  const fs::path state = dir / "deeper" / "zolten";
  fs::create_directories(state);
  ASSERT_EQ(mkfifo((state / "search.bin").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((state / "search.bin.tmp").c_str(), 0644), 0);
  // Opening a FIFO can block for ever, so a child does the boot and the alarm kills it; WIFEXITED
  // is then false and the test fails instead of hanging.
  pid_t pid = fork();
  if (pid == 0) {
    alarm(3);  // ends the child if it waits
    boot(MachineConfig{}, &fe);
    shutdown();
    // _exit keeps the child from returning into the test runner, where it would run TearDown and
    // the tests that follow.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "held by the FIFO";
}

TEST(PlatformStateDirectory, FollowsTheEnvironmentInOrder) {
  const char* home = getenv("HOME");
  // The value is copied because a later setenv may invalidate the pointer getenv returned.
  std::string savedHome = home ? home : "";
  unsetenv("ZOLTEN_STATE_DIR");
  setenv("XDG_STATE_HOME", "/x/state", 1);
  EXPECT_EQ(stateDirectory(), "/x/state/zolten");
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(stateDirectory(), "/home/u/.local/state/zolten");
  setenv("ZOLTEN_STATE_DIR", "/s", 1);
  EXPECT_EQ(stateDirectory(), "/s");
  unsetenv("ZOLTEN_STATE_DIR");
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

int saves = 0;
bool countSave() {
  saves++;
  runEmergencySave();  // a save that ends up here again does not run twice
  return false;        // a text could not be written
}

TEST(PlatformEmergencySave, RunsTheRegisteredSaveOnceAndKeepsItsAnswer) {
  saves = 0;
  // This check relies on no hook being registered earlier in the process, so it must come before
  // setEmergencySaveHook.
  EXPECT_TRUE(runEmergencySave());  // nothing registered: nothing lost
  setEmergencySaveHook(countSave);
  EXPECT_FALSE(runEmergencySave());
  EXPECT_FALSE(runEmergencySave());
  EXPECT_EQ(saves, 1);
}

long residentKB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  // The second field counts pages: with 4096-byte pages, 500 resident pages give 500 * 4 = 2000
  // KB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(PlatformHeapReservation, ABudgetCostsMemoryOnlyAsItIsUsed) {
  long before = residentKB();
  heap::init(512 * 1024 * 1024);
  // A text's worth of small lines touches only the pages they live in.
  for (int line = 0; line < 12287; line++) *heap::pointer(heap::allocate(40)) = 'x';
  // 12287 * 40 bytes is about 480 KB, far below the 8 MB limit, while touching the whole budget
  // would add 512 MB.
  EXPECT_LT(residentKB() - before, 8 * 1024);
  heap::init(64 * 1024);
}

}  // namespace
