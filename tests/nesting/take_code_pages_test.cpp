// Take file reads the taken file in the code page it is in, judged for the whole file as a load
// judges it, and keeps what the taking text's code page can hold as remembered characters; what
// that code page lacks stays the stand-in, and the command says how many did.
#include <gtest/gtest.h>

#include <string>

#include "support/iconv_text.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

// A UTF-8 text in the code page; a null page is UTF-8 itself.
std::string inCodePage(const std::string& utf8, const char* page) {
  return page ? convertText(utf8, "UTF-8", page) : utf8;
}

// A first line for each code page of the taking text, long enough to tell its code page.
struct Taker {
  const char* page;  // the code page the taking text is in; null for UTF-8
  std::string line;  // UTF-8
};
const std::string PROSE = "Привет, это строка русского текста для проверки";
const Taker UTF8_TEXT{nullptr, "ж"};
const Taker CP1251_TEXT{"CP1251", PROSE};
const Taker KOI8_TEXT{"KOI8-R", PROSE};
const Taker CP866_TEXT{"CP866", "аб"};

struct Take {
  const char* what;
  Taker into;
  const char* from;   // the taken file's code page; null for UTF-8
  std::string taken;  // the taken file's lines, in UTF-8
  std::string comes;  // the lines as the taking text saves them, in UTF-8
  int lost;           // characters taken as their stand-in
};

TEST(TakeFile, ReadsTheFileInItsOwnCodePageAndKeepsWhatTheTextCanHold) {
  const std::string dashes = "строка — «кавычки» …\r\n";
  const std::string signs = "«а» — б… №1\r\n" + PROSE + "\r\n";
  const std::string koi8 = PROSE + " ≤ 5 ©\r\n" + PROSE + "\r\n";
  const Take cases[] = {
      {"KOI8-R into UTF-8", UTF8_TEXT, "KOI8-R", koi8, koi8, 0},
      // ≤ is the stand-in ■ (FEh), which 1251 lacks: it is written as "#".
      {"KOI8-R into 1251", CP1251_TEXT, "KOI8-R", koi8, PROSE + " # 5 ©\r\n" + PROSE + "\r\n", 1},
      // Box drawing and shades, which 866 has and 1251 lacks, go out as look-alikes.
      {"KOI8-R box drawing into 1251", CP1251_TEXT, "KOI8-R", PROSE + " ═ ░\r\n" + PROSE + "\r\n",
       PROSE + " - #\r\n" + PROSE + "\r\n", 2},
      {"KOI8-R into 866", CP866_TEXT, "KOI8-R", koi8, PROSE + " ■ 5 C\r\n" + PROSE + "\r\n", 2},
      {"KOI8-R into KOI8-R", KOI8_TEXT, "KOI8-R", koi8, koi8, 0},
      {"UTF-8 into UTF-8", UTF8_TEXT, nullptr, dashes, dashes, 0},
      {"UTF-8 into 1251", CP1251_TEXT, nullptr, dashes, dashes, 0},
      {"UTF-8 into 866", CP866_TEXT, nullptr, dashes, "строка - \"кавычки\" .\r\n", 4},
      {"UTF-8 into KOI8-R", KOI8_TEXT, nullptr, dashes, "строка - \"кавычки\" .\r\n", 4},
      // The first line alone (signs below C0h) would be taken for 866 and show — as Ч.
      {"1251 into UTF-8", UTF8_TEXT, "CP1251", signs, signs, 0},
      {"1251 into 1251", CP1251_TEXT, "CP1251", signs, signs, 0},
      {"1251 into 866 (which has №)", CP866_TEXT, "CP1251", signs, "\"а\" - б. №1\r\n" + PROSE + "\r\n", 4},
      // № is 866's own sign, which KOI8-R lacks: it is written as "?".
      {"1251 into KOI8-R", KOI8_TEXT, "CP1251", signs, "\"а\" - б. ?1\r\n" + PROSE + "\r\n", 5},
  };
  for (const Take& c : cases) {
    const std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", inCodePage(c.into.line + "\r\n", c.into.page));
    writeFile(dir + "/take.txt", inCodePage(c.taken, c.from));
    HeadlessRun taken = runHeadless("<S-F1>take.txt<Enter>", {"t.txt"}, dir);
    const std::string message = "Символов, взятых их заменой: " + std::to_string(c.lost);
    if (c.lost > 0)
      EXPECT_NE(taken.row(2).find(message), std::string::npos) << c.what << ": " << taken.row(2);
    else
      EXPECT_EQ(taken.row(2).find("заменой"), std::string::npos) << c.what << ": " << taken.row(2);
    HeadlessRun saved = runHeadless("<S-F1>take.txt<Enter><F2>", {"t.txt"}, dir);
    EXPECT_EQ(saved.state()["modified"].number, 0) << c.what;
    EXPECT_EQ(readFile(dir + "/t.txt"), inCodePage(c.into.line + "\r\n" + c.comes, c.into.page)) << c.what;
    EXPECT_EQ(saved.row(2).find("записанных их заменой"), std::string::npos) << c.what << ": " << saved.row(2);
  }
}

// A UTF-8 line of Cyrillic letters longer than 255 bytes is taken whole, as a load takes it.
TEST(TakeFile, TakesALongUtf8LineWhole) {
  const std::string dir = makeTempDir();
  std::string line;
  for (int i = 0; i < 20; i++) line += "слово — ";
  line += "конец";
  writeFile(dir + "/t.txt", "ж\r\n");
  writeFile(dir + "/take.txt", line + "\r\n");
  HeadlessRun run = runHeadless("<S-F1>take.txt<Enter><F2>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/t.txt"), "ж\r\n" + line + "\r\n");
}

}  // namespace
