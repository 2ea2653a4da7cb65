// Loading and saving through the headless runner: files written byte for byte, the load-time
// warnings on screen before the first key, the reload with narrow lines, bad names and targets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/linestr.h"
#include "support/json.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

std::string numbered(int count, const char* eol = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; i++) text += "line " + std::to_string(i) + eol;
  return text;
}

// True for a folder as well as a file, because only the success of stat counts; every failure of
// stat reads as "not there".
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
      {"trailing blanks of unchanged lines stay", "a   \r\n   \r\n", "<F2><A-x>", "a   \r\n   \r\n", 0},
      {"trailing blanks of a changed line go", "a   \r\n   \r\n", "X<F2><A-x>", "Xa\r\n   \r\n", 0},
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

// Every text is run twice. Without keys the run ends with 124, the code these tests expect
// wherever no key made the editor leave, and the screen still holds the warning. With a single Z
// the warning must go and the Z must be in the text.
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
    // A find result of 0 means the message starts in the first column; a message that is missing
    // gives npos and fails too.
    EXPECT_EQ(run.row(2).find(c.message), 0u) << c.what << ": " << run.row(2);
    EXPECT_EQ(run.dump["bells"].asInt(), 1) << c.what;
    // A key ends the wait and is not lost.
    run = runHeadless("Z", {"t.txt"}, dir);
    EXPECT_EQ(run.lines().at(0)[0], 'Z') << c.what;
    EXPECT_EQ(readFile(dir + "/t.txt"), c.text) << c.what << ": nothing written";
  }
  // The limit keeps the head of the text and drops the tail: of 20000 lines the first 12287
  // remain, which the number in the last line proves.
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
  // Exit code 2 is also what leaving an unchanged text gives, so the bytes of the file are
  // compared as well.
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
    // Whether new.txt must be in the folder after the run. The folder starts out empty, so a file
    // found there can only come from the editor.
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
      // The line end is added by the save: the keys contain no Enter, yet a new text gets CR LF
      // after its last line.
      EXPECT_EQ(readFile(dir + "/new.txt"), "abc\r\n") << c.what;
    }
  }
}

// The name given at the start is a folder, so the editor asks for another. The first run answers
// with a good name, the second gives up with Esc and gets an unnamed text of one line; the missing
// folder "nowhere" must not be created on the way.
TEST(FilesEndToEnd, InvalidNameIsAskedAgain) {
  std::string dir = makeTempDir();
  mkdir((dir + "/folder").c_str(), 0755);
  writeFile(dir + "/good.txt", "good\r\n");
  HeadlessRun run = runHeadless("<wait:2100>good.txt<Enter>", {"folder"}, dir);
  EXPECT_EQ(run.exitCode, 124);
  EXPECT_EQ(run.state()["fileName"].string, "good.txt");
  // Exactly one line: the CR LF at the end of the file closes "good" and does not open an empty
  // second line.
  EXPECT_EQ(run.lines(), std::vector<std::string>{"good"});

  run = runHeadless("<wait:2100><Esc>", {"nowhere/t.txt"}, dir);
  EXPECT_EQ(run.state()["fileName"].string, "");
  EXPECT_EQ(run.state()["lineCount"].asInt(), 1);
  EXPECT_FALSE(exists(dir + "/nowhere"));
}

// On /dev/full every write fails for lack of room. F2 fails first, then Alt-X with "1" tries to
// save again and fails too, so the editor must stay open (124) with the text still marked as
// modified instead of dropping it.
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
  // After the Esc the text is still unsaved, so Alt-X asks, and the "0" discards it: code 3, not
  // the 2 of an unchanged text.
  EXPECT_EQ(run.exitCode, 3);
}

// The first run asks to save a block when none is marked and gets a message. The second writes a
// copy to drive B, which the environment variable ties to a second temporary folder, so the copy
// cannot be mistaken for the original.
TEST(FilesEndToEnd, SaveBlockAndSaveToDrive) {
  std::string dir = makeTempDir();
  std::string drive = makeTempDir();
  writeFile(dir + "/t.txt", "text\r\n");
  HeadlessRun run = runHeadless("<S-F2>", {"t.txt"}, dir);
  EXPECT_EQ(run.row(2).find("Нет помеченного блока!"), 0u) << run.row(2);

  run = runHeadless("<A-F2>b<A-x>", {"t.txt"}, dir, {"ZOLTEN_DRIVE_B=" + drive});
  // Writing the copy leaves the text itself unchanged, hence 2 as after a plain Alt-X.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(readFile(drive + "/t.txt"), "text\r\n");
}


// Code page 1251 bytes of a code page 866 text (Russian letters only, as the editor converts).
std::string in1251(const std::string& cp866Text) {
  std::string out = cp866Text;
  for (char& ch : out) {
    // A plain char may be signed, and then no byte would ever compare as 80h or more.
    auto c = static_cast<uint8_t>(ch);
    // The branches must exclude each other. The letter а is A0h and becomes E0h, a value the next
    // branch would move on to F0h if it were tested as well. Bytes B0h to DFh, the box drawing
    // among them, match no branch and stay.
    if (c >= 0x80 && c <= 0xAF) c = static_cast<uint8_t>(c + 0x40);
    else if (c >= 0xE0 && c <= 0xEF) c = static_cast<uint8_t>(c + 0x10);
    else if (c == 0xF0) c = 0xA8;
    else if (c == 0xF1) c = 0xB8;
    ch = static_cast<char>(c);
  }
  return out;
}

// The line ends are added after the conversion, which makes no difference to them, since in1251
// leaves bytes below 80h alone.
std::string crLfLines(const std::vector<std::string>& utf8Lines, bool codePage1251 = false) {
  std::string bytes;
  for (const auto& l : utf8Lines) bytes += (codePage1251 ? in1251(cp(l)) : cp(l)) + "\r\n";
  return bytes;
}

// Real texts in either code page: each opens readable, and F2 writes back the very bytes it read.
TEST(FilesEndToEnd, CodePageOfRealTextsIsTold) {
  // A hard case for telling the code pages apart. In 866 these 27 letters average about 194, high
  // enough to look like 1251. What decides is that 15 of them lie in A0h-AFh (а-п) and just one,
  // the ё at F1h, in F0h-FFh.
  const std::vector<std::string> richInRtoYa = {"первое второе третье четвёртое"};
  const std::vector<std::string> prose = {
      "Утром в пятницу Серёжа отправился через рощу к реке, где тихо журчала вода.",
      "Старый рыбак сидел у самой воды и чинил сеть, которую порвали щуки.",
      "Вёсла лежали рядом, а в ведре плескались три серебристых карася.",
  };
  // Box drawing without words is taken for 1251, as load_test.cpp shows; here the small letters
  // а-п of the words keep the table in 866.
  const std::vector<std::string> table = {
      "Численность населения",
      "┌────────────┬──────────┐",
      "│ Город      │ Жители   │",
      "├────────────┼──────────┤",
      "│ Тверь      │ 400 тыс. │",
      "│ Торжок     │ 45 тыс.  │",
      "└────────────┴──────────┘",
  };
  struct Case {
    const char* what;
    std::vector<std::string> text;
    bool codePage1251;
  } cases[] = {
      {"866 words rich in р-я", richInRtoYa, false},
      {"866 prose", prose, false},
      {"1251 prose", prose, true},
      {"1251 words rich in р-я", richInRtoYa, true},
      {"866 box-drawn table with words", table, false},
  };
  for (const auto& c : cases) {
    std::string dir = makeTempDir();
    const std::string bytes = crLfLines(c.text, c.codePage1251);
    writeFile(dir + "/t.txt", bytes);
    HeadlessRun run = runHeadless("", {"t.txt"}, dir);
    EXPECT_EQ(run.state()["convertTo1251"].asInt(), c.codePage1251 ? 1 : 0) << c.what;
    EXPECT_EQ(run.lines()[0], c.text[0]) << c.what;
    // The 12 are bytes of UTF-8, not letters: "первое" fits exactly, while the prose is cut in the
    // middle of the "в" after "Утром ". The search compares bytes, so half a letter still matches.
    EXPECT_NE(run.row(3).find(c.text[0].substr(0, 12)), std::string::npos) << c.what << ": " << run.row(3);
    run = runHeadless("<F2><A-x>", {"t.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(readFile(dir + "/t.txt"), bytes) << c.what << ": written back as read";
  }
}

// A 1Ah ends the text; text behind it is not loaded, and the user is told not to save.
TEST(FilesEndToEnd, TextAfterCtrlZIsReported) {
  const std::string warning = "ТЕКСТ ПОСЛЕ СИМВОЛА 1Ah НЕ ЗАГРУЖЕН! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!";
  const std::string letter = crLfLines({"Уважаемый Иван Петрович!", "Сообщаю, что отчёт за квартал готов."});
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    // In these cases the warning depends on what follows the first 1Ah: letters mean a loss, but
    // line ends and further 1Ah bytes are mere padding and raise nothing.
    bool warned;
  } cases[] = {
      {"in the middle of a letter", letter + cp("Подробности") + "\x1A" + cp(" в приложении.\r\nС уважением\r\n"),
       {"Уважаемый Иван Петрович!", "Сообщаю, что отчёт за квартал готов.", "Подробности"}, true},
      {"first byte of the file", "\x1A" + letter, {""}, true},
      {"at the start of a line", letter + "\x1A" + "more\r\n", {"Уважаемый Иван Петрович!", "Сообщаю, что отчёт за квартал готов."}, true},
      {"the end mark of an old file", letter + "\x1A", {"Уважаемый Иван Петрович!", "Сообщаю, что отчёт за квартал готов."}, false},
      {"followed by line ends and padding", letter + "\x1A\r\n\x1A\x1A", {"Уважаемый Иван Петрович!", "Сообщаю, что отчёт за квартал готов."}, false},
  };
  for (const auto& c : cases) {
    std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", c.bytes);
    HeadlessRun run = runHeadless("", {"t.txt"}, dir);
    EXPECT_EQ(run.lines(), c.lines) << c.what;
    // With a start position of 0, rfind can match only at the first column, so the comparison
    // gives a plain yes or no to hold against c.warned.
    EXPECT_EQ(run.row(2).rfind(warning, 0) == 0, c.warned) << c.what << ": " << run.row(2);
    EXPECT_EQ(run.dump["bells"].asInt(), c.warned ? 1 : 0) << c.what;
    // The first key ends the warning and is typed.
    run = runHeadless("Z", {"t.txt"}, dir);
    EXPECT_EQ(run.lines().at(0)[0], 'Z') << c.what;
    EXPECT_EQ(readFile(dir + "/t.txt"), c.bytes) << c.what << ": nothing written";
  }
  // A file of 1088 bytes with 1Ah at byte 189: the warning names the loss before anything is saved.
  std::string big;
  for (int i = 0; big.size() < 1088; i++) big += "line " + std::to_string(i) + " of the old report\r\n";
  // The loop stops at the first whole line that reaches 1088 bytes or more; the resize cuts the
  // surplus, so the size is exact.
  big.resize(1088);
  // Index 188 counts from zero and is therefore byte 189.
  big[188] = '\x1A';
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", big);
  HeadlessRun run = runHeadless("", {"t.txt"}, dir);
  EXPECT_EQ(run.row(2).rfind(warning, 0), 0u) << run.row(2);
}

// The 41 marks are more than the tab stops can hold. The five lines of prose are needed for their
// letters: a row of box drawing alone would be taken for code page 1251 and give no header. Unlike
// the other load warnings, this one rings no bell.
TEST(FilesEndToEnd, TooManyTabStopsWaitsForTheUser) {
  std::string ruler;
  for (int i = 0; i < 41; i++) ruler += cp("┼");
  std::string text = ruler + "\r\n";
  for (int i = 0; i < 5; i++) text += cp("Она пошла домой, а он остался один") + "\r\n";
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", text);
  HeadlessRun run = runHeadless("", {"t.txt"}, dir);
  EXPECT_EQ(run.row(2).rfind("СЛИШКОМ МНОГО ТАБУЛЯЦИЙ!", 0), 0u) << run.row(2);
  EXPECT_EQ(run.dump["bells"].asInt(), 0);
  EXPECT_EQ(run.state()["headerLineCount"].asInt(), 1);
  run = runHeadless("Z", {"t.txt"}, dir);
  EXPECT_EQ(run.lines().at(1)[0], 'Z');
}

// Every name of a hard-linked file shows the saved text: it is written in place.
TEST(FilesEndToEnd, HardLinksKeepSharingTheText) {
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "hello\r\n");
  // Both names now lead to one inode. A save that put a new file in place of t.txt would leave
  // "hello" under other.txt, give t.txt another inode and lower the link count, and each of these
  // is checked.
  ASSERT_EQ(link((dir + "/t.txt").c_str(), (dir + "/other.txt").c_str()), 0);
  HeadlessRun run = runHeadless("X<F2><A-x>", {"t.txt"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir + "/t.txt"), "Xhello\r\n");
  EXPECT_EQ(readFile(dir + "/other.txt"), "Xhello\r\n");
  struct stat a, b;
  ASSERT_EQ(stat((dir + "/t.txt").c_str(), &a), 0);
  ASSERT_EQ(stat((dir + "/other.txt").c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_nlink, 2u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) entries++;
  EXPECT_EQ(entries, 2) << "the kept copy is gone";
}

// Names typed at the file-name prompt are taken without blanks around them.
TEST(FilesEndToEnd, NamesLoseTheirBlanks) {
  // The first run types blanks on both sides of the name, and the file must appear under the bare
  // name only.
  std::string dir = makeTempDir();
  HeadlessRun run = runHeadless("abc<F2>  cafe.txt <Enter><A-x>", {}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir + "/cafe.txt"), "abc\r\n");
  EXPECT_FALSE(exists(dir + "/  cafe.txt "));

  // The key that ends the error message about a bad name goes into the prompt.
  mkdir((dir + "/folder").c_str(), 0755);
  writeFile(dir + "/good.txt", "good\r\n");
  // There is no wait here, so the leading blank is the key that ends the error message. It reaches
  // the prompt and must be dropped there, or the name would not match good.txt.
  run = runHeadless(" good.txt<Enter>", {"folder"}, dir);
  EXPECT_EQ(run.state()["fileName"].string, "good.txt");
  EXPECT_EQ(run.lines(), std::vector<std::string>{"good"});
}

}  // namespace
