// zolten as the user's editor, called by the real programs that call one (git, crontab, less, a
// pipe into "zolten -"), each driven through a pseudo-terminal as a user at a terminal would.
// A test whose program is missing is skipped and says which.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_read.h"
#include "support/run_editor.h"
#include "support/run_program.h"

namespace {

const std::string EDITOR = std::string(ZOLTEN_BINARY) + " --plain-exit";
constexpr const char* F2 = "\x1bOQ";

bool have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A shell command on a pseudo-terminal of 80 x 25, in a folder of the test's, with the editor's
// state kept in that folder and a UTF-8 locale unless the environment given says otherwise.
class OnPty : public ::testing::Test {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  void run(const std::string& command, const std::string& cwd, const std::vector<std::string>& env = {}) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(127);
      setenv("ZOLTEN_STATE_DIR", dir.c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      for (const char* name : {"XTERM_VERSION", "COLORTERM", "TMUX", "STY", "GIT_DIR", "GIT_WORK_TREE"}) unsetenv(name);
      for (const std::string& e : env) putenv(strdup(e.c_str()));
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Waits until the text has been written since the last wait.
  bool waitFor(const std::string& text, int ms = 10000) {
    const bool found = readPtyUntil(master_, output_, seen_, text, ms);
    if (found) seen_ = output_.find(text, seen_) + text.size();
    return found;
  }
  // The editor's first screen: its status line.
  bool waitForEditor() { return waitFor("строка="); }

  void send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    // A lone Esc counts as the key only once the terminal has sent nothing more for a while.
    if (bytes == "\x1b") std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  // Leaves the editor: Esc, then the answer to "Записать в файл ...?" when it is asked.
  void leave(const std::string& answer) {
    send("\x1b");
    ASSERT_TRUE(waitFor("Записать в файл")) << output_.substr(seen_);
    send(answer);
  }

  // Reads what the program writes until the condition holds (true) or the time is up.
  template <typename Condition>
  bool waitUntil(Condition condition, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      readPtyUntil(master_, output_, output_.size(), "\x01never", 20);
    }
    return true;
  }

  int waitExit(int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      readPtyUntil(master_, output_, output_.size(), "\x01never", 20);
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }
  // What the program wrote to the terminal after the editor had gone.
  std::string lastOutput() const { return output_.substr(seen_); }

  std::string dir = makeTempDir();
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  size_t seen_ = 0;
};

ProgramRun git(const std::string& repo, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/env", "git", "-C", repo};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, "", {"LC_ALL=C.UTF-8", "GIT_CONFIG_NOSYSTEM=1", "HOME=" + repo});
}

// A repository with one file staged, in a folder whose path is longer than 100 characters, as
// git passes the message file to the editor by its absolute path.
class GitCommit : public OnPty {
 protected:
  void SetUp() override {
    if (!have("git")) GTEST_SKIP() << "git is not installed";
    repo = dir + "/" + std::string(50, 'p') + "/" + std::string(50, 'q') + "/repo";
    std::filesystem::create_directories(repo);
    ASSERT_GT(repo.size(), 100u);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"init", "-q"}, {"config", "user.name", "Tester"}, {"config", "user.email", "t@example.org"}}) {
      ASSERT_EQ(git(repo, args).exitCode, 0);
    }
    writeFile(repo + "/file.txt", "content\n");
    ASSERT_EQ(git(repo, {"add", "file.txt"}).exitCode, 0);
  }
  void commit() {
    run("git commit", repo, {"GIT_EDITOR=" + EDITOR, "GIT_CONFIG_NOSYSTEM=1", "HOME=" + repo});
  }
  std::string message() { return git(repo, {"log", "-1", "--format=%B"}).out; }
  std::string repo;
};

TEST_F(GitCommit, ARussianMessageSavedOnLeavingIsCommittedInUtf8) {
  ASSERT_NO_FATAL_FAILURE(commit());
  ASSERT_TRUE(waitForEditor()) << output_;
  send("Первая правка");
  ASSERT_NO_FATAL_FAILURE(leave("1"));
  EXPECT_EQ(waitExit(), 0) << lastOutput();
  EXPECT_EQ(message(), "Первая правка\n\n");
  EXPECT_EQ(lastOutput().find("problem with the editor"), std::string::npos) << lastOutput();
}

TEST_F(GitCommit, AMessageSavedWithF2ThenLeftIsCommitted) {
  ASSERT_NO_FATAL_FAILURE(commit());
  ASSERT_TRUE(waitForEditor()) << output_;
  send("Вторая правка");
  send(F2);
  ASSERT_TRUE(waitUntil([&] { return readFile(repo + "/.git/COMMIT_EDITMSG").starts_with("Вторая правка\n"); }));
  send("\x1b");
  EXPECT_EQ(waitExit(), 0) << lastOutput();
  EXPECT_EQ(message(), "Вторая правка\n\n");
}

TEST_F(GitCommit, ADiscardedMessageAbortsWithGitsOwnReason) {
  ASSERT_NO_FATAL_FAILURE(commit());
  ASSERT_TRUE(waitForEditor()) << output_;
  send("Отброшено");
  ASSERT_NO_FATAL_FAILURE(leave("0"));
  EXPECT_NE(waitExit(), 0);
  EXPECT_NE(lastOutput().find("empty commit message"), std::string::npos) << lastOutput();
  EXPECT_EQ(lastOutput().find("problem with the editor"), std::string::npos) << lastOutput();
  EXPECT_NE(git(repo, {"rev-parse", "HEAD"}).exitCode, 0) << "no commit was made";
}

// crontab -e as root on the crontab of another user, taken away again afterwards; one test at a
// time on the machine, as the crontab is the system's.
TEST_F(OnPty, CrontabInstallsTheLineAdded) {
  if (!have("crontab")) GTEST_SKIP() << "crontab (the cron package) is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "needs root to edit another user's crontab";
  if (!getpwnam("nobody")) GTEST_SKIP() << "no user nobody whose crontab to edit";
  const int lock = open("/tmp/zolten-crontab-test.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  if (runProgram({"/usr/bin/env", "crontab", "-u", "nobody", "-l"}).exitCode == 0) {
    close(lock);
    GTEST_SKIP() << "nobody has a crontab of its own, which this test would replace";
  }
  ASSERT_NO_FATAL_FAILURE(run("crontab -u nobody -e", dir, {"EDITOR=" + EDITOR, "VISUAL=" + EDITOR}));
  ASSERT_TRUE(waitForEditor()) << output_;
  send("17 5 * * * echo zolten");
  send("\x1bs");  // Alt-S: the line is split at the cursor, the template's first line goes down
  // crontab tells a changed file by its modification time in whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_NO_FATAL_FAILURE(leave("1"));
  const int exitCode = waitExit();
  const ProgramRun listed = runProgram({"/usr/bin/env", "crontab", "-u", "nobody", "-l"});
  runProgram({"/usr/bin/env", "crontab", "-u", "nobody", "-r"});
  close(lock);
  EXPECT_EQ(exitCode, 0) << lastOutput();
  EXPECT_NE(listed.out.find("17 5 * * * echo zolten\n"), std::string::npos) << listed.out << listed.err << output_;
}

// sudoedit hands a copy of the file to the editor and writes it back when the editor ends with 0.
TEST_F(OnPty, SudoeditWritesBackTheEditedCopy) {
  if (!have("sudoedit")) GTEST_SKIP() << "sudoedit (the sudo package) is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "needs root for sudoedit without a password";
  const std::string folder = dir + "/etc";
  std::filesystem::create_directories(folder);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);  // sudoedit refuses files in folders others may write
  writeFile(folder + "/hosts", "127.0.0.1 localhost\n\n");
  ASSERT_NO_FATAL_FAILURE(run("sudoedit " + folder + "/hosts", dir, {"SUDO_EDITOR=" + EDITOR}));
  ASSERT_TRUE(waitForEditor()) << output_;
  // Typed on the empty last line: the copy's name is random, and a name without lower-case
  // letters is edited in replace mode.
  send("\x1b[B# edited");
  // sudoedit tells a changed copy by its modification time, which may count whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_NO_FATAL_FAILURE(leave("1"));
  EXPECT_EQ(waitExit(), 0) << lastOutput();
  EXPECT_EQ(readFile(folder + "/hosts"), "127.0.0.1 localhost\n# edited\n");
}

// less runs $EDITOR +LINE FILE for v: the editor opens at the line less names. A wrapper notes
// that line and runs the editor with what less gave it.
TEST_F(OnPty, LessOpensTheEditorAtItsLine) {
  if (!have("less")) GTEST_SKIP() << "less is not installed";
  std::string text;
  for (int i = 1; i <= 100; i++) text += "line " + std::to_string(i) + "\n";
  writeFile(dir + "/text.txt", text);
  writeFile(dir + "/editor.sh", "#!/bin/sh\necho \"$1\" >\"" + dir + "/place\"\nexec " + EDITOR + " \"$@\"\n");
  ASSERT_EQ(chmod((dir + "/editor.sh").c_str(), 0755), 0);
  ASSERT_NO_FATAL_FAILURE(run("less +5 text.txt", dir, {"EDITOR=" + dir + "/editor.sh", "VISUAL=", "LESS="}));
  ASSERT_TRUE(waitFor("line 5"));
  send("v");
  ASSERT_TRUE(waitForEditor()) << output_;
  send("X");
  ASSERT_NO_FATAL_FAILURE(leave("1"));
  ASSERT_TRUE(waitFor("line"));  // less again
  send("q");
  EXPECT_EQ(waitExit(), 0);
  const std::string place = readFile(dir + "/place");
  ASSERT_EQ(place.rfind("+", 0), 0u) << place;
  const int line = std::atoi(place.c_str() + 1);
  EXPECT_GE(line, 5);
  const std::string saved = readFile(dir + "/text.txt");
  const std::string marked = "\nXline " + std::to_string(line) + "\n";
  EXPECT_NE(saved.find(marked), std::string::npos) << "X typed at the start of line " << line;
  EXPECT_EQ(saved.size(), text.size() + 1);
}

TEST_F(OnPty, ZoltenPlusLineOpensThere) {
  std::string text;
  for (int i = 1; i <= 30; i++) text += "line " + std::to_string(i) + "\n";
  writeFile(dir + "/text.txt", text);
  ASSERT_NO_FATAL_FAILURE(run(EDITOR + " +5 text.txt", dir));
  ASSERT_TRUE(waitForEditor()) << output_;
  send("X");
  ASSERT_NO_FATAL_FAILURE(leave("1"));
  EXPECT_EQ(waitExit(), 0);
  EXPECT_NE(readFile(dir + "/text.txt").find("\nXline 5\n"), std::string::npos);
}

TEST_F(OnPty, APipeIntoZoltenDashIsSavedInUtf8UnderAUtf8Locale) {
  ASSERT_NO_FATAL_FAILURE(run("printf 'привет\\n' | " + std::string(ZOLTEN_BINARY) + " -", dir));
  ASSERT_TRUE(waitForEditor()) << output_;
  send(F2);
  ASSERT_TRUE(waitFor("Введите имя файла"));
  send("out.txt\r");
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir + "/out.txt"); }));
  send("\x1b");
  EXPECT_EQ(waitExit(), 0) << "saved with F2 and unchanged since";
  EXPECT_EQ(readFile(dir + "/out.txt"), "привет\n");
}

TEST_F(OnPty, AFileNamedBesideAPipeIsEditedAndThePipeLeftAlone) {
  writeFile(dir + "/named.txt", "named\n");
  ASSERT_NO_FATAL_FAILURE(run("printf 'piped\\n' | " + EDITOR + " named.txt", dir));
  ASSERT_TRUE(waitForEditor()) << output_;
  send("X");
  ASSERT_NO_FATAL_FAILURE(leave("1"));
  EXPECT_EQ(waitExit(), 0);
  EXPECT_EQ(readFile(dir + "/named.txt"), "Xnamed\n");
}

}  // namespace
