// Loading and saving through the headless runner: files written byte for byte, the load-time
// warnings on screen before the first key, the reload with narrow lines, bad names and targets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/run_editor.h"

namespace {

std::string numbered(int count, const char* eol = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; i++) text += "line " + std::to_string(i) + eol;
  return text;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST(FilesEndToEnd, SavedBytesForBytes) {
  struct Case {
    const char* what;
    std::string before;
    std::string keys;
    std::string after;
    int exitCode;
  } cases[] = {
      {"CR LF", "hello\r\nworld\r\n", "X<F2><A-x>", "Xhello\r\nworld\r\n", 0},
      {"bare LF stays LF", "hello\nworld\n", "X<F2><A-x>", "Xhello\nworld\n", 0},
      {"saved on leaving", "hello\r\n", "X<Esc>1", "Xhello\r\n", 1},
      {"discarded on leaving", "hello\r\n", "X<Esc>0", "hello\r\n", 3},
      {"trailing blanks go", "a   \r\n   \r\n", "<F2><A-x>", "a\r\n\r\n", 0},
      {"NUL bytes stay", std::string("a\0b\r\n", 5), "X<F2><A-x>", std::string("Xa\0b\r\n", 6), 0},
      // Code page 1251 in, typed Cyrillic, code page 1251 out.
      {"code page 1251", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\r\n", "ж<F2><A-x>",
       "\xE6\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\r\n", 0},
  };
  for (const auto& c : cases) {
    std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", c.before);
    HeadlessRun run = runHeadless(c.keys, {"t.txt"}, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << run.stderrText;
    EXPECT_EQ(readFile(dir + "/t.txt"), c.after) << c.what;
  }
}

TEST(FilesEndToEnd, LoadWarningsWaitForTheUser) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"a line cut", "first\r\n" + std::string(300, 'a') + "\r\nlast\r\n",
       "СТРОКИ ДЛИННЕЕ 255 СИМВОЛОВ УРЕЗАНЫ! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!"},
      {"too many lines", numbered(20000), "СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!"},
  };
  for (const auto& c : cases) {
    std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", c.text);
    // No key yet: the warning is on the message line.
    HeadlessRun run = runHeadless("", {"t.txt"}, dir);
    EXPECT_EQ(run.exitCode, 124) << c.what;
    EXPECT_EQ(run.row(2).find(c.message), 0u) << c.what << ": " << run.row(2);
    EXPECT_EQ(run.dump["bells"].asInt(), 1) << c.what;
    // A key ends the wait and is not lost.
    run = runHeadless("Z", {"t.txt"}, dir);
    EXPECT_EQ(run.lines().at(0)[0], 'Z') << c.what;
    EXPECT_EQ(readFile(dir + "/t.txt"), c.text) << c.what << ": nothing written";
  }
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", numbered(20000));
  HeadlessRun run = runHeadless("", {"t.txt"}, dir);
  EXPECT_EQ(run.state()["lineCount"].asInt(), 12287);
  EXPECT_EQ(run.lines().back(), "line 12287");
}

TEST(FilesEndToEnd, SmallHeapReloadsWithNarrowLines) {
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", numbered(1000));
  HeadlessRun run = runHeadless("<F2><A-x>", {"--heap", "128", "t.txt"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_EQ(run.state()["lineWidth"].asInt(), 7);
  EXPECT_EQ(run.state()["lineCount"].asInt(), 1000);
  EXPECT_EQ(readFile(dir + "/t.txt"), numbered(1000));

  // Far too little memory even for narrow lines: the editor ends without touching the file.
  writeFile(dir + "/big.txt", numbered(12000));
  run = runHeadless("<wait:3000>", {"--heap", "64", "big.txt"}, dir);
  EXPECT_EQ(run.exitCode, 2) << run.stderrText;
  EXPECT_EQ(readFile(dir + "/big.txt"), numbered(12000));
}

// A name that does not exist is only tried: the file appears when the text is saved.
TEST(FilesEndToEnd, NewFileExistsOnlyOnceSaved) {
  struct Case {
    const char* what;
    std::string keys;
    int exitCode;
    bool written;
  } cases[] = {
      {"left unchanged", "<A-x>", 2, false},
      {"typed, left with Esc, not saved", "abc<Esc>0", 3, false},
      {"typed, then Esc and Esc again to go on", "abc<Esc><Esc>", 124, false},
      {"saved with F2", "abc<F2><A-x>", 0, true},
      {"saved on leaving", "abc<Esc>1", 1, true},
  };
  for (const auto& c : cases) {
    std::string dir = makeTempDir();
    HeadlessRun run = runHeadless(c.keys, {"new.txt"}, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(run.state()["fileName"].string, "new.txt") << c.what;
    EXPECT_EQ(exists(dir + "/new.txt"), c.written) << c.what;
    if (c.written) {
      EXPECT_EQ(readFile(dir + "/new.txt"), "abc\r\n") << c.what;
    }
  }
}

TEST(FilesEndToEnd, InvalidNameIsAskedAgain) {
  std::string dir = makeTempDir();
  mkdir((dir + "/folder").c_str(), 0755);
  writeFile(dir + "/good.txt", "good\r\n");
  HeadlessRun run = runHeadless("<wait:2100>good.txt<Enter>", {"folder"}, dir);
  EXPECT_EQ(run.exitCode, 124);
  EXPECT_EQ(run.state()["fileName"].string, "good.txt");
  EXPECT_EQ(run.lines(), std::vector<std::string>{"good"});

  run = runHeadless("<wait:2100><Esc>", {"nowhere/t.txt"}, dir);
  EXPECT_EQ(run.state()["fileName"].string, "");
  EXPECT_EQ(run.state()["lineCount"].asInt(), 1);
  EXPECT_FALSE(exists(dir + "/nowhere"));
}

TEST(FilesEndToEnd, SaveThatFailsKeepsTheTextModified) {
  std::string dir = makeTempDir();
  mkdir((dir + "/folder").c_str(), 0755);
  // A full device as the name given on F2; then leaving with "save" does not end the editor.
  HeadlessRun run = runHeadless("abc<F2>/dev/full<Enter><wait:2100><A-x>1", {}, dir);
  EXPECT_EQ(run.exitCode, 124) << "the editor stays with the unsaved text";
  EXPECT_EQ(run.state()["modified"].asInt(), 1);
  EXPECT_EQ(run.row(2).find("Ошибка записи или файл - только для чтения!"), 0u) << run.row(2);

  // A directory cannot be written: the name is asked again; Esc gives up.
  run = runHeadless("abc<F2>folder<Enter><wait:2100><Esc><A-x>0", {}, dir);
  EXPECT_EQ(run.exitCode, 3);
}

TEST(FilesEndToEnd, SaveBlockAndSaveToDrive) {
  std::string dir = makeTempDir();
  std::string drive = makeTempDir();
  writeFile(dir + "/t.txt", "text\r\n");
  HeadlessRun run = runHeadless("<S-F2>", {"t.txt"}, dir);
  EXPECT_EQ(run.row(2).find("Нет помеченного блока!"), 0u) << run.row(2);

  run = runHeadless("<A-F2>b<A-x>", {"t.txt"}, dir, {"ZOLTEN_DRIVE_B=" + drive});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(readFile(drive + "/t.txt"), "text\r\n");
}

}  // namespace
