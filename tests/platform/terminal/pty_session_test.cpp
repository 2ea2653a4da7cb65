// The real program on a pseudo-terminal whose other end is the test: it answers the queries as
// a particular terminal would and checks what the program asks of it, and what it undoes.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class TerminalOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zolten-pty-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream out(dir_ + "/text.txt", std::ios::binary);
    for (int i = 1; i <= 100; i++) out << "line " << i << " of the text\r\n";
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
  }

  void start(const char* colorterm = nullptr) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      setenv("ZOLTEN_STATE_DIR", dir_.c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("XTERM_VERSION");
      if (colorterm) setenv("COLORTERM", colorterm, 1);
      else unsetenv("COLORTERM");
      execl(ZOLTEN_BINARY, ZOLTEN_BINARY, "text.txt", static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Reads what the program writes until the text appears (true) or the time is up.
  bool readUntil(const std::string& text, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (output_.find(text, seen_) == std::string::npos) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return output_.find(text, seen_) != std::string::npos;
      output_.append(buf, size_t(n));
    }
    return true;
  }
  // What was written since the last mark.
  std::string sinceMark() const { return output_.substr(seen_); }
  void mark() { seen_ = output_.size(); }

  void send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  int waitExit(int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      readUntil("\x01never", 20);  // keep draining the output
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

  long voluntarySwitches() {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
    return -1;
  }

  std::string dir_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  size_t seen_ = 0;
};

constexpr const char* QUERIES = "\x1b[?u\x1b[>0q\x1b[?2026$p\x1b[c";

TEST_F(TerminalOnPty, KittyTerminalGetsTheProtocolPushedAndPoppedAtExit) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES)) << sinceMark();
  send("\x1b[?0u\x1b[?62;22c");
  ASSERT_TRUE(readUntil("\x1b[>31u\x1b[?u")) << sinceMark();
  send("\x1b[?31u");
  ASSERT_TRUE(readUntil("строка=1"));
  mark();
  // Keys as the protocol reports them: a Cyrillic letter with its base-layout key, a release
  // (which types nothing), Esc, and the answer "0" to the question about saving.
  send("\x1b[1078::59;1;1078u\x1b[1078::59;1:3u");
  ASSERT_TRUE(readUntil("жline 1")) << sinceMark();
  send("\x1b[27u");
  ASSERT_TRUE(readUntil("Esc) ?")) << sinceMark();
  mark();
  send("\x1b[48u");
  EXPECT_EQ(waitExit(), 3);
  std::string tail = sinceMark();
  size_t pop = tail.find("\x1b[<u"), leave = tail.find("\x1b[?1049l");
  EXPECT_NE(pop, std::string::npos);
  EXPECT_LT(pop, leave) << "the flags are popped on the alternate screen they were pushed on";
  EXPECT_EQ(output_.find("\x1b[>4;2m"), std::string::npos) << "no modifyOtherKeys with the kitty protocol";
}

TEST_F(TerminalOnPty, XtermGetsModifyOtherKeysAndItIsResetAtExit) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1bP>|XTerm(379)\x1b\\\x1b[?62;22c");
  ASSERT_TRUE(readUntil("\x1b[>4;2m")) << sinceMark();
  ASSERT_TRUE(readUntil("строка=1"));
  mark();
  // Ctrl-Enter as modifyOtherKeys reports it reaches the editor as (0Ah, 1Ch): search again,
  // which with nothing searched for yet leaves the text as it is; then Esc ends the run.
  send("\x1b[27;5;13~");
  send("\x1b");
  EXPECT_EQ(waitExit(), 2);
  EXPECT_NE(sinceMark().find("\x1b[>4m"), std::string::npos);
  EXPECT_EQ(output_.find("\x1b[>31u"), std::string::npos);
}

TEST_F(TerminalOnPty, SynchronizedOutputWhereTheTerminalHasIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?2026;2$y\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  mark();
  send("\x1b[6~");  // PgDn: a whole new page
  ASSERT_TRUE(readUntil("\x1b[?2026l")) << sinceMark();
  EXPECT_NE(sinceMark().find("\x1b[?2026h"), std::string::npos);
}

TEST_F(TerminalOnPty, IdleEditorDoesNotWakeUp) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  readUntil("\x01never", 200);  // let the first screen settle
  mark();
  long before = voluntarySwitches();
  readUntil("\x01never", 500);
  EXPECT_EQ(voluntarySwitches(), before);
  EXPECT_EQ(sinceMark(), "");
}

TEST_F(TerminalOnPty, SmallerTerminalShowsWhatFitsAndANotice) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  mark();
  winsize ws{};
  ws.ws_col = 60;
  ws.ws_row = 20;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
  ASSERT_TRUE(readUntil("Окно 60x20 меньше экрана 80x25")) << sinceMark();
  mark();
  ws.ws_col = 80;
  ws.ws_row = 25;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
  ASSERT_TRUE(readUntil("строка=1")) << sinceMark();
  EXPECT_EQ(sinceMark().find("меньше"), std::string::npos);
}

TEST_F(TerminalOnPty, TruecolourWhenTheTerminalSaysSo) {
  ASSERT_NO_FATAL_FAILURE(start("truecolor"));
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  EXPECT_NE(output_.find("38;2;170;170;170"), std::string::npos);  // light grey text
  EXPECT_EQ(output_.find("\x1b[0;37;40m"), std::string::npos);
}

}  // namespace
