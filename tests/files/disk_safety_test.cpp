// Saves that can never harm the file on disk, run as an ordinary user on small disks of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// The automatic save (/D1: every 1080 ticks, 59.4 s) of a text it cannot write on a full disk: it
// says so once, as F2 does, never asks for another name (keys typed then would go into a name
// prompt), and tries again at the next interval.
class AutosaveFailure : public SmallDisk {};

TEST_F(AutosaveFailure, IsSaidOnceAndTriedAgainAtTheNextInterval) {
  const std::string message = "Ошибка записи или файл - только для чтения!";
  struct Case {
    const char* what;
    bool ownFolder;  // the file replaced through a new one beside it, else written in place
    // At the next interval: the error again, or, where the write in place that failed left the
    // file with another modification time, the recovery file (the file is not written over).
    const char* again;
  } cases[] = {
      {"a full disk, the file replaced", true, "Ошибка записи или файл - только для чтения!"},
      {"a full disk, the file written in place", false, "Текст записан в файл восстановления"},
  };
  for (const Case& c : cases) {
    mountSmallDisk(64);
    if (IsSkipped()) return;
    if (c.ownFolder) makeUserFolder(at("d"));
    else ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
    writeFile(at("d/t.txt"), pageOfLines());
    giveToUser(at("d/t.txt"), 0644);
    fillDisk();
    auto run = [&](const std::string& keys) { return runHeadlessAs(USER, keys, {"/D1", "t.txt"}, at("d")); };

    // Twenty more characters: more than the file's page holds.
    const std::string typed = std::string(20, 'x');
    HeadlessRun failed = run(typed + "<wait:59500>");
    ASSERT_EQ(failed.exitCode, 124) << c.what << failed.stderrText;
    EXPECT_NE(failed.row(2).find(message), std::string::npos) << c.what << ": " << failed.row(2);

    HeadlessRun typedOn = run(typed + "<wait:59500>yy<wait:30000>");
    ASSERT_EQ(typedOn.exitCode, 124) << c.what << typedOn.stderrText;
    EXPECT_EQ(typedOn.row(2).find("Введите имя файла"), std::string::npos) << c.what << ": " << typedOn.row(2);
    EXPECT_EQ(typedOn.row(2).find(message), std::string::npos) << c.what << ": said once";
    EXPECT_EQ(typedOn.lines().at(0), typed + "yy12345678") << c.what;
    EXPECT_EQ(typedOn.state()["modified"].asInt(), 1) << c.what;

    HeadlessRun again = run(typed + "<wait:59500>yy<wait:59500>");
    ASSERT_EQ(again.exitCode, 124) << c.what << again.stderrText;
    EXPECT_NE(again.row(2).find(c.again), std::string::npos) << c.what << ": tried again " << again.row(2);
    EXPECT_EQ(readFile(at("d/t.txt")), pageOfLines()) << c.what;
    unmount();
  }
}

}  // namespace
