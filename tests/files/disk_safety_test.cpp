// Saves that can never harm the file on disk, run as an ordinary user on small disks of their own.
#include <gtest/gtest.h>

#include <string>

#include "support/json.h"
#include "support/run_editor.h"
#include "support/small_disk.h"

namespace {

// 409 lines of 10 bytes: one byte short of a 4 KB page of the disk.
std::string pageOfLines() {
  std::string text;
  for (int i = 0; i < 409; i++) text += "12345678\r\n";
  return text;
}

class SaveInPlace : public SmallDisk {};

// A writable file in a folder the user cannot write to is written over in place: on a full disk
// a text that needs more room fails to save and the old file stays whole; one that needs no more
// room is saved.
TEST_F(SaveInPlace, AFullDiskLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    const char* keys;
    int exitCode;
    std::string after;
  } cases[] = {
      {"the text grew past the free room", "xxxxxxxxxxxxxxxxxxxx<F2>", 124, pageOfLines()},
      {"the text shrank", "<C-y><F2><A-x>", 0, pageOfLines().substr(10)},
  };
  for (const Case& c : cases) {
    mountSmallDisk(64);
    if (IsSkipped()) return;
    writeFile(at("t.txt"), pageOfLines());
    giveToUser(at("t.txt"), 0644);
    fillDisk();
    HeadlessRun run = runHeadlessAs(USER, c.keys, {"t.txt"}, mountPoint);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << run.stderrText;
    EXPECT_EQ(readFile(at("t.txt")), c.after) << c.what;
    if (c.exitCode == 124) {
      EXPECT_EQ(run.state()["modified"].asInt(), 1) << c.what;
    }
    unmount();
  }
}

}  // namespace
