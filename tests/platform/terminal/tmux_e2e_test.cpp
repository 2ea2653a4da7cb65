// The real program in a pseudo-terminal under tmux: keys in, the screen read back, and the
// terminal as it was left behind (after an exit and after a hangup).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cp866.h"

namespace {

std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string runCommand(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool eventually(const std::function<bool()>& condition, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// One private tmux server with one 80x25 pane running the editor on a file in a folder of its own.
class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/zolten-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/text.txt";
    std::ofstream(file_, std::ios::binary) << ORIGINAL;
    std::ofstream(dir_ + "/tmux.conf") << "set -g status off\nset -g escape-time 0\n";
  }

  void TearDown() override {
    if (dir_.empty()) return;
    tmux("kill-server");
    runCommand("rm -rf " + shellQuoted(dir_));
  }

  // Starts the editor; the shell around it ignores the hangup so that it can record the exit
  // code and the terminal settings before and after (each file complete once it has its name),
  // and then keeps the pane alive (a dead pane's modes are tmux's, not the program's) until the
  // terminal goes.
  // file: the text's name in the folder; environment: "NAME=value ..." for the editor; ready:
  // what the screen shows once the editor is up.
  void start(const std::string& file = "text.txt", const std::string& environment = "",
             const std::string& ready = "строка=1") {
    std::string inner = "cd " + shellQuoted(dir_) + " && trap '' HUP && stty -a > stty.before && ZOLTEN_STATE_DIR=" +
                        shellQuoted(dir_) + " " + environment + " " + shellQuoted(ZOLTEN_BINARY) + " " +
                        shellQuoted(file) + "; echo $? > status.new; mv status.new status;"
                        " stty -a > stty.new; mv stty.new stty.after; read wait";
    tmux("-f " + shellQuoted(dir_ + "/tmux.conf") + " new-session -d -x 80 -y 25 -s e2e " + shellQuoted("sh -c " + shellQuoted(inner)));
    ASSERT_TRUE(eventually([&] { return screen().find(ready) != std::string::npos; }))
        << "the editor did not show \"" << ready << "\":\n" << screen();
  }
  int editorPid() {
    std::string pane = tmux("display -p -t e2e '#{pane_pid}'");
    return std::atoi(runCommand("pgrep -P " + std::to_string(std::atoi(pane.c_str()))).c_str());
  }

  std::string tmux(const std::string& args) { return runCommand("tmux -S " + shellQuoted(dir_ + "/sock") + " " + args); }
  std::string screen(bool colours = false) { return tmux(std::string("capture-pane -p") + (colours ? " -e" : "") + " -t e2e"); }
  std::vector<std::string> rows(bool colours = false) {
    std::vector<std::string> out;
    std::istringstream in(screen(colours));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::string row(int n) {  // 1-based
    std::vector<std::string> r = rows();
    return n <= int(r.size()) ? r[n - 1] : "";
  }
  void keys(const std::string& names) { tmux("send-keys -t e2e " + names); }
  void literal(const std::string& text) { tmux("send-keys -t e2e -l " + shellQuoted(text)); }
  bool exited() { return exists(dir_ + "/status"); }
  int exitCode() { return std::atoi(readFile(dir_ + "/status").c_str()); }

  static constexpr const char* ORIGINAL = "first line of text\r\nsecond line\r\nthird line\r\n";
  std::string dir_, file_;
};

TEST_F(TerminalInTmux, KeysAndMouseEditTheTextAndExitRestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(start());
  literal("ж");  // a Cyrillic letter, typed as on the Russian layout
  ASSERT_TRUE(eventually([&] { return row(3).rfind("жfirst line", 0) == 0; })) << screen();
  keys("M-s");  // an Alt-letter: the line is split at the cursor
  ASSERT_TRUE(eventually([&] { return row(4).rfind("first line of text", 0) == 0; })) << screen();
  keys("F8");  // a function key: the line is duplicated
  ASSERT_TRUE(eventually([&] { return row(4).rfind("ж", 0) == 0 && row(5).rfind("first", 0) == 0; })) << screen();

  // A left click on column 10 of row 6 (line 4) puts the cursor there; the driver's pointer is
  // shown on the clicked cell, black on green.
  literal("\x1b[<0;10;6M\x1b[<0;10;6m");
  ASSERT_TRUE(eventually([&] {
    std::string s = row(1);
    return s.find("строка=4") != std::string::npos && s.find("колонка=10") != std::string::npos;
  })) << screen();
  std::vector<std::string> coloured = rows(true);
  ASSERT_GE(coloured.size(), 6u);
  EXPECT_NE(coloured[5].find("42m"), std::string::npos) << coloured[5];

  keys("F2");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(exitCode(), 0);
  EXPECT_EQ(readFile(file_), "\xA6\r\n\xA6\r\nfirst line of text\r\nsecond line\r\nthird line\r\n");

  ASSERT_TRUE(eventually([&] { return exists(dir_ + "/stty.after"); }));
  EXPECT_EQ(readFile(dir_ + "/stty.after"), readFile(dir_ + "/stty.before"));
  EXPECT_EQ(tmux("display -p -t e2e '#{alternate_on} #{mouse_any_flag} #{keypad_flag} #{cursor_flag}'"), "0 0 0 1\n");
}

TEST_F(TerminalInTmux, PastedLinesAreInsertedAsTyped) {
  ASSERT_NO_FATAL_FAILURE(start());
  literal("\x1b[200~one\ttwo\nthree\x1b[201~");
  ASSERT_TRUE(eventually([&] { return row(4).rfind("threefirst line", 0) == 0; })) << screen();
  keys("F2");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(readFile(file_), "one\ttwo\r\nthreefirst line of text\r\nsecond line\r\nthird line\r\n");
}

// A paste of thousands of lines through tmux's own bracketed paste, in the pieces tmux writes
// it in: every character arrives, each line end starts a new line, TABs are typed.
TEST_F(TerminalInTmux, LargePasteLosesNothing) {
  const char* words[] = {"дом", "окно", "стол", "книга", "ёжик", "Ёлка", "рыба", "alpha", "beta", "gamma"};
  std::string pasted, expected;
  unsigned seed = 7;
  for (int line = 0; line < 2000; line++) {
    std::string text;
    for (int w = int(line % 9); w > 0; w--) {
      seed = seed * 1103515245u + 12345u;
      text += std::string(words[(seed >> 16) % 10]) + (w > 1 ? " " : "");
    }
    if (line % 7 == 0) text += "\t" + std::to_string(line);
    pasted += text + "\n";
    expected += pc::cp866::fromUtf8(text) + "\r\n";
  }
  std::ofstream(dir_ + "/paste.txt", std::ios::binary) << pasted;
  ASSERT_NO_FATAL_FAILURE(start());
  tmux("load-buffer -b big " + shellQuoted(dir_ + "/paste.txt"));
  tmux("paste-buffer -p -b big -t e2e");
  ASSERT_TRUE(eventually([&] { return row(1).find("строка=2001") != std::string::npos; }, 30000)) << screen();
  keys("F2");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(exitCode(), 0);
  EXPECT_EQ(readFile(file_), expected + ORIGINAL);
}

TEST_F(TerminalInTmux, HangupWritesRecoveryFileBesideTheOriginal) {
  ASSERT_NO_FATAL_FAILURE(start());
  literal("x");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("xfirst", 0) == 0; })) << screen();
  tmux("kill-server");  // the terminal goes away
  ASSERT_TRUE(eventually([&] { return exited(); }));
  EXPECT_EQ(exitCode(), 1);
  EXPECT_EQ(readFile(file_ + ".save"), std::string("x") + ORIGINAL);
  EXPECT_EQ(readFile(file_), ORIGINAL);
}

TEST_F(TerminalInTmux, SigtermWritesRecoveryFileAndRestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(start());
  literal("y");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("yfirst", 0) == 0; })) << screen();
  ASSERT_GT(editorPid(), 0);
  runCommand("kill -TERM " + std::to_string(editorPid()));
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(exitCode(), 1);
  EXPECT_EQ(readFile(file_ + ".save"), std::string("y") + ORIGINAL);
  ASSERT_TRUE(eventually([&] { return exists(dir_ + "/stty.after"); }));
  EXPECT_EQ(readFile(dir_ + "/stty.after"), readFile(dir_ + "/stty.before"));
  EXPECT_EQ(tmux("display -p -t e2e '#{alternate_on} #{mouse_any_flag}'"), "0 0\n");
}

// A FIFO given as the text is refused at once (opening it to read would wait for a writer for
// ever); the editor goes on with an unnamed text and leaves as usual.
TEST_F(TerminalInTmux, AFifoAsTheTextIsRefused) {
  ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0644), 0);
  ASSERT_NO_FATAL_FAILURE(start("pipe", "", "Это не файл!"));
  keys("Escape");  // no other name
  ASSERT_TRUE(eventually([&] { return row(1).find("строка=1") != std::string::npos; })) << screen();
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(exitCode(), 2);
}

// A copy written to a FIFO: with nobody reading it the copy fails at once (the drive is said to
// be wrong, as for any copy that cannot be made there); with a reader that takes nothing the
// editor waits in the write, and SIGTERM ends it there, recovery file and terminal as after any
// SIGTERM.
TEST_F(TerminalInTmux, AStalledPipeHoldsNoWriteAgainstSigterm) {
  std::string text;
  for (int i = 0; i < 400; i++) text += "line " + std::to_string(i) + " of a text longer than a pipe holds\r\n";
  std::ofstream(file_, std::ios::binary) << text;
  ASSERT_EQ(mkdir((dir_ + "/f").c_str(), 0755), 0);
  const std::string fifo = dir_ + "/f/text.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_NO_FATAL_FAILURE(start("text.txt", "ZOLTEN_DRIVE_F=" + shellQuoted(dir_ + "/f")));
  literal("y");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("yline 0", 0) == 0; })) << screen();

  keys("M-F2");  // a copy on drive F:, where the text's name is the FIFO
  ASSERT_TRUE(eventually([&] { return screen().find("Введите букву") != std::string::npos; })) << screen();
  literal("f");
  ASSERT_TRUE(eventually([&] { return screen().find("Неверно указано устройство") != std::string::npos; })) << screen();

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);
  keys("M-F2");
  ASSERT_TRUE(eventually([&] { return screen().find("Введите букву") != std::string::npos; })) << screen();
  literal("f");
  pollfd p{reader, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1) << "the copy did not start:\n" << screen();
  ASSERT_GT(editorPid(), 0);
  runCommand("kill -TERM " + std::to_string(editorPid()));
  EXPECT_TRUE(eventually([&] { return exited(); }, 3000)) << "the editor still waits in the write";
  ::close(reader);
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(exitCode(), 1);
  EXPECT_EQ(readFile(file_ + ".save"), "y" + text);
  EXPECT_EQ(readFile(file_), text);
  ASSERT_TRUE(eventually([&] { return exists(dir_ + "/stty.after"); }));
  EXPECT_EQ(readFile(dir_ + "/stty.after"), readFile(dir_ + "/stty.before"));
}

}  // namespace
