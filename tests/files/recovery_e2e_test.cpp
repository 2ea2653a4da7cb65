// The real program and the files it leaves: a text cut at load is not written back without the
// user's word, a newer recovery file is reported at load, and when the editor is ended from
// outside (SIGTERM, a fatal signal) the typed text lands in a recovery file somewhere, also for
// an ordinary user whose folders refuse it, with an exit code that tells whether it did.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/pty_read.h"
#include "support/run_editor.h"
#include "support/small_disk.h"

namespace {

namespace fs = std::filesystem;

std::string numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; i++) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// ---- a text cut at load ----

struct CutText {
  const char* what;
  std::string file;
  std::string written;  // what "Z" and a save make of it
};

std::vector<CutText> cutTexts() {
  return {
      {"too many lines", numbered(20000), "Z" + numbered(12287)},
      {"a line over 255", "first\r\n" + std::string(300, 'a') + "\r\nlast\r\n",
       "Zfirst\r\n" + std::string(255, 'a') + "\r\nlast\r\n"},
      {"bytes after a 1Ah", "first\r\n\x1A" "tail\r\n", "Zfirst\r\n"},
  };
}

TEST(CutTextEndToEnd, IsWrittenOverItsFileOnlyWithTheWordOne) {
  struct Way {
    const char* what;
    std::vector<std::string> args;
    const char* keys;
    bool written;
    int exitCode;
  } ways[] = {
      {"F2, Esc", {}, "Z<F2><Esc>", false, 124},
      {"F2, Enter", {}, "Z<F2><Enter>", false, 124},
      {"F2, 1", {}, "Z<F2>1", true, 124},
      {"leaving, 1, 0", {}, "Z<Esc>10", false, 124},
      {"leaving, 1, 1", {}, "Z<Esc>11", true, 1},
      {"autosave", {"/D1"}, "Z<wait:61000>", false, 124},
  };
  for (const CutText& text : cutTexts()) {
    for (const Way& way : ways) {
      const std::string what = std::string(text.what) + ", " + way.what;
      std::string dir = makeTempDir();
      writeFile(dir + "/t.txt", text.file);
      std::vector<std::string> args = way.args;
      args.push_back("t.txt");
      HeadlessRun run = runHeadless(way.keys, args, dir);
      EXPECT_EQ(run.exitCode, way.exitCode) << what << run.stderrText;
      EXPECT_EQ(readFile(dir + "/t.txt"), way.written ? text.written : text.file) << what;
      // The autosave goes to the recovery file instead, and says so.
      const bool autosave = !way.args.empty();
      EXPECT_EQ(fs::exists(dir + "/t.txt.save"), autosave) << what;
      if (autosave) {
        EXPECT_EQ(readFile(dir + "/t.txt.save"), text.written) << what;
        EXPECT_NE(run.row(2).find("Текст записан в файл восстановления"), std::string::npos) << what << run.row(2);
        EXPECT_EQ(run.state()["modified"].asInt(), 1) << what;
      }
    }
  }
  // A 1Ah that only ends the file cuts nothing: saved without a question.
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "first\r\n\x1A");
  HeadlessRun run = runHeadless("Z<F2>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/t.txt"), "Zfirst\r\n");
  EXPECT_EQ(run.state()["modified"].asInt(), 0);
}

// Saved under another name (here to another drive), a cut text is written without a question.
TEST(CutTextEndToEnd, IsSavedUnderAnotherNameAsUsual) {
  for (const CutText& text : cutTexts()) {
    std::string dir = makeTempDir(), drive = makeTempDir();
    writeFile(dir + "/t.txt", text.file);
    HeadlessRun run = runHeadless("Z<A-F2>b", {"t.txt"}, dir, {"ZOLTEN_DRIVE_B=" + drive});
    EXPECT_EQ(run.exitCode, 124) << text.what << run.stderrText;
    EXPECT_EQ(readFile(drive + "/t.txt"), text.written) << text.what;
    EXPECT_EQ(readFile(dir + "/t.txt"), text.file) << text.what;
  }
}

// ---- a recovery file newer than the file ----

TEST(RecoveryFileEndToEnd, ANewerOneIsReportedAtLoad) {
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "text\r\n");
  writeFile(dir + "/t.txt.save", "text and more\r\n");
  auto setTime = [](const std::string& p, time_t t) {
    timespec times[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, p.c_str(), times, 0);
  };
  const std::string notice = "Есть файл восстановления новее файла: t.txt.save";
  setTime(dir + "/t.txt", 1000000000);
  setTime(dir + "/t.txt.save", 1000000100);
  HeadlessRun run = runHeadless("", {"t.txt"}, dir);
  EXPECT_EQ(run.row(2).find(notice), 0u) << run.row(2);
  // The notice waits for a key, which is not lost.
  run = runHeadless("Z", {"t.txt"}, dir);
  EXPECT_EQ(run.lines().at(0), "Ztext");
  setTime(dir + "/t.txt.save", 999999900);
  run = runHeadless("", {"t.txt"}, dir);
  EXPECT_EQ(run.row(2).find("Есть файл восстановления"), std::string::npos) << "an older one is no news";
}

// ---- the editor ended from outside ----

// The editor in a pseudo-terminal of the test's own, as a given user.
class EditorOnPty {
 public:
  ~EditorOnPty() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  void start(const std::string& dir, const std::string& file, const passwd* user,
             const std::vector<std::string>& env) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      for (const char* name : {"XTERM_VERSION", "COLORTERM", "TMUX", "STY"}) unsetenv(name);
      for (const auto& e : env) putenv(strdup(e.c_str()));
      if (user && (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) _exit(125);
      execl(ZOLTEN_BINARY, ZOLTEN_BINARY, file.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  bool readUntil(const std::string& text, int ms = 5000) { return readPtyUntil(master_, output, 0, text, ms); }

  void send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // Starts the editor and types a letter; true once the letter is on the screen.
  bool startAndType(const std::string& dir, const std::string& file, const passwd* user = nullptr,
                    const std::vector<std::string>& env = {}) {
    start(dir, file, user, env);
    if (!readUntil("\x1b[c")) return false;
    send("\x1b[?62;22c");  // the terminal's attributes: no keyboard protocol
    if (!readUntil("строка=1")) return false;
    send("Q");
    return readUntil("Qline 1");
  }

  // Sends the signal and waits for the end: the exit code, or 128 + the signal that ended it.
  int signalAndWait(int sig) {
    kill(pid_, sig);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      readUntil("\x01never", 20);
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        readUntil("\x01never", 50);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

  std::string output;

 private:
  pid_t pid_ = -1;
  int master_ = -1;
};

const std::string TEXT = "line 1\r\nline 2\r\n";

// A fault writes what was typed to the recovery file before the terminal is put back, and then
// says where; the editor still ends by the signal.
TEST(FatalSignal, WritesTheRecoveryFileThenRestoresTheTerminal) {
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE}) {
    std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", TEXT);
    EditorOnPty editor;
    ASSERT_TRUE(editor.startAndType(dir, "t.txt", nullptr, {"ZOLTEN_STATE_DIR=" + dir})) << sig << editor.output;
    EXPECT_EQ(editor.signalAndWait(sig), 128 + sig);
    EXPECT_EQ(readFile(dir + "/t.txt.save"), "Q" + TEXT) << sig;
    EXPECT_EQ(readFile(dir + "/t.txt"), TEXT) << sig;
    const size_t restored = editor.output.rfind("\x1b[?1049l");
    const size_t told = editor.output.find("was written to " + dir + "/t.txt.save");
    ASSERT_NE(restored, std::string::npos) << sig;
    EXPECT_NE(told, std::string::npos) << sig << editor.output.substr(restored);
    EXPECT_GT(told, restored) << sig << ": told after the terminal was restored";
  }
}

// A recovery file never goes through a link planted under its name, nor over an older one: it
// takes the next free number.
TEST(RecoveryFileEndToEnd, ATakenNameIsNeverWrittenThrough) {
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", TEXT);
  writeFile(dir + "/victim", "victim\n");
  fs::create_symlink(dir + "/victim", dir + "/t.txt.save");
  writeFile(dir + "/t.txt.save.1", "older\n");
  EditorOnPty editor;
  ASSERT_TRUE(editor.startAndType(dir, "t.txt", nullptr, {"ZOLTEN_STATE_DIR=" + dir})) << editor.output;
  EXPECT_EQ(editor.signalAndWait(SIGTERM), 1);
  EXPECT_EQ(readFile(dir + "/victim"), "victim\n");
  EXPECT_TRUE(fs::is_symlink(dir + "/t.txt.save"));
  EXPECT_EQ(readFile(dir + "/t.txt.save.1"), "older\n");
  EXPECT_EQ(readFile(dir + "/t.txt.save.2"), "Q" + TEXT);
}

// Every modified text of the chain of nested texts gets its own recovery file; no original is
// touched.
TEST(RecoveryFileEndToEnd, EveryModifiedLevelIsWritten) {
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", TEXT);
  writeFile(dir + "/b.txt", "inner\r\n");
  EditorOnPty editor;
  ASSERT_TRUE(editor.startAndType(dir, "t.txt", nullptr, {"ZOLTEN_STATE_DIR=" + dir})) << editor.output;
  editor.send("\x1b[1;3S");  // Alt-F4: edit another file
  ASSERT_TRUE(editor.readUntil("Введите имя файла")) << editor.output;
  editor.send("b.txt\r");
  ASSERT_TRUE(editor.readUntil("inner")) << editor.output;
  editor.send("Z");
  ASSERT_TRUE(editor.readUntil("Zinner")) << editor.output;
  EXPECT_EQ(editor.signalAndWait(SIGTERM), 1);
  EXPECT_EQ(readFile(dir + "/t.txt.save"), "Q" + TEXT);
  EXPECT_EQ(readFile(dir + "/b.txt.save"), "Zinner\r\n");
  EXPECT_EQ(readFile(dir + "/t.txt"), TEXT);
  EXPECT_EQ(readFile(dir + "/b.txt"), "inner\r\n");
}

// F2 over a file another program changed since it was loaded asks first; only "1" writes.
TEST(ChangedOnDisk, F2AsksBeforeWritingOver) {
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", TEXT);
  EditorOnPty editor;
  ASSERT_TRUE(editor.startAndType(dir, "t.txt", nullptr, {"ZOLTEN_STATE_DIR=" + dir})) << editor.output;
  writeFile(dir + "/t.txt", "another program's text\r\n");
  editor.send("\x1bOQ");  // F2
  ASSERT_TRUE(editor.readUntil("Файл изменён другой программой!")) << editor.output;
  editor.send("\x1b");
  editor.readUntil("\x01never", 300);  // back in the text, nothing written
  EXPECT_EQ(readFile(dir + "/t.txt"), "another program's text\r\n");
  editor.output.clear();
  editor.send("\x1bOQ");
  ASSERT_TRUE(editor.readUntil("Файл изменён")) << editor.output;
  editor.send("1");
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (readFile(dir + "/t.txt") != "Q" + TEXT && std::chrono::steady_clock::now() < end) editor.readUntil("\x01never", 20);
  EXPECT_EQ(readFile(dir + "/t.txt"), "Q" + TEXT);
}

// As an ordinary user whose text lies in a folder it cannot write: the recovery file goes to
// the state folder, else the home folder; a disk that is full there counts as refused. Exit
// code 1 only when the text was written somewhere, standard error says where.
class RecoveryFallback : public SmallDisk {};

TEST_F(RecoveryFallback, StateFolderThenHomeThenLost) {
  struct Case {
    const char* what;
    bool stateWritable, homeWritable;
    const char* landsIn;  // "state", "home", or "" for nowhere
  } cases[] = {
      {"the state folder", true, true, "state"},
      {"the home folder", false, true, "home"},
      {"nowhere", false, false, ""},
  };
  for (const Case& c : cases) {
    mountSmallDisk(256);
    if (IsSkipped()) return;
    // The text's folder is the disk's root, which only root may write.
    writeFile(at("t.txt"), TEXT);
    giveToUser(at("t.txt"), 0644);
    ASSERT_NO_FATAL_FAILURE(makeUserFolder(at("state")));
    ASSERT_NO_FATAL_FAILURE(makeUserFolder(at("home")));
    if (!c.stateWritable) chmod(at("state").c_str(), 0555);
    if (!c.homeWritable) {
      // A full disk: the file can be made but not written.
      fillDisk();
    }
    const std::string stateDir = at("state") + "/zolten";  // made by the editor when needed
    EditorOnPty editor;
    ASSERT_TRUE(editor.startAndType(mountPoint, "t.txt", getpwnam(USER),
                                    {"ZOLTEN_STATE_DIR=" + stateDir, "HOME=" + at("home")}))
        << c.what << editor.output;
    const int code = editor.signalAndWait(SIGTERM);
    EXPECT_FALSE(fs::exists(at("t.txt.save"))) << c.what;
    EXPECT_EQ(readFile(at("t.txt")), TEXT) << c.what;
    const std::string there = std::string(c.landsIn) == "state" ? stateDir + "/t.txt.save"
                              : std::string(c.landsIn) == "home" ? at("home") + "/t.txt.save"
                                                                  : "";
    if (!there.empty()) {
      EXPECT_EQ(code, 1) << c.what;
      EXPECT_EQ(readFile(there), "Q" + TEXT) << c.what;
      EXPECT_NE(editor.output.find("was written to " + there), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(code, 3) << c.what << ": the changes are lost";
      EXPECT_NE(editor.output.find("could not be written anywhere"), std::string::npos) << c.what;
      EXPECT_FALSE(fs::exists(stateDir + "/t.txt.save")) << c.what;
      EXPECT_FALSE(fs::exists(at("home") + "/t.txt.save")) << c.what << ": no empty file left";
    }
    unmount();
  }
}

}  // namespace
