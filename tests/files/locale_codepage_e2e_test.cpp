// A text that shows no code page of its own (plain ASCII, empty, new) takes the locale's; one that
// shows its code page keeps it whatever the locale. Through the real program, headless.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_editor.h"

namespace {

// "где" and "абв" in each code page.
const std::string GDE_UTF8 = "где", GDE_866 = "\xA3\xA4\xA5", GDE_1251 = "\xE3\xE4\xE5";
const std::string ABV_UTF8 = "абв", ABV_866 = "\xA0\xA1\xA2", ABV_1251 = "\xE0\xE1\xE2";

TEST(LocaleCodePage, PlainTextsTakeTheLocalesAndOthersKeepTheirs) {
  const std::string dir = makeTempDir();
  const struct {
    const char* locale;
    bool cp866Option;
    const char* content;  // "new", or what the file holds
    std::string bytes;
    std::string saved;    // after "где" typed at the end of the first line and a save
  } cases[] = {
      {"C.UTF-8", false, "new", "", GDE_UTF8 + "\r\n"},
      {"C.UTF-8", false, "ASCII only", "abc\r\n", "abc" + GDE_UTF8 + "\r\n"},
      {"C.UTF-8", false, "empty", "", GDE_UTF8 + "\r\n"},
      {"C.UTF-8", false, "866", ABV_866 + "\r\n", ABV_866 + GDE_866 + "\r\n"},
      {"C.UTF-8", false, "1251", ABV_1251 + "\r\n", ABV_1251 + GDE_1251 + "\r\n"},
      {"C.UTF-8", false, "UTF-8", ABV_UTF8 + "\r\n", ABV_UTF8 + GDE_UTF8 + "\r\n"},
      {"ru_RU.UTF-8", false, "ASCII only", "abc\n", "abc" + GDE_UTF8 + "\n"},
      {"ru_RU.CP1251", false, "new", "", GDE_1251 + "\r\n"},
      {"ru_RU.CP1251", false, "ASCII only", "abc\r\n", "abc" + GDE_1251 + "\r\n"},
      {"ru_RU.CP1251", false, "866", ABV_866 + "\r\n", ABV_866 + GDE_866 + "\r\n"},
      {"ru_RU.CP1251", false, "UTF-8", ABV_UTF8 + "\r\n", ABV_UTF8 + GDE_UTF8 + "\r\n"},
      {"ru_RU.IBM866", false, "ASCII only", "abc\r\n", "abc" + GDE_866 + "\r\n"},
      {"C", false, "new", "", GDE_866 + "\r\n"},
      {"C", false, "ASCII only", "abc\r\n", "abc" + GDE_866 + "\r\n"},
      {"C", false, "1251", ABV_1251 + "\r\n", ABV_1251 + GDE_1251 + "\r\n"},
      {"C.UTF-8", true, "new", "", GDE_866 + "\r\n"},
      {"C.UTF-8", true, "ASCII only", "abc\r\n", "abc" + GDE_866 + "\r\n"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.locale) + (c.cp866Option ? " --cp866" : "") + ", " + c.content;
    const std::string file = dir + "/t.txt";
    std::remove(file.c_str());
    if (std::string(c.content) != "new") writeFile(file, c.bytes);
    std::vector<std::string> args;
    if (c.cp866Option) args.push_back("--cp866");
    args.push_back("t.txt");
    HeadlessRun run = runHeadless("<End>где<Esc>1", args, dir, {std::string("LC_ALL=") + c.locale});
    EXPECT_EQ(run.exitCode, 1) << what;
    EXPECT_EQ(readFile(file), c.saved) << what;
  }
}

// The message line's fill says what a text got: ▒ for UTF-8, ░ for the others.
TEST(LocaleCodePage, TheMessageLineShowsWhichCodePageAPlainTextGot) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "abc\r\n");
  for (const auto& [locale, fill] : {std::pair{"C.UTF-8", "▒"}, std::pair{"C", "░"}}) {
    HeadlessRun run = runHeadless("", {"t.txt"}, dir, {std::string("LC_ALL=") + locale});
    EXPECT_EQ(run.row(2).substr(run.row(2).size() - std::string(fill).size()), fill) << locale << ": " << run.row(2);
    EXPECT_EQ(run.state()["utf8Text"].asInt(), std::string(locale) == "C.UTF-8" ? 1 : 0) << locale;
  }
}

// The standard input is a text like any file: its code page is found, or the locale's taken.
TEST(LocaleCodePage, TheStandardInputIsAnUnnamedTextThatF2Names) {
  const std::string dir = makeTempDir();
  const struct {
    const char* locale;
    std::string input, keys, saved;
  } cases[] = {
      {"C.UTF-8", "привет\n", "<F2>out.txt<Enter><Esc>", "привет\n"},
      {"C", "привет\n", "<F2>out.txt<Enter><Esc>", "привет\n"},  // UTF-8 by its bytes
      {"C.UTF-8", "hello\n", "<End>мир<F2>out.txt<Enter><Esc>", "helloмир\n"},
      {"C", "hello\n", "<End>мир<F2>out.txt<Enter><Esc>", "hello\xAC\xA8\xE0\n"},
  };
  for (const auto& c : cases) {
    std::remove((dir + "/out.txt").c_str());
    writeFile(dir + "/in.txt", c.input);
    const std::string command = "cd '" + dir + "' && LC_ALL=" + c.locale + " " + ZOLTEN_BINARY + " --keys '" +
                                c.keys + "' - <in.txt >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.locale;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.locale << " " << c.input << ": saved with F2";
    EXPECT_EQ(readFile(dir + "/out.txt"), c.saved) << c.locale << " " << c.input;
  }
  // Nothing of the copy of the input is left behind, and the text had no name before F2.
  const std::string probe = "cd '" + dir + "' && TMPDIR='" + dir + "' " + ZOLTEN_BINARY +
                            " --keys '' --dump dump.json - <in.txt >/dev/null 2>&1";
  ASSERT_EQ(std::system(probe.c_str()) >> 8, 124);
  EXPECT_NE(readFile(dir + "/dump.json").find("\"fileName\": \"\""), std::string::npos);
  std::remove((dir + "/dump.json").c_str());
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("zolten-stdin"), std::string::npos) << entry.path();
}

}  // namespace
