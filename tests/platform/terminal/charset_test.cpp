// The terminal's own character set: under a locale that is not UTF-8 the screen and the usage
// are written in it (look-alikes where it lacks a glyph) and what is typed is read in it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/charset.h"
#include "support/pty_read.h"
#include "support/run_editor.h"

namespace {

constexpr const char* KOI8_LOCALE = "ru_RU.KOI8-R";

bool koi8LocaleInstalled() {
  const bool there = std::setlocale(LC_CTYPE, KOI8_LOCALE) != nullptr;
  std::setlocale(LC_CTYPE, "C");
  return there;
}

TEST(TerminalCharset, GlyphsInAnEightBitSet) {
  const pc::Charset koi8 = pc::Charset::named("KOI8-R");
  ASSERT_FALSE(koi8.utf8());
  struct Case {
    uint8_t cp866;
    std::string shown;
  } cases[] = {
      {0x80, "\xE1"},  // А
      {0xAF, "\xD0"},  // п
      {0xF1, "\xA3"},  // ё
      {0xC4, "\x80"},  // ─, which KOI8-R has
      {0xC9, "\xA5"},  // ╔
      {0xF6, "?"},     // Ў, which it lacks
      {'a', "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(koi8.glyphs()[c.cp866], c.shown) << int(c.cp866);
  EXPECT_EQ(koi8.characters()[0xD6], U'\u0436');  // ж
  const pc::Charset cp1251 = pc::Charset::named("CP1251");
  EXPECT_EQ(cp1251.glyphs()[0xC9], "+") << "1251 has no box drawing: corners as +";
  EXPECT_EQ(cp1251.glyphs()[0xCD], "-");
  EXPECT_EQ(cp1251.fromUtf8("Это — «да»"), "\xDD\xF2\xEE \x97 \xAB\xE4\xE0\xBB");
  EXPECT_TRUE(pc::Charset::named("UTF-8").utf8());
  EXPECT_TRUE(pc::Charset::named("no such set").utf8());
}

// zolten in a pseudo-terminal under a KOI8-R locale: its screen comes in KOI8-R bytes, and a
// letter typed in KOI8-R is the letter.
TEST(TerminalCharset, TheScreenUnderAKoi8Locale) {
  if (!koi8LocaleInstalled()) GTEST_SKIP() << "the " << KOI8_LOCALE << " locale is not installed";
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "line 1\r\n");
  int master = -1;
  winsize ws{25, 80, 0, 0};
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", KOI8_LOCALE, 1);
    for (const char* name : {"XTERM_VERSION", "COLORTERM", "TMUX", "STY"}) unsetenv(name);
    execl(ZOLTEN_BINARY, ZOLTEN_BINARY, "t.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  ASSERT_TRUE(readPtyUntil(master, out, 0, "\x1b[c", 5000));
  ASSERT_EQ(write(master, "\x1b[?62;22c", 9), 9);
  const std::string row = "\xD3\xD4\xD2\xCF\xCB\xC1=1";  // "строка=1" in KOI8-R
  EXPECT_TRUE(readPtyUntil(master, out, 0, row, 5000)) << out;
  EXPECT_EQ(out.find("строка"), std::string::npos) << "no UTF-8 on the screen";
  const size_t mark = out.size();
  ASSERT_EQ(write(master, "\xD6", 1), 1);  // ж typed in KOI8-R
  EXPECT_TRUE(readPtyUntil(master, out, mark, "\xD6line 1", 5000)) << out.substr(mark);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
}

TEST(TerminalCharset, TheUsageUnderAKoi8Locale) {
  if (!koi8LocaleInstalled()) GTEST_SKIP() << "the " << KOI8_LOCALE << " locale is not installed";
  const std::string dir = makeTempDir();
  const std::string command = "cd " + dir + " && LC_ALL=" + KOI8_LOCALE + " " + ZOLTEN_BINARY + " --help > usage.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string usage = readFile(dir + "/usage.txt");
  EXPECT_NE(usage.find("\xF7\xD9\xDA\xCF\xD7"), std::string::npos) << "Вызов in KOI8-R";
  EXPECT_EQ(usage.find("\xD0\x92"), std::string::npos) << "no UTF-8 В";
}

}  // namespace
