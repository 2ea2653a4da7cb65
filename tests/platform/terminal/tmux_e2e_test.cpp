// The real program in a pseudo-terminal under tmux: keys in, the screen read back, and the
// terminal as it was left behind (after an exit and after a hangup).
#include <gtest/gtest.h>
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
  void start(int cols = 80, int rows = 25, const std::string& options = "") {
    std::string inner = "cd " + shellQuoted(dir_) + " && trap '' HUP && stty -a > stty.before && ZOLTEN_STATE_DIR=" +
                        shellQuoted(dir_) + " " + shellQuoted(ZOLTEN_BINARY) + " " + options +
                        " text.txt; echo $? > status.new; mv status.new status;"
                        " stty -a > stty.new; mv stty.new stty.after; read wait";
    tmux("-f " + shellQuoted(dir_ + "/tmux.conf") + " new-session -d -x " + std::to_string(cols) + " -y " +
         std::to_string(rows) + " -s e2e " + shellQuoted("sh -c " + shellQuoted(inner)));
    ASSERT_TRUE(eventually([&] { return screen().find("строка=1") != std::string::npos; }))
        << "the editor did not show its status line:\n" << screen();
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

// F10 opens the main menu, and so does a click on the status line; a command chosen there runs.
TEST_F(TerminalInTmux, TheMenuOpensWithF10AndWithAClickAndRunsACommand) {
  ASSERT_NO_FATAL_FAILURE(start());
  keys("F10");
  ASSERT_TRUE(eventually([&] { return row(1).rfind("Осн.меню: │1 Файл", 0) == 0; })) << screen();
  EXPECT_NE(row(2).find("F1=Alt-H"), std::string::npos) << screen();
  literal("25");  // Text, Line
  ASSERT_TRUE(eventually([&] { return row(1).rfind("Строка:│1 Добавить пустую", 0) == 0; })) << screen();
  literal("2");  // duplicate the line
  ASSERT_TRUE(eventually([&] { return row(4).rfind("first line of text", 0) == 0; })) << screen();
  EXPECT_NE(row(1).find("строка=2"), std::string::npos) << "the status line is back:\n" << screen();

  literal("\x1b[<0;5;1M\x1b[<0;5;1m");  // the status line
  ASSERT_TRUE(eventually([&] { return row(1).rfind("Осн.меню:", 0) == 0; })) << screen();
  literal("\x1b[<0;22;1M\x1b[<0;22;1m");  // "2 Текст"
  ASSERT_TRUE(eventually([&] { return row(1).rfind("Текст:│1 Блоки", 0) == 0; })) << screen();
  literal("\x1b[<0;45;1M\x1b[<0;45;1m");  // "4 Экран"
  ASSERT_TRUE(eventually([&] { return row(1).rfind("Экран: │1 Верхний файла", 0) == 0; })) << screen();
  literal("\x1b[<0;48;1M\x1b[<0;48;1m");  // "3 Строка по номеру": the go-to-line prompt
  ASSERT_TRUE(eventually([&] { return row(2).find("Введите номер строки:") != std::string::npos; })) << screen();
}

// Started in the largest mode that fits, the editor uses the whole terminal; when the terminal
// shrinks below it under an open menu, the mode falls back to 80 x 25 and the menu is drawn again.
TEST_F(TerminalInTmux, LargestModeAndAMenuRedrawnAfterAResize) {
  ASSERT_NO_FATAL_FAILURE(start(132, 44, "--largest-mode"));
  ASSERT_TRUE(eventually([&] { return rows().size() == 44 && row(1).find("строка=1") != std::string::npos; }))
      << screen();
  keys("F10");
  ASSERT_TRUE(eventually([&] { return row(1).rfind("Осн.меню:", 0) == 0; })) << screen();
  tmux("resize-window -t e2e -x 80 -y 25");
  ASSERT_TRUE(eventually([&] { return rows().size() == 25 && row(1).rfind("Осн.меню: │1 Файл", 0) == 0; }))
      << screen();
  EXPECT_NE(row(2).find("F1=Alt-H"), std::string::npos) << screen();
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("first line of text", 0) == 0; })) << screen();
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
  std::string pane = tmux("display -p -t e2e '#{pane_pid}'");
  std::string editor = runCommand("pgrep -P " + std::to_string(std::atoi(pane.c_str())));
  ASSERT_GT(std::atoi(editor.c_str()), 0);
  runCommand("kill -TERM " + std::to_string(std::atoi(editor.c_str())));
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(exitCode(), 1);
  EXPECT_EQ(readFile(file_ + ".save"), std::string("y") + ORIGINAL);
  ASSERT_TRUE(eventually([&] { return exists(dir_ + "/stty.after"); }));
  EXPECT_EQ(readFile(dir_ + "/stty.after"), readFile(dir_ + "/stty.before"));
  EXPECT_EQ(tmux("display -p -t e2e '#{alternate_on} #{mouse_any_flag}'"), "0 0\n");
}

}  // namespace
