/*
 * Gives tests a folder of data files and runs the editor's code there, either as a headless run or
 * in process. For the latter SetUp makes the folder current and TearDown must go back, since the
 * current folder belongs to the whole test process.
 */
#include <gtest/gtest.h>

#include "support/data_folder.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "support/empty_store.h"

using namespace zolten;

void DataFolder::put(const std::string& name, const std::string& utf8) const { writeFile(dir + "/" + name, cp(utf8)); }

void DataFolder::putBytes(const std::string& name, const std::string& bytes) const { writeFile(dir + "/" + name, bytes); }

std::string DataFolder::bytes(const std::string& name) const { return readFile(dir + "/" + name); }

bool DataFolder::has(const std::string& name) const {
  struct stat st;
  return stat((dir + "/" + name).c_str(), &st) == 0;
}

HeadlessRun DataFolder::run(const std::string& keys, const std::vector<std::string>& lines,
                            const std::vector<std::string>& switches) const {
  std::string text;
  for (const auto& line : lines) text += cp(line) + "\r\n";
  writeFile(dir + "/t.txt", text);
  std::vector<std::string> args = switches;
  args.push_back("t.txt");
  return runHeadless(keys, args, dir);
}

void InDataFolder::SetUp() {
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  previous_ = here;
  ASSERT_EQ(chdir(folder.dir.c_str()), 0);
  startEmptyStore();
  int16_t first = 1;
  insertLine(ed.lineWidth, first);  // the prompts look at the word at the cursor
  ed.modified = 0;
}

void InDataFolder::TearDown() { EXPECT_EQ(chdir(previous_.c_str()), 0); }

// Calls must come in pairs, on then off: the earlier limit and signal handler are kept in statics,
// which a second "on" would overwrite.
void InDataFolder::limitFileSize(bool on) {
  static struct rlimit before;
  static void (*previous)(int) = nullptr;
  if (on) {
    getrlimit(RLIMIT_FSIZE, &before);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
    previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered, so the old value can be set again without privileges.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  } else {
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
  }
}
