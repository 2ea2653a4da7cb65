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
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp866.h"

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
  // environment: "NAME=value " entries for the editor.
  void start(const std::string& environment) { start(80, 25, environment); }
  void start(int cols = 80, int rows = 25, const std::string& environment = "") {
    launch(cols, rows, environment, "text.txt", "строка=1");
  }
  // file: the text's name in the folder; ready: what the screen shows once the editor is up.
  void startOn(const std::string& file, const std::string& environment, const std::string& ready) {
    launch(80, 25, environment, file, ready);
  }
  // options: the editor's own options, before the file.
  void startWithOptions(int cols, int rows, const std::string& options) {
    launch(cols, rows, "", "text.txt", "строка=1", options);
  }
  void launch(int cols, int rows, const std::string& environment, const std::string& file, const std::string& ready,
              const std::string& options = "") {
    // A text of plain ASCII takes the locale's code page: these texts are 866 unless the test's
    // environment gives a locale of its own.
    std::string inner = "cd " + shellQuoted(dir_) + " && trap '' HUP && stty -a > stty.before && LC_ALL= LC_CTYPE=C " +
                        environment +
                        " ZOLTEN_STATE_DIR=" + shellQuoted(dir_) + " " + shellQuoted(ZOLTEN_BINARY) + " " + options +
                        " " + shellQuoted(file) + "; echo $? > status.new; mv status.new status;"
                        " stty -a > stty.new; mv stty.new stty.after; read wait";
    tmux("-f " + shellQuoted(dir_ + "/tmux.conf") + " new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
         " -s e2e " + shellQuoted("sh -c " + shellQuoted(inner)));
    ASSERT_TRUE(eventually([&] {
      const std::string s = screen();
      return s.find(ready) != std::string::npos || s.find("меньше экрана") != std::string::npos;
    }))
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

// The block gestures as a terminal reports them (SGR mouse reports): drags mark, a right click
// unmarks, a second left press copies the block, both buttons delete it.
TEST_F(TerminalInTmux, MouseGesturesMarkCopyAndDeleteBlocks) {
  ASSERT_NO_FATAL_FAILURE(start());
  auto blockSize = [&] {
    std::string r = row(2);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r.size() >= 5 ? r.substr(r.size() - 5) : r;
  };
  // A left drag from row 3 to row 4: lines 1 and 2, their number at the end of the message line.
  literal("\x1b[<0;3;3M\x1b[<32;3;4M\x1b[<0;3;4m");
  ASSERT_TRUE(eventually([&] { return blockSize() == "    2"; })) << screen();
  // A right click away from the text removes the marking.
  literal("\x1b[<2;30;10M\x1b[<2;30;10m");
  ASSERT_TRUE(eventually([&] { return blockSize() != "    2"; })) << screen();
  // A right drag marks the rectangle of columns 1 to 5 on lines 1 and 2; two left presses on the
  // first cell of line 3 copy it there, the second row into a line added below.
  literal("\x1b[<2;1;3M\x1b[<34;5;4M\x1b[<2;5;4m");
  literal("\x1b[<0;1;5M\x1b[<0;1;5m");
  ASSERT_TRUE(eventually([&] { return row(1).find("строка=3") != std::string::npos; })) << screen();
  literal("\x1b[<0;1;5M\x1b[<0;1;5m");
  ASSERT_TRUE(eventually([&] { return row(5).rfind("firstthird line", 0) == 0 && row(6).rfind("secon", 0) == 0; }))
      << screen();
  // Both buttons together delete the rectangle.
  literal("\x1b[<0;40;10M\x1b[<2;40;10M\x1b[<0;40;10m\x1b[<2;40;10m");
  ASSERT_TRUE(eventually([&] { return row(3).rfind(" line of text", 0) == 0; })) << screen();
  keys("F2");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(readFile(file_), " line of text\r\nd line\r\nfirstthird line\r\nsecon\r\n");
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

// Numbered lines "line 1" ... for the tests that scroll.
std::string numberedText(int count, const std::string& first = "") {
  std::string text = first.empty() ? "" : first + "\r\n";
  for (int i = first.empty() ? 1 : 2; i <= count; i++) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// A terminal smaller than the screen shows the part around the cursor, with the notice.
// tmux with set-clipboard on takes the OSC 52 string Ctrl-Ins sends into a paste buffer of its
// own: the block as it was before the shift, with its real characters; its paste (bracketed,
// as tmux pastes for a program that asks so) puts them back.
TEST_F(TerminalInTmux, CtrlInsPutsTheBlockIntoTmuxsBufferAndItsPasteBringsItBack) {
  std::ofstream(dir_ + "/tmux.conf") << "set -g status off\nset -g escape-time 0\nset -s set-clipboard on\n";
  std::ofstream(dir_ + "/dash.txt", std::ios::binary) << "«Цитата» — слово…\r\nжук\r\n";
  ASSERT_NO_FATAL_FAILURE(startOn("dash.txt", "LC_ALL=C.UTF-8", "строка=1"));
  keys("M-l");
  keys("C-IC");
  ASSERT_TRUE(eventually([&] { return row(3).rfind(" \"Цитата\" - слово.", 0) == 0; })) << screen();
  ASSERT_TRUE(eventually([&] { return tmux("show-buffer") == "«Цитата» — слово…\n"; })) << tmux("show-buffer");
  keys("Down");
  tmux("paste-buffer -p -t e2e");
  ASSERT_TRUE(eventually([&] { return row(4).rfind("\"Цитата\" - слово.", 0) == 0; })) << screen();
  keys("F2");
  ASSERT_TRUE(eventually([&] {
    return readFile(dir_ + "/dash.txt") == " «Цитата» — слово…\r\n«Цитата» — слово…\r\nжук\r\n";
  })) << readFile(dir_ + "/dash.txt");
}

TEST_F(TerminalInTmux, SmallTerminalFollowsTheCursor) {
  const std::string longLine = "start" + std::string(60, '.') + "the end";
  std::ofstream(file_, std::ios::binary) << numberedText(100, longLine);
  ASSERT_NO_FATAL_FAILURE(start(40, 12));
  auto cursor = [&] { return tmux("display -p -t e2e '#{cursor_x} #{cursor_y}'"); };
  EXPECT_NE(row(12).find("Окно 40x12 меньше экрана 80x25"), std::string::npos) << screen();
  keys("End");  // column 73 of line 1: the shown part moves right
  ASSERT_TRUE(eventually([&] { return row(3).find("the end") != std::string::npos; })) << screen();
  EXPECT_EQ(cursor(), "39 2\n") << screen();
  keys("Home");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("start...", 0) == 0; })) << screen();
  for (int i = 0; i < 15; i++) keys("Down");  // line 16, screen row 18: the shown part moves down
  ASSERT_TRUE(eventually([&] { return row(11).rfind("line 16", 0) == 0; })) << screen();
  EXPECT_EQ(cursor(), "0 10\n") << screen();
  keys("x");  // typing goes where it can be seen
  ASSERT_TRUE(eventually([&] { return row(11).rfind("xline 16", 0) == 0; })) << screen();
  // A click lands on the screen cell shown there: pane row 5 is screen row 12, line 10.
  literal("\x1b[<0;3;5M\x1b[<0;3;5m");
  ASSERT_TRUE(eventually([&] { return cursor() == "2 4\n"; })) << cursor() << screen();
  keys("y");
  ASSERT_TRUE(eventually([&] { return row(5).rfind("liyne 10", 0) == 0; })) << screen();
  keys("Escape");
  // The question is on the message line: the top of the screen comes into view for it.
  ASSERT_TRUE(eventually([&] { return row(2).find("Записать в файл") == 0; })) << screen();
  keys("0");
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(exitCode(), 3);
}

// The wheel scrolls the text three lines a notch; in a prompt it does nothing.
TEST_F(TerminalInTmux, MouseWheelScrollsTheText) {
  std::ofstream(file_, std::ios::binary) << numberedText(100);
  ASSERT_NO_FATAL_FAILURE(start());
  literal("\x1b[<65;10;10M");
  ASSERT_TRUE(eventually([&] { return row(3) == "line 4"; })) << screen();
  literal("\x1b[<65;10;10M\x1b[<65;10;10M");
  ASSERT_TRUE(eventually([&] { return row(3) == "line 10"; })) << screen();
  literal("\x1b[<64;10;10M");
  ASSERT_TRUE(eventually([&] { return row(3) == "line 7"; })) << screen();
  EXPECT_NE(row(1).find("строка=10"), std::string::npos) << row(1);  // the cursor kept its line
  keys("F4");
  ASSERT_TRUE(eventually([&] { return row(2).find("Введите номер строки") != std::string::npos; })) << screen();
  literal("\x1b[<65;10;10M");
  keys("Escape");  // the key that ends the prompt: the notch turned there is gone
  ASSERT_TRUE(eventually([&] { return row(2).find("Введите") == std::string::npos; })) << screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(row(3), "line 7") << screen();
}

// A prefix key that waits for the key it changes shows a mark at the end of the message line,
// gone with that key; the text is never touched.
TEST_F(TerminalInTmux, PendingPrefixKeyShowsAMark) {
  ASSERT_NO_FATAL_FAILURE(start());
  auto endsWith = [](const std::string& s, const std::string& tail) {
    std::string t = s;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
  };
  keys("F12");
  ASSERT_TRUE(eventually([&] { return endsWith(row(2), " F12"); })) << screen();
  keys("Escape");  // cancels the prefix
  ASSERT_TRUE(eventually([&] { return row(2).find("F12") == std::string::npos; })) << screen();
  keys("F11");
  ASSERT_TRUE(eventually([&] { return endsWith(row(2), " F11"); })) << screen();
  keys("5");  // the keypad's 5 ends the prefix
  ASSERT_TRUE(eventually([&] { return row(2).find("F11") == std::string::npos; })) << screen();
  keys("C-F11");
  ASSERT_TRUE(eventually([&] { return endsWith(row(2), " C-F11"); })) << screen();
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return row(2).find("F11") == std::string::npos; })) << screen();
  EXPECT_EQ(row(4), "second line");  // the text around the mark is as it was
}

// Ctrl-F1 hands the terminal to the user's shell with the reminder; EXIT, as it says, gives it
// back, and the editor's screen is exactly as it was.
TEST_F(TerminalInTmux, DosShellAndExitBringTheEditorBackAsItWas) {
  if (system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "bash is not installed";
  ASSERT_NO_FATAL_FAILURE(start("HOME=" + shellQuoted(dir_) + " SHELL=$(command -v bash) COMSPEC= "));
  literal("x");
  keys("Down Right Right");
  ASSERT_TRUE(eventually([&] { return row(1).find("строка=2") != std::string::npos && row(1).find("колонка=4") != std::string::npos; }))
      << screen();
  const std::string before = screen(true);
  const std::string cursor = tmux("display -p -t e2e '#{cursor_x} #{cursor_y}'");

  keys("C-F1");
  ASSERT_TRUE(eventually([&] { return screen().find("Для возврата в ZOLTEN наберите EXIT.") != std::string::npos; })) << screen();
  literal("echo shell-ran > marker");
  keys("Enter");
  ASSERT_TRUE(eventually([&] { return exists(dir_ + "/marker"); })) << screen();
  literal("EXIT");
  keys("Enter");
  ASSERT_TRUE(eventually([&] { return screen(true) == before; })) << screen();
  EXPECT_EQ(tmux("display -p -t e2e '#{cursor_x} #{cursor_y}'"), cursor);
  EXPECT_EQ(tmux("display -p -t e2e '#{alternate_on}'"), "1\n");

  literal("y");  // the editor has the keyboard again
  ASSERT_TRUE(eventually([&] { return row(4).rfind("secyond line", 0) == 0; })) << screen();
  keys("F2");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(readFile(file_), "xfirst line of text\r\nsecyond line\r\nthird line\r\n");
  ASSERT_TRUE(eventually([&] { return exists(dir_ + "/stty.after"); }));
  EXPECT_EQ(readFile(dir_ + "/stty.after"), readFile(dir_ + "/stty.before"));
}

// Without a keyboard protocol the keypad of the drawing mode is reached through F11: F11 F11
// keeps it on for the digits, Shift-F11 gives Ctrl with the keypad's - and +.
TEST_F(TerminalInTmux, DrawingThroughTheKeypadSubstitutes) {
  ASSERT_NO_FATAL_FAILURE(start());
  keys("F11 F11");
  literal("7009");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("┌──┐first", 0) == 0; })) << screen();
  keys("S-F11");
  literal("-");  // Ctrl-keypad-minus: drawing off
  literal("7");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("┌──┐7first", 0) == 0; })) << screen();
  keys("S-F11");
  literal("+");  // Ctrl-keypad-plus: drawing on
  literal("1");
  keys("F11");  // the keypad off again: a main-keyboard digit
  literal("1");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("┌──┐7└1first", 0) == 0; })) << screen();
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

// A macro bound and played through the substitutes: Ctrl-F12 gives the next key Ctrl and the right
// Shift (bind), Ctrl-F11 Ctrl and the left Shift (play); leaving offers to write the macros, and
// KEYDEF.ZLT holds the binding.
TEST_F(TerminalInTmux, AMacroIsBoundAndPlayedWithTheSubstitutes) {
  ASSERT_NO_FATAL_FAILURE(start());
  keys("C-F12");
  literal("a");
  ASSERT_TRUE(eventually([&] { return row(2).find("Слово для макроса:") != std::string::npos; })) << screen();
  keys("C-k");  // the word at the cursor was offered: the prompt is emptied first
  literal("zap ");
  keys("Enter");
  ASSERT_TRUE(eventually([&] { return row(2).find("Слово для макроса:") == std::string::npos; })) << screen();
  keys("C-F11");
  literal("a");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("zap first line", 0) == 0; })) << screen();
  keys("C-F11");
  literal("a");
  ASSERT_TRUE(eventually([&] { return row(3).rfind("zap zap first line", 0) == 0; })) << screen();
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return row(2).find("Записать в файл") != std::string::npos; })) << screen();
  literal("0");
  ASSERT_TRUE(eventually([&] { return row(2).find("Макросы записать в файл") != std::string::npos; })) << screen();
  literal("1");
  ASSERT_TRUE(eventually([&] { return row(2).find("Введите имя файла") != std::string::npos; })) << screen();
  keys("Enter");
  ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
  EXPECT_EQ(exitCode(), 3);
  EXPECT_EQ(readFile(dir_ + "/KEYDEF.ZLT"), "30 zap \r\n");
  EXPECT_EQ(readFile(file_), ORIGINAL);
}

// A FIFO given as the text is refused at once (opening it to read would wait for a writer for
// ever); the editor goes on with an unnamed text and leaves as usual.
TEST_F(TerminalInTmux, AFifoAsTheTextIsRefused) {
  ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0644), 0);
  ASSERT_NO_FATAL_FAILURE(startOn("pipe", "", "Это не файл!"));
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
  ASSERT_NO_FATAL_FAILURE(startOn("text.txt", "ZOLTEN_DRIVE_F=" + shellQuoted(dir_ + "/f"), "строка=1"));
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

// The window scrolled sideways over long lines, by half a screen (and by one column under /J):
// tmux shows each row as the window has it, the short lines blank, whatever the terminal was
// told to shift or draw.
TEST_F(TerminalInTmux, SidewaysScrollShowsTheWindowsColumns) {
  const char* words[] = {"дом", "окно", "стол,", "книга", "ёжик", "Ёлка", "рыба", "alpha", "beta", "gamma"};
  std::vector<std::string> lines;
  std::string text;
  unsigned seed = 11;
  for (int n = 1; n <= 30; n++) {
    std::string line = std::to_string(n) + ":";
    while (line.size() < (n % 4 == 3 ? 20u : 200u)) {
      seed = seed * 1103515245u + 12345u;
      line += " " + pc::cp866::fromUtf8(words[(seed >> 16) % 10]);
    }
    lines.push_back(line);
    text += line + "\r\n";
  }
  // Row r of the pane as the window from column `left` shows line r - 2 (capture-pane drops the
  // trailing blanks).
  auto shown = [&](int r, int left) {
    const std::string& line = lines[size_t(r - 3)];
    std::string cells = left < int(line.size()) ? line.substr(size_t(left), 80) : "";
    while (!cells.empty() && cells.back() == ' ') cells.pop_back();
    return pc::cp866::toUtf8(cells);
  };
  auto windowFrom = [&](int left) {
    for (int r = 3; r <= 25; r++)
      if (row(r) != shown(r, left)) return false;
    return true;
  };
  struct Case {
    const char* options;
    int left;  // the window's first column (from 0) with the cursor in column 85
  };
  for (const Case c : {Case{"", 40}, Case{"/J", 5}}) {
    SCOPED_TRACE(c.options);
    std::ofstream(file_, std::ios::binary) << text;
    ASSERT_NO_FATAL_FAILURE(startWithOptions(80, 25, c.options));
    std::string right;
    for (int k = 0; k < 80; k++) right += " Right";
    keys(right);
    ASSERT_TRUE(eventually([&] { return row(1).find("колонка=81") != std::string::npos; })) << screen();
    for (int col = 82; col <= 85; col++) {
      keys("Right");
      ASSERT_TRUE(eventually([&] { return row(1).find("колонка=" + std::to_string(col)) != std::string::npos; }))
          << screen();
    }
    EXPECT_TRUE(eventually([&] { return windowFrom(c.left); })) << screen();
    keys("Home");
    EXPECT_TRUE(eventually([&] { return windowFrom(0); })) << screen();
    keys("Escape");
    ASSERT_TRUE(eventually([&] { return exited(); })) << screen();
    tmux("kill-server");
    std::remove((dir_ + "/status").c_str());
  }
}

// Started in the largest mode that fits, the editor uses the whole terminal; when the terminal
// shrinks below it under an open menu, the mode falls back to 80 x 25 and the menu is drawn again.
TEST_F(TerminalInTmux, LargestModeAndAMenuRedrawnAfterAResize) {
  ASSERT_NO_FATAL_FAILURE(startWithOptions(132, 44, "--largest-mode"));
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

}  // namespace
