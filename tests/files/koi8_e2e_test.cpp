// KOI8-R texts: recognised by their letters, edited as code page 866 and written back in KOI8-R,
// every unchanged line byte for byte; the code page tables agree with the C library's.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "text/codepage.h"
#include "support/json.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

// Converts the whole string or returns an empty one when iconv meets something the target cannot
// express; callers rely on that to spot a failed conversion. Four output bytes for each input byte
// are ample, as one byte of these code pages needs at most three in UTF-8. EXPECT is used because
// ASSERT cannot stand in a function that returns a value.
std::string convert(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
  std::string in = bytes, out(bytes.size() * 4 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  const size_t done = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  // iconv lowers room by what it writes, so size less room is the length of the result.
  out.resize(out.size() - room);
  return out;
}

// Empty if the text holds a character KOI8-R lacks, such as the em dash.
std::string koi8(const std::string& utf8) { return convert(utf8, "UTF-8", "KOI8-R"); }

// Prose with capitals, digits, punctuation KOI8-R has and a table drawn with its box characters.
std::string koi8Prose() {
  const std::vector<std::string> paragraph = {
      "Глава 1. О том, как Иван Петрович получил письмо",
      "",
      "В понедельник, 12 марта 1984 года, в 9 часов утра, почтальон принёс Ивану",
      "Петровичу письмо из Москвы. Письмо было короткое: всего три строки, но",
      "прочитав их, Иван Петрович долго сидел у окна и смотрел на улицу.",
      "Ёлки во дворе стояли в снегу; дети катались с горки, собака лаяла.",
      "",
      "┌──────────┬────────┐",
      "│ Товар    │ Цена   │",
      "├──────────┼────────┤",
      "│ Хлеб     │ 0,25   │",
      "│ Молоко   │ 0,30   │",
      "└──────────┴────────┘",
      "",
      "ЭТО ПИСЬМО НАПИСАНО ЗАГЛАВНЫМИ БУКВАМИ, ЧТОБЫ ЕГО ПРОЧЛИ ВСЕ.",
  };
  std::string text;
  for (int round = 0; round < 8; round++)
    for (const std::string& line : paragraph) text += line + "\n";
  return text;
}

// Checks the upper half byte by byte against iconv. The counter is an int because a uint8_t could
// never pass FFh and the loop would not end.
TEST(Koi8, TablesAgreeWithTheCLibrary) {
  for (int b = 0x80; b <= 0xFF; b++) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = convert(byte, "KOI8-R", "UTF-8");
    size_t i = 0;
    EXPECT_EQ(unicodeOfKoi8(static_cast<uint8_t>(b)), pc::cp866::decodeUtf8(utf8, i)) << "KOI8-R " << b;
    EXPECT_EQ(byteInKoi8(unicodeOfKoi8(static_cast<uint8_t>(b))), b);
    const std::string in1251 = convert(byte, "CP1251", "UTF-8");
    // Code page 1251 leaves 98h unassigned. There convert returns nothing, the table must answer
    // 0, and the rest of the round is skipped because there is no character to decode.
    if (in1251.empty()) {
      EXPECT_EQ(unicodeOf1251(static_cast<uint8_t>(b)), 0u) << "CP1251 " << b << " stands for nothing";
      continue;
    }
    i = 0;
    EXPECT_EQ(unicodeOf1251(static_cast<uint8_t>(b)), pc::cp866::decodeUtf8(in1251, i)) << "CP1251 " << b;
  }
}

TEST(Koi8, ProseLoadsAsLettersAndComesBackByteForByte) {
  const std::string utf8 = koi8Prose();
  const std::string bytes = koi8(utf8);
  // Without this check a failed conversion would make an empty file, and the comparison of bytes
  // below would no longer prove anything about KOI8-R.
  ASSERT_FALSE(bytes.empty());
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", bytes);
  HeadlessRun run = runHeadless("<F2>", {"t.txt"}, dir);
  EXPECT_EQ(run.state()["koi8Text"].number, 1);
  EXPECT_EQ(run.state()["convertTo1251"].number, 0);
  // The sign takes three bytes in UTF-8, hence the 3 for one column of the screen.
  EXPECT_EQ(run.row(2).substr(0, 3), "▒") << "the message line tells a converted text";
  const std::vector<std::string> lines = run.lines();
  // Stops the test before it reads lines[14] from a text that came out shorter.
  ASSERT_GE(lines.size(), 15u);
  EXPECT_EQ(lines[0], "Глава 1. О том, как Иван Петрович получил письмо");
  EXPECT_EQ(lines[8], "│ Товар    │ Цена   │");
  EXPECT_EQ(lines[14], "ЭТО ПИСЬМО НАПИСАНО ЗАГЛАВНЫМИ БУКВАМИ, ЧТОБЫ ЕГО ПРОЧЛИ ВСЕ.");
  EXPECT_EQ(readFile(dir + "/t.txt"), bytes);

  // An edited line is written in KOI8-R; the others stay as they were.
  runHeadless("<End> Конец.<Down><Down><Down><Down><Down><Home>Ёж <F2>", {"t.txt"}, dir);
  std::string edited = utf8;
  edited.replace(edited.find('\n'), 0, " Конец.");
  edited.replace(edited.find("Ёлки"), 0, "Ёж ");
  EXPECT_EQ(readFile(dir + "/t.txt"), koi8(edited));
}

TEST(Koi8, ItsSignsAreKeptAndWhatItLacksIsRefused) {
  const std::string dir = makeTempDir();
  // ≤ ≥ ÷ © and ⌠ are KOI8-R's; 866 lacks them. The em dash is not KOI8-R's.
  writeFile(dir + "/t.txt", koi8("Это строка русского текста ≤ 5 © кот\n" + koi8Prose()));
  HeadlessRun run = runHeadless("<Right>q<End><foreign:≥><foreign:—><F2>", {"t.txt"}, dir);
  EXPECT_EQ(run.state()["koi8Text"].number, 1);
  EXPECT_EQ(run.dump["beeps"].number, 1) << "the dash refused";
  EXPECT_EQ(readFile(dir + "/t.txt"), koi8("Эqто строка русского текста ≤ 5 © кот≥\n" + koi8Prose()));
}

// № and the other signs of 866 that KOI8-R lacks can be typed (they are 866's), but the save can
// only write them as "?": it says how many.
TEST(Koi8, TheSaveCountsWhatItWritesAsAQuestionMark) {
  const std::string dir = makeTempDir();
  const std::string prose = koi8(koi8Prose());
  writeFile(dir + "/t.txt", prose);
  HeadlessRun run = runHeadless("№5 Є? <F2>", {"t.txt"}, dir);
  ASSERT_EQ(run.state()["koi8Text"].number, 1);
  // Typed were №, 5, a blank, Є, a question mark and a blank. № and Є each become "?", so the file
  // shows three question marks while the message counts two: the typed one is no replacement.
  EXPECT_EQ(readFile(dir + "/t.txt").substr(0, 80), ("?5 ?? " + prose).substr(0, 80));
  EXPECT_NE(run.row(2).find("Символов, записанных их заменой: 2"), std::string::npos) << run.row(2);

  // The first run has saved over the file, so the prose is written afresh before the second.
  writeFile(dir + "/t.txt", prose);
  HeadlessRun plain = runHeadless("?<F2>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/t.txt").substr(0, 80), ("?" + prose).substr(0, 80));
  EXPECT_EQ(plain.row(2).find("Символов, записанных их заменой"), std::string::npos) << "a typed ? is written as itself";
}

// Short texts, the same words in each code page, and what the loader takes each for.
TEST(Koi8, ShortTextsDecideClearlyOrKeepTheOldRule) {
  const std::string words = "Привет, как дела? Хорошо.\n";
  struct Case {
    const char* what;
    std::string bytes;
    // At most one of the two is 1; both 0 means the text was taken for code page 866.
    int koi8, cp1251;
  } cases[] = {
      {"a sentence in KOI8-R", koi8(words), 1, 0},
      {"the same in 1251", convert(words, "UTF-8", "CP1251"), 0, 1},
      {"the same in 866", convert(words, "UTF-8", "CP866"), 0, 0},
      {"one KOI8-R word", koi8("слово\n"), 1, 0},
      {"two KOI8-R letters are too few", koi8("да\n"), 0, 1},
      {"capitals alone in KOI8-R look like small letters of 1251", koi8("ПРИВЕТ, КАК ДЕЛА?\n"), 0, 1},
      {"an 866 table of box drawing", convert("╔════╦════╗\n║Имя ║Вес ║\n╚════╩════╝\n", "UTF-8", "CP866"), 0, 0},
      {"a KOI8-R table with words", koi8("┌────┬────┐\n│ кот │ пёс │\n└────┴────┘\n"), 1, 0},
      {"1251 prose with a dash", convert("Это — обычный текст, написанный в Windows.\n", "UTF-8", "CP1251"), 0, 1},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.what;
    const std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", c.bytes);
    HeadlessRun run = runHeadless("<F2>", {"t.txt"}, dir);
    EXPECT_EQ(run.state()["koi8Text"].number, c.koi8) << c.what;
    EXPECT_EQ(run.state()["convertTo1251"].number, c.cp1251) << c.what;
    // This holds for misjudged texts too: "да" in KOI8-R is taken for 1251, and its bytes still
    // return unchanged because reading and writing use the same table.
    EXPECT_EQ(readFile(dir + "/t.txt"), c.bytes) << c.what << ": an unchanged text is written as it was read";
  }
}

}  // namespace
