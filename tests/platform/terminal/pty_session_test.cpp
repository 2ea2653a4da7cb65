// The real program on a pseudo-terminal whose other end is the test: it answers the queries as
// a particular terminal would and checks what the program asks of it, and what it undoes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/cp866.h"
#include "platform/machine.h"
#include "platform/terminal/terminal_frontend.h"
#include "platform/video.h"
#include "support/iconv_text.h"
#include "support/pty_read.h"
#include "vt_model.h"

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

  void start(const char* colorterm = nullptr, int cols = 80, int rows = 25) {
    cols_ = cols;
    rows_ = rows;
    startChild([colorterm] {
      if (colorterm) setenv("COLORTERM", colorterm, 1);
      execl(ZOLTEN_BINARY, ZOLTEN_BINARY, "text.txt", static_cast<char*>(nullptr));
    });
  }

  // Runs body in a child whose controlling terminal is the pty, in the fixture's folder, as an
  // xterm-like terminal that names no particular program.
  void startChild(const std::function<void()>& body) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols_);
    ws.ws_row = static_cast<unsigned short>(rows_);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      setenv("ZOLTEN_STATE_DIR", dir_.c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      for (const char* name : {"XTERM_VERSION", "COLORTERM", "TMUX", "STY"}) unsetenv(name);
      body();
      _exit(127);
    }
  }

  // The program ended and a fresh folder, for the next case of a table.
  void restart() {
    TearDown();
    pid_ = master_ = -1;
    output_.clear();
    seen_ = 0;
    SetUp();
  }

  // Reads what the program writes until the text appears (true) or the time is up.
  bool readUntil(const std::string& text, int ms = 5000) { return readPtyUntil(master_, output_, seen_, text, ms); }
  // The terminal's screen after everything written so far, as an xterm-like terminal shows it.
  std::string screenRow(int row) {
    VtModel vt(cols_, rows_);
    vt.feed(output_);
    std::string text;
    for (int c = 0; c < cols_; c++) pc::cp866::appendUtf8(text, vt.at(row, c).ch);
    return text;
  }
  bool screenRowStartsWith(int row, const std::string& text, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (screenRow(row).rfind(text, 0) != 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      readUntil("\x01never", 20);
    }
    return true;
  }

  // What was written since the last mark.
  std::string sinceMark() const { return output_.substr(seen_); }
  void mark() { seen_ = output_.size(); }
  // The mark just after text (which readUntil found): what followed it in the same read counts.
  void markAfter(const std::string& text) { seen_ = output_.find(text, seen_) + text.size(); }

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

  // Processor time the program has used, in clock ticks.
  long cpuTicks() {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; i++) {
      if (i == 14) utime = std::atol(field.c_str());
      if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
  }

  long voluntarySwitches() {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
    return -1;
  }

  std::string dir_;
  int cols_ = 80, rows_ = 25;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  size_t seen_ = 0;
};

constexpr const char* QUERIES = "\x1b[?u\x1b[>0q\x1b[?2026$p\x1bP$q q\x1b\\\x1b[c";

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

// After Alt-PgUp the text is drawn in the new mode at once, while its number is shown.
TEST_F(TerminalOnPty, ANewVideoModeIsDrawnAtOnce) {
  ASSERT_NO_FATAL_FAILURE(start(nullptr, 132, 44));
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  send("\x1b[5;3~");  // Alt-PgUp
  ASSERT_TRUE(screenRowStartsWith(1, "Videomode ")) << screenRow(1);
  EXPECT_TRUE(screenRowStartsWith(2, "line 1 of the text", 1000)) << screenRow(2);
  EXPECT_NE(screenRow(0).find("строка=1"), std::string::npos) << screenRow(0);
}

// The window title names the text and the keys a newcomer needs first; the terminal's own title
// is kept on its title stack and comes back at exit. The Linux console, which reads OSC as its
// palette, gets none.
TEST_F(TerminalOnPty, TheWindowTitleSaysF1F10AndEscAndTheOldOneComesBack) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1bP>|XTerm(379)\x1b\\\x1b[?62;22c");
  const std::string title = "\x1b]2;text.txt — F1 помощь · F10 меню · Esc выход\x07";
  ASSERT_TRUE(readUntil(title)) << testing::PrintToString(sinceMark());
  const size_t push = output_.find("\x1b[22;0t");
  EXPECT_NE(push, std::string::npos);
  EXPECT_LT(push, output_.find(title)) << "the old title is saved first";
  mark();
  send("\x1b");
  EXPECT_EQ(waitExit(), 2);
  const std::string ending = sinceMark();
  const size_t pop = ending.find("\x1b[23;0t");
  EXPECT_NE(pop, std::string::npos) << testing::PrintToString(ending);
  EXPECT_GT(pop, ending.find("\x1b[?1049l")) << "popped on the screen the title was pushed from";

  restart();
  startChild([] {
    setenv("TERM", "linux", 1);
    execl(ZOLTEN_BINARY, ZOLTEN_BINARY, "text.txt", static_cast<char*>(nullptr));
  });
  ASSERT_TRUE(readUntil("строка=1"));
  send("\x1b");
  EXPECT_EQ(waitExit(), 2);
  EXPECT_EQ(output_.find("\x1b]"), std::string::npos) << "no OSC on the Linux console";
  EXPECT_EQ(output_.find("\x1b[22;0t"), std::string::npos);
}

// Base64 read back, to see what an OSC 52 string carries.
std::string unbase64(const std::string& digits) {
  static const std::string ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : digits) {
    if (c == '=') break;
    const size_t v = ALPHABET.find(c);
    if (v == std::string::npos) return "<not base64>";
    bits = bits << 6 | static_cast<uint32_t>(v);
    if ((count += 6) >= 8) out += static_cast<char>(bits >> (count -= 8) & 0xFF);
  }
  return out;
}

// What the OSC 52 strings in the output put on the clipboard, in order.
std::vector<std::string> clipboardStrings(const std::string& output) {
  std::vector<std::string> texts;
  const std::string start = "\x1b]52;c;";
  for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
    const size_t from = at + start.size();
    const size_t end = output.find_first_of("\a\x1b", from);
    texts.push_back(end == std::string::npos ? "<unended>" : unbase64(output.substr(from, end - from)));
  }
  return texts;
}

// Ctrl-Ins puts the marked block on the clipboard through OSC 52, in UTF-8 with the text's real
// characters, before it shifts it; not on the Linux console unless asked for, and never when
// ZOLTEN_OSC52 is 0.
TEST_F(TerminalOnPty, CtrlInsPutsTheBlockOnTheClipboardThroughOsc52) {
  struct Case {
    const char* what;
    const char* term;
    const char* osc52;  // ZOLTEN_OSC52, nullptr: unset
    bool sent;
  };
  const Case cases[] = {
      {"an xterm", "xterm-256color", nullptr, true},
      {"switched off", "xterm-256color", "0", false},
      {"the Linux console", "linux", nullptr, false},
      {"the Linux console when asked for", "linux", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    std::ofstream(dir_ + "/dash.txt", std::ios::binary) << "a — «b» …\r\nжук\r\n";
    startChild([&c] {
      setenv("TERM", c.term, 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      if (c.osc52) setenv("ZOLTEN_OSC52", c.osc52, 1);
      else unsetenv("ZOLTEN_OSC52");
      execl(ZOLTEN_BINARY, ZOLTEN_BINARY, "dash.txt", static_cast<char*>(nullptr));
    });
    if (std::string(c.term) != "linux") {
      ASSERT_TRUE(readUntil(QUERIES));
      send("\x1b[?62;22c");
    }
    ASSERT_TRUE(readUntil("строка=1"));
    send("\x1bl\x1b[2;5~");  // Alt-L, Ctrl-Ins
    ASSERT_TRUE(screenRowStartsWith(2, " a - \"b\" .")) << screenRow(2);
    const std::vector<std::string> first = {"a — «b» …\n"}, both = {"a — «b» …\n", " a — «b» …\n"};
    EXPECT_EQ(clipboardStrings(output_), c.sent ? first : std::vector<std::string>{})
        << testing::PrintToString(output_.substr(output_.size() > 400 ? output_.size() - 400 : 0));
    send("\x1b[2;5~");  // once more: the block as it is now
    ASSERT_TRUE(screenRowStartsWith(2, "  a - \"b\" .")) << screenRow(2);
    EXPECT_EQ(clipboardStrings(output_), c.sent ? both : std::vector<std::string>{});
  }
}

// Under a locale that is not UTF-8 the clipboard's text goes in the terminal's own set, as the
// screen does.
TEST_F(TerminalOnPty, UnderAKoi8LocaleTheClipboardComesInKoi8) {
  const bool installed = std::setlocale(LC_CTYPE, "ru_RU.KOI8-R") != nullptr;
  std::setlocale(LC_CTYPE, "C");
  if (!installed) GTEST_SKIP() << "the ru_RU.KOI8-R locale is not installed";
  std::ofstream(dir_ + "/box.txt", std::ios::binary) << "жук ≤ ═\r\n";
  startChild([] {
    setenv("LC_ALL", "ru_RU.KOI8-R", 1);
    unsetenv("ZOLTEN_OSC52");
    execl(ZOLTEN_BINARY, ZOLTEN_BINARY, "box.txt", static_cast<char*>(nullptr));
  });
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?62;22c");
  ASSERT_TRUE(readUntil("\xD3\xD4\xD2\xCF\xCB\xC1=1"));  // "строка=1" in KOI8-R
  mark();
  send("\x1bl\x1b[2;5~");  // Alt-L, Ctrl-Ins
  ASSERT_TRUE(readUntil("\x1b]52;c;"));
  markAfter("\x1b]52;c;");
  ASSERT_TRUE(readUntil("\a"));
  EXPECT_EQ(clipboardStrings(output_), std::vector<std::string>{convertText("жук ≤ ═\n", "UTF-8", "KOI8-R")});
}

// The bytes xterm (metaSendsEscape, which the program sets, and modifyOtherKeys) and kitty send
// for Alt or Ctrl with a Cyrillic letter, recorded: each is the key the letter sits on in the
// Russian layout. Alt+ы is Alt-S, which splits the line at the cursor.
TEST_F(TerminalOnPty, CyrillicLettersWithAltAreTheirKeysInXtermAndKitty) {
  struct Case {
    const char* what;
    std::string answers, keyboardSet, keyboardAnswer, altS;
  } cases[] = {
      {"xterm", "\x1bP>|XTerm(379)\x1b\\\x1b[?62;22c", "\x1b[>4;2m", "", "\x1bы"},
      {"xterm, modifyOtherKeys", "\x1bP>|XTerm(379)\x1b\\\x1b[?62;22c", "\x1b[>4;2m", "", "\x1b[27;3;1099~"},
      {"kitty with the base-layout key", "\x1b[?0u\x1b[?62;22c", "\x1b[>31u\x1b[?u", "\x1b[?31u", "\x1b[1099::115;3u"},
      {"kitty without it", "\x1b[?0u\x1b[?62;22c", "\x1b[>31u\x1b[?u", "\x1b[?31u", "\x1b[1099;3u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(readUntil(QUERIES));
    EXPECT_NE(output_.find("\x1b[?1036h"), std::string::npos) << "Alt as an Esc prefix";
    send(c.answers);
    ASSERT_TRUE(readUntil(c.keyboardSet)) << sinceMark();
    if (!c.keyboardAnswer.empty()) send(c.keyboardAnswer);
    ASSERT_TRUE(readUntil("строка=1"));
    send(c.altS);
    EXPECT_TRUE(screenRowStartsWith(3, "line 1 of the text")) << screenRow(2) << "\n" << screenRow(3);
    mark();
    send(c.what[0] == 'k' ? "\x1b[27u" : "\x1b");
    ASSERT_TRUE(readUntil("Esc) ?")) << sinceMark();
    send("0");
    EXPECT_EQ(waitExit(), 3);
    EXPECT_NE(sinceMark().find("\x1b[?1036l"), std::string::npos) << "given back";
  }
}

// Two pastes with nothing between them are two changes, also when each is only a character 866
// lacks that the editor takes as its stand-in: Undo (Alt-Y) takes back the second and not the first.
TEST_F(TerminalOnPty, TwoPastesBackToBackAreUndoneOneByOne) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1bP>|XTerm(379)\x1b\\\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  const std::string line = "line 1 of the text";
  for (const char* paste : {"ab", "\xE2\x80\x94"}) {
    SCOPED_TRACE(paste);
    const std::string bracketed = std::string("\x1b[200~") + paste + "\x1b[201~";
    send(bracketed + bracketed);
    auto pastedTwice = [&] {
      const std::string row = screenRow(2);
      const size_t at = row.find(line);
      return at != std::string::npos && at > 0 && at % 2 == 0 &&
             row.substr(0, at / 2) == row.substr(at / 2, at / 2);
    };
    for (int i = 0; i < 250 && !pastedTwice(); i++) readUntil("\x01never", 20);
    ASSERT_TRUE(pastedTwice()) << screenRow(2);
    const std::string before = screenRow(2);
    const std::string once = before.substr(0, before.find(line) / 2);
    send("\x1by");
    EXPECT_TRUE(screenRowStartsWith(2, once + line)) << before << "\n" << screenRow(2);
    send("\x1by");
    EXPECT_TRUE(screenRowStartsWith(2, line)) << screenRow(2);
  }
}

// kitty sends F11 as CSI 23~ and the keys after it with the keyboard's Num Lock, here off (the
// field left out): the F11 prefix still gives the keypad's digits, which draw their box corners
// and joins as in xterm (and do not move the cursor as End, Down and PgDn).
TEST_F(TerminalOnPty, TheKeypadPrefixTypesTheKeypadDigitInKitty) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?0u\x1b[?62;22c");
  ASSERT_TRUE(readUntil("\x1b[>31u\x1b[?u")) << sinceMark();
  send("\x1b[?31u");
  ASSERT_TRUE(readUntil("строка=1"));
  send("\x1b[23~\x1b[49;;49u\x1b[23~\x1b[23~\x1b[50;;50u\x1b[51;;51u\x1b[23~");
  EXPECT_TRUE(screenRowStartsWith(2, "└┴┘line 1 of the text")) << screenRow(2);
}

// A mode the program can set on the terminal, and its setting: DEC private modes ("?1049" as
// "h" or "l"), the keypad ("=" or ">"), the cursor style (DECSCUSR's parameter),
// modifyOtherKeys ("2", or "initial" once reset) and the depth of the kitty keyboard stack.
struct ModeSetting {
  std::string mode, value;
};

// The settings the bytes make, in order. Strings (ESC P ... ESC \) are skipped whole.
std::vector<ModeSetting> modeSettings(const std::string& bytes) {
  std::vector<ModeSetting> out;
  for (size_t i = 0; i + 1 < bytes.size(); i++) {
    if (bytes[i] != '\x1b') continue;
    const char c = bytes[i + 1];
    if (c == '=' || c == '>') out.push_back({"keypad", std::string(1, c)});
    if (c == 'P') {
      const size_t end = bytes.find("\x1b\\", i + 2);
      if (end == std::string::npos) break;
      i = end + 1;
      continue;
    }
    if (c != '[') continue;
    size_t j = i + 2;
    std::string params, inter;
    while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) params += bytes[j++];
    while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) inter += bytes[j++];
    if (j >= bytes.size()) break;
    const char final = bytes[j];
    i = j;
    if (params.rfind('?', 0) == 0 && inter.empty() && (final == 'h' || final == 'l')) {
      std::stringstream modes(params.substr(1));
      for (std::string mode; std::getline(modes, mode, ';');) out.push_back({"?" + mode, std::string(1, final)});
    } else if (inter == " " && final == 'q') {
      out.push_back({"cursor style", params.empty() ? "0" : params});
    } else if (params.rfind('>', 0) == 0 && final == 'u') {
      out.push_back({"kitty stack", "push"});
    } else if (params.rfind('<', 0) == 0 && final == 'u') {
      out.push_back({"kitty stack", "pop"});
    } else if (params == ">4" && final == 'm') {
      out.push_back({"modifyOtherKeys", "initial"});
    } else if (params.rfind(">4;", 0) == 0 && final == 'm') {
      out.push_back({"modifyOtherKeys", params.substr(3)});
    }
  }
  return out;
}

// The terminal's modes as the settings leave them; a DEC private mode not named is reset.
struct TerminalModes {
  std::map<std::string, std::string> value;

  std::string get(const std::string& mode) const {
    auto it = value.find(mode);
    return it != value.end() ? it->second : mode[0] == '?' ? "l" : "";
  }
  // False when the setting changes nothing.
  bool apply(const ModeSetting& s) {
    std::string next = s.value;
    if (s.mode == "kitty stack") next = std::to_string(std::stoi(get(s.mode)) + (s.value == "push" ? 1 : -1));
    if (get(s.mode) == next) return false;
    if (s.mode[0] == '?' && next == "l") value.erase(s.mode);
    else value[s.mode] = next;
    return true;
  }
};

// A terminal as it answers the queries, and the cursor style it has.
struct AnsweringTerminal {
  const char* name;
  std::string answers;         // to the queries
  std::string keyboardSet;     // what the answers make the program send
  std::string keyboardAnswer;  // to what it asks then
  std::string style;           // DECSCUSR's parameter for the style the terminal has
};

void PrintTo(const AnsweringTerminal& t, std::ostream* os) { *os << t.name; }

// How the program ends: a key, or a signal (0: none), and the exit code that follows.
struct WayOut {
  const char* name;
  std::string keys;
  int signal;
  int exitCode;
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class EndingOnPty : public TerminalOnPty,
                    public ::testing::WithParamInterface<std::tuple<AnsweringTerminal, WayOut>> {};

// Each mode the program changes on the terminal is given back, last changed first undone, when
// it ends: the cursor style as the terminal reported it, or its default where it did not.
TEST_P(EndingOnPty, GivesBackEveryModeInTheReverseOrder) {
  const AnsweringTerminal& t = std::get<0>(GetParam());
  const WayOut& way = std::get<1>(GetParam());
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES)) << sinceMark();
  // Answered once the first frame is out, so that the keyboard protocol is set after the
  // cursor: the order in which both are undone is then known.
  ASSERT_TRUE(readUntil("строка=1")) << sinceMark();
  send(t.answers);
  if (!t.keyboardSet.empty()) {
    ASSERT_TRUE(readUntil(t.keyboardSet)) << sinceMark();
  }
  if (!t.keyboardAnswer.empty()) send(t.keyboardAnswer);
  readUntil("\x01never", 100);
  mark();
  const std::string run = output_;
  if (!way.keys.empty()) send(way.keys);
  if (way.signal) {
    ASSERT_EQ(kill(pid_, way.signal), 0);
  }
  ASSERT_EQ(waitExit(), way.exitCode);
  const std::string ending = sinceMark();

  const TerminalModes before{{{"?25", "h"}, {"keypad", ">"}, {"cursor style", t.style},
                              {"modifyOtherKeys", "initial"}, {"kitty stack", "0"}}};
  TerminalModes modes = before;
  std::vector<std::string> changed;  // the modes away from their setting before, in the order they left it
  for (const ModeSetting& s : modeSettings(run)) {
    if (!modes.apply(s)) continue;
    std::erase(changed, s.mode);
    if (modes.get(s.mode) != before.get(s.mode)) changed.push_back(s.mode);
  }
  for (const char* mode : {"?1049", "keypad", "?2004", "?1004", "?1036", "?1003", "?1006", "cursor style"})
    EXPECT_NE(std::find(changed.begin(), changed.end(), mode), changed.end()) << mode << " never set";
  std::vector<std::string> undone;
  for (const ModeSetting& s : modeSettings(ending))
    if (modes.apply(s)) undone.push_back(s.mode);
  EXPECT_EQ(undone, std::vector<std::string>(changed.rbegin(), changed.rend())) << testing::PrintToString(ending);
  EXPECT_EQ(modes.value, before.value) << testing::PrintToString(ending);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, EndingOnPty,
    ::testing::Combine(::testing::Values(
        AnsweringTerminal{"xterm", "\x1bP1$r2 q\x1b\\\x1bP>|XTerm(379)\x1b\\\x1b[?62;22c", "\x1b[>4;2m", "", "2"},
        AnsweringTerminal{"kitty", "\x1b[?0u\x1bP1$r6 q\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;22c",
                          "\x1b[>31u\x1b[?u", "\x1b[?31u", "6"},
        // Its default style is what DECSCUSR 0 asks for.
        AnsweringTerminal{"silent", "\x1bP0$r\x1b\\\x1b[?62;22c", "", "", "0"}),
        ::testing::Values(WayOut{"Esc", "\x1b", 0, 2}, WayOut{"SIGTERM", "", SIGTERM, 1},
                          WayOut{"SIGHUP", "", SIGHUP, 1})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A slow start: the editor reads its text from a device that gives it only after a while, so
// that the terminal's answers are read only after the wait for them is over. They are still
// answers (acted upon, never typed into the text).
TEST_F(TerminalOnPty, LateAnswersAreNotTyped) {
  int textMaster = -1, textSlave = -1;
  ASSERT_EQ(openpty(&textMaster, &textSlave, nullptr, nullptr, nullptr), 0);
  const std::string textDevice = ttyname(textSlave);
  startChild([&] { execl(ZOLTEN_BINARY, ZOLTEN_BINARY, textDevice.c_str(), static_cast<char*>(nullptr)); });
  ASSERT_TRUE(readUntil(QUERIES));
  mark();
  send("\x1bP>|XTerm(379)\x1b\\\x1b[?62;22c");
  usleep(1500 * 1000);
  // A line, then the end of the device's input, for the read that ends the line and the next.
  const std::string text = "slow text\n\x04\x04";
  ASSERT_EQ(write(textMaster, text.data(), text.size()), ssize_t(text.size()));
  ASSERT_TRUE(readUntil("\x1b[>4;2m")) << screenRow(0) << "\n" << screenRow(1) << "\n" << screenRow(2);
  EXPECT_TRUE(screenRowStartsWith(2, "slow text ")) << screenRow(2);
  send("\x1b");
  EXPECT_EQ(waitExit(), 2) << "the text was changed";
  close(textSlave);
  close(textMaster);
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

// Synchronized output is ended at exit only on a terminal that has it: one that does not know the
// mode is never sent it (kitty, say, complains of every mode it does not know).
TEST_F(TerminalOnPty, SynchronizedOutputIsEndedAtExitOnlyWhereItWasUsed) {
  struct Case {
    const char* what;
    std::string answer;
    bool used;
  } cases[] = {
      {"the terminal has it", "\x1b[?2026;2$y", true},
      {"the terminal does not know it", "\x1b[?2026;0$y", false},
      {"no answer about it", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    pid_ = -1;
    master_ = -1;
    output_.clear();
    seen_ = 0;
    SetUp();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(readUntil(QUERIES));
    send(c.answer + "\x1b[?62;22c");
    ASSERT_TRUE(readUntil("строка=1"));
    send("\x1b[6~");  // PgDn: a whole new page, in one update where the terminal has them
    ASSERT_TRUE(screenRowStartsWith(2, "line 2")) << screenRow(2);
    mark();
    send("\x1b");
    EXPECT_EQ(waitExit(), 2);
    EXPECT_EQ(sinceMark().find("\x1b[?2026l") != std::string::npos, c.used) << testing::PrintToString(sinceMark());
    EXPECT_EQ(output_.find("2026h") != std::string::npos, c.used);
  }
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

TEST_F(TerminalOnPty, StopGivesTheTerminalBackAndTheEditorTakesItAgain) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  readUntil("\x01never", 200);
  mark();
  // The program is alone in its process group on a terminal of its own, so the stop itself is
  // discarded: it goes on at once, as after a continue.
  ASSERT_EQ(kill(pid_, SIGTSTP), 0);
  ASSERT_TRUE(readUntil("строка=1")) << "the screen is drawn again: " << sinceMark();
  const std::string tail = sinceMark();
  const size_t left = tail.find("\x1b[?1049l"), back = tail.find("\x1b[?1049h"), clear = tail.find("\x1b[2J");
  EXPECT_NE(left, std::string::npos);
  EXPECT_LT(left, back);
  EXPECT_LT(back, clear) << "a full repaint once it is back";
  readUntil("\x01never", 100);
  const long ticks = cpuTicks();
  readUntil("\x01never", 500);
  EXPECT_LE(cpuTicks() - ticks, 2) << "it waits without running";
  send("\x1b");
  EXPECT_EQ(waitExit(), 2);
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

// On a terminal larger than the screen, presses on the blank rest of it do nothing, although the
// nearest edge cells would move the cursor (a text row), or scroll (the bottom right corner).
TEST_F(TerminalOnPty, ClicksBesideTheScreenAreNoClicks) {
  ASSERT_NO_FATAL_FAILURE(start(nullptr, 100, 30));
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  struct Place {
    int col, row;  // 1-based, as SGR reports them
  };
  const Place beside[] = {{95, 10}, {90, 28}, {40, 29}, {81, 25}, {100, 1}};
  for (const Place& p : beside) {
    const std::string at = std::to_string(p.col) + ";" + std::to_string(p.row);
    send("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  }
  send("Q");
  EXPECT_TRUE(screenRowStartsWith(2, "Qline 1 of the text")) << screenRow(2);
  EXPECT_TRUE(screenRowStartsWith(0, "text.txt      строка=1     колонка=2 ")) << screenRow(0);

  // On the screen, the cell at its edge is clicked as before.
  send("\x1b[<0;80;6M\x1b[<0;80;6m");
  EXPECT_TRUE(screenRowStartsWith(0, "text.txt      строка=4     колонка=80 ")) << screenRow(0);
  send("\x1b");
  ASSERT_TRUE(readUntil("Esc) ?")) << sinceMark();
  send("0");
  EXPECT_EQ(waitExit(), 3);
}

TEST_F(TerminalOnPty, TruecolourWhenTheTerminalSaysSo) {
  ASSERT_NO_FATAL_FAILURE(start("truecolor"));
  ASSERT_TRUE(readUntil(QUERIES));
  send("\x1b[?62;22c");
  ASSERT_TRUE(readUntil("строка=1"));
  EXPECT_NE(output_.find("38;2;170;170;170"), std::string::npos);  // light grey text
  EXPECT_EQ(output_.find("\x1b[0;37;40m"), std::string::npos);
}

// The platform call that hands the terminal to another program, on the pty: a machine on the
// terminal front-end shows a line, runs the program with the terminal, and shows the line again.
class HandingOverTheTerminal : public TerminalOnPty {
 protected:
  static constexpr const char* SCREEN_TEXT = "THE EDITOR'S SCREEN";

  void SetUp() override {
    TerminalOnPty::SetUp();
    ASSERT_EQ(pipe2(reportPipe_, O_CLOEXEC), 0);
  }

  void TearDown() override {
    if (editorGroup_ > 0) kill(-editorGroup_, SIGKILL);
    for (int fd : reportPipe_)
      if (fd >= 0) close(fd);
    TerminalOnPty::TearDown();
  }

  // In the child: shows SCREEN_TEXT, hands the terminal to the program, shows the text again,
  // and reports the program's exit code and whether the terminal was raw again after it.
  [[noreturn]] static void runMachine(const std::vector<std::string>& program, int reportFd) {
    terminal::TerminalFrontEnd frontEnd;
    std::string error;
    if (!frontEnd.open(terminal::Options{}, error)) _exit(125);
    pc::MachineConfig config;
    config.persistSearchRecord = false;
    config.displayCols = frontEnd.displayCols();
    config.displayRows = frontEnd.displayRows();
    pc::boot(config, &frontEnd);
    uint16_t* cells = pc::video::pageCells(0);
    for (size_t i = 0; SCREEN_TEXT[i]; i++) cells[i] = static_cast<uint16_t>(0x0700 | uint8_t(SCREEN_TEXT[i]));
    frontEnd.waitInput(frontEnd.nowMs() + 300);  // drawn, and the terminal's answers read
    int code = 0;
    try {
      code = frontEnd.runProgram(program);
    } catch (const pc::MachineHalt& halt) {
      dprintf(reportFd, "halted %d\n", halt.exitCode);
      _exit(0);
    }
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    const bool raw = !(modes.c_lflag & (ICANON | ECHO | ISIG));
    frontEnd.waitInput(frontEnd.nowMs() + 300);
    dprintf(reportFd, "program %d, raw %d\n", code, raw ? 1 : 0);
    frontEnd.close();
    pc::shutdown();
    _exit(0);
  }

  enum class Start {
    ALONE,           // the machine is the child itself
    FOREGROUND_JOB,  // the child is a shell with job control, the machine its job in the foreground
    BACKGROUND_JOB,  // ... started in the background
  };

  // As a shell with job control, the child reports the job's stops, gives it the terminal and
  // continues it each time.
  void startMachine(const std::vector<std::string>& program, Start how = Start::ALONE) {
    const int reportFd = reportPipe_[1];
    startChild([program, reportFd, how] {
      if (system("stty -g > stty.before") != 0) _exit(126);
      if (how == Start::ALONE) runMachine(program, reportFd);
      signal(SIGTTOU, SIG_IGN);
      const pid_t job = fork();
      if (job == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_DFL);
        // A job started in the foreground starts once the shell has given it the terminal.
        while (how == Start::FOREGROUND_JOB && tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);
        runMachine(program, reportFd);
      }
      setpgid(job, job);
      if (how == Start::FOREGROUND_JOB) tcsetpgrp(STDIN_FILENO, job);
      dprintf(reportFd, "job %d\n", job);
      int status = 0;
      while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
        dprintf(reportFd, "stopped\n");
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
      }
      dprintf(reportFd, "ended %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      _exit(0);
    });
    close(reportPipe_[1]);
    reportPipe_[1] = -1;
    if (how != Start::ALONE) {
      ASSERT_TRUE(reportsUntil("\n"));
      editorGroup_ = std::atoi(reports_.c_str() + 4);
    }
    ASSERT_TRUE(readUntil(QUERIES)) << sinceMark();
    send("\x1b[?62;22c");
    ASSERT_TRUE(readUntil(SCREEN_TEXT)) << sinceMark();
    markAfter(SCREEN_TEXT);
  }

  // Reads the child's reports, and meanwhile what it writes on the terminal, until text is
  // among the reports or the time is up.
  bool reportsUntil(const std::string& text, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool terminalOpen = true;
    while (reports_.find(text) == std::string::npos) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
      pollfd p[2] = {{terminalOpen ? master_ : -1, POLLIN, 0}, {reportPipe_[0], POLLIN, 0}};
      if (poll(p, 2, left) <= 0) continue;
      char buf[4096];
      if (p[0].revents) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) output_.append(buf, size_t(n));
        else terminalOpen = false;
      }
      if (p[1].revents) {
        ssize_t n = read(reportPipe_[0], buf, sizeof buf);
        if (n <= 0) return reports_.find(text) != std::string::npos;
        reports_.append(buf, size_t(n));
      }
    }
    return true;
  }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  int reportPipe_[2] = {-1, -1};
  std::string reports_;
  pid_t editorGroup_ = -1;
};

TEST_F(HandingOverTheTerminal, TheProgramGetsTheTerminalAsItWasAndTheScreenComesBack) {
  ASSERT_NO_FATAL_FAILURE(
      startMachine({"/bin/sh", "-c", "stty -g > stty.during; echo ready; read line; echo \"got:$line\""}));
  ASSERT_TRUE(readUntil("ready")) << sinceMark();
  const std::string handing = sinceMark();
  for (const char* undone : {"\x1b[?1049l", "\x1b[?2004l", "\x1b[?1006l", "\x1b[?25h", "\x1b>"})
    EXPECT_NE(handing.find(undone), std::string::npos) << "not undone before the program: " << undone + 1;
  EXPECT_LT(handing.find("\x1b[?1049l"), handing.find("ready"));
  EXPECT_EQ(readFile(dir_ + "/stty.during"), readFile(dir_ + "/stty.before")) << "the modes the terminal had";

  // The program reads the terminal a line at a time, with the echo.
  markAfter("ready");
  send("hello\r");
  ASSERT_TRUE(readUntil("got:hello")) << sinceMark();
  EXPECT_NE(sinceMark().find("hello\r\ngot:hello"), std::string::npos) << sinceMark();

  markAfter("got:hello");
  ASSERT_TRUE(readUntil(SCREEN_TEXT)) << sinceMark();
  const std::string back = sinceMark();
  const size_t enter = back.find("\x1b[?1049h"), clear = back.find("\x1b[2J");
  EXPECT_NE(enter, std::string::npos);
  EXPECT_LT(enter, clear);
  EXPECT_LT(clear, back.find(SCREEN_TEXT)) << "the whole screen drawn again";
  EXPECT_NE(back.find("\x1b[?2004h"), std::string::npos);
  ASSERT_TRUE(reportsUntil("\n"));
  EXPECT_EQ(reports_, "program 0, raw 1\n");
}

TEST_F(HandingOverTheTerminal, CtrlCEndsTheProgramAndNotTheEditor) {
  ASSERT_NO_FATAL_FAILURE(startMachine({"/bin/sh", "-c", "echo ready; exec sleep 10"}));
  ASSERT_TRUE(readUntil("ready")) << sinceMark();
  markAfter("ready");
  send("\x03");
  ASSERT_TRUE(readUntil(SCREEN_TEXT, 3000)) << sinceMark();
  ASSERT_TRUE(reportsUntil("\n"));
  EXPECT_EQ(reports_, "program " + std::to_string(128 + SIGINT) + ", raw 1\n");
}

// SIGTERM while the program runs ends the run there, without waiting for the program's end.
TEST_F(HandingOverTheTerminal, SigtermEndsTheRunWhileTheProgramRuns) {
  ASSERT_NO_FATAL_FAILURE(startMachine({"/bin/sh", "-c", "echo ready; exec sleep 10"}));
  ASSERT_TRUE(readUntil("ready")) << sinceMark();
  kill(pid_, SIGTERM);
  ASSERT_TRUE(reportsUntil("\n", 3000)) << "still waiting for the program";
  EXPECT_EQ(reports_, "halted 1\n");
}

TEST_F(HandingOverTheTerminal, CtrlZStopsTheEditorWithTheProgramAndBothGoOn) {
  ASSERT_NO_FATAL_FAILURE(startMachine({"/bin/sh", "-c", "echo ready; sleep 2; echo done"}, Start::FOREGROUND_JOB));
  ASSERT_TRUE(readUntil("ready")) << sinceMark();
  send("\x1a");
  ASSERT_TRUE(reportsUntil("stopped\n", 3000)) << "the shell sees the job stop: " << reports_;
  ASSERT_TRUE(readUntil("done")) << sinceMark();
  ASSERT_TRUE(readUntil(SCREEN_TEXT)) << sinceMark();
  ASSERT_TRUE(reportsUntil("ended 0\n")) << reports_;
  EXPECT_EQ(reports_.substr(reports_.find('\n') + 1), "stopped\nprogram 0, raw 1\nended 0\n");
}

TEST_F(HandingOverTheTerminal, StartedInTheBackgroundItWaitsForTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(startMachine({"true"}, Start::BACKGROUND_JOB));
  ASSERT_TRUE(reportsUntil("ended 0\n")) << reports_;
  EXPECT_EQ(reports_.substr(reports_.find('\n') + 1), "stopped\nprogram 0, raw 1\nended 0\n")
      << "stopped before it took the terminal";
}

TEST_F(HandingOverTheTerminal, TheEditorTakesTheForegroundBackFromTheProgram) {
  if (system("perl -MPOSIX -e 1 2>/dev/null") != 0) GTEST_SKIP() << "no perl to move the foreground";
  // The program leaves the terminal to a process group of its own, as a shell killed while one
  // of its jobs was in the foreground would.
  ASSERT_NO_FATAL_FAILURE(startMachine(
      {"perl", "-MPOSIX", "-e", "setpgid(0, 0); $SIG{TTOU} = 'IGNORE'; tcsetpgrp(0, getpgrp()) or exit 1"}));
  ASSERT_TRUE(readUntil(SCREEN_TEXT)) << sinceMark();
  ASSERT_TRUE(reportsUntil("\n"));
  EXPECT_EQ(reports_, "program 0, raw 1\n");
}

}  // namespace
