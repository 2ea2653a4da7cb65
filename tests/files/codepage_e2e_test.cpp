// Texts in code page 866, 1251 and UTF-8: each is taken for what it is, edited as code page 866,
// and written back in its own code page; a line the user did not change goes back exactly as it
// was read, and a changed one keeps the bytes around the part that was edited.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/run_editor.h"

namespace {

// Russian prose in UTF-8, and the same converted to code page 866 and 1251.
const std::string UTF8_PROSE = "Глава первая. «Привет», — сказал он… и ушёл.\r\n"
                               "Вторая строка без кавычек.\r\n";
const std::string CP866_PROSE =
    "\x83\xab\xa0\xa2\xa0 \xaf\xa5\xe0\xa2\xa0\xef. \x8f\xe0\xa8\xa2\xa5\xe2, \xe1\xaa\xa0\xa7\xa0\xab "
    "\xae\xad.\r\n\x82\xe2\xae\xe0\xa0\xef \xe1\xe2\xe0\xae\xaa\xa0.\r\n";
// "Глава «первая» — №1…" and a second line, in code page 1251.
const std::string CP1251_PROSE = "\xc3\xeb\xe0\xe2\xe0 \xab\xef\xe5\xf0\xe2\xe0\xff\xbb \x97 \xb9" "1\x85\r\n"
                                 "\xc2\xf2\xee\xf0\xe0\xff \xf1\xf2\xf0\xee\xea\xe0.\r\n";
// A table drawn with box characters around code page 866 words.
const std::string CP866_TABLE = "\xc9\xcd\xcd\xcd\xcd\xcb\xcd\xcd\xcd\xcd\xbb\r\n"
                                "\xba\x88\xac\xef\xba\x82\xa5\xe1\xba\r\n"
                                "\xc8\xcd\xcd\xcd\xcd\xca\xcd\xcd\xcd\xcd\xbc\r\n";

struct Loaded {
  int utf8, cp1251;
};

Loaded loadedAs(const std::string& bytes, const std::vector<std::string>& extra = {}) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", bytes);
  std::vector<std::string> args = extra;
  args.push_back("t.txt");
  HeadlessRun run = runHeadless("", args, dir);
  return {static_cast<int>(run.state()["utf8Text"].number), static_cast<int>(run.state()["convertTo1251"].number)};
}

TEST(CodePages, EachTextIsTakenForWhatItIs) {
  struct Case {
    const char* what;
    std::string bytes;
    int utf8, cp1251;
  } cases[] = {
      {"866 prose", CP866_PROSE, 0, 0},
      {"866 table with box drawing", CP866_TABLE, 0, 0},
      {"1251 prose with punctuation", CP1251_PROSE, 0, 1},
      {"UTF-8 prose with quotes, dashes and an ellipsis", UTF8_PROSE, 1, 0},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + UTF8_PROSE, 1, 0},
      {"pure ASCII", "plain text\r\nonly\r\n", 0, 0},
      {"invalid UTF-8 (a lone continuation byte)", "ab\x80 cd\r\n", 0, 0},
      {"an overlong form", "a\xC0\xAF b\r\n", 0, 0},
      // Not UTF-8 as a whole: the 1251 test decides.
      {"a line of UTF-8 and a line of 1251", "Привет\r\n" + CP1251_PROSE, 0, 1},
      {"a four-byte character", "smile \xF0\x9F\x98\x80 ok\r\n", 1, 0},
      {"UTF-8 with a NUL", std::string("nul \0 here ", 11) + "«да»\r\n", 1, 0},
  };
  for (const Case& c : cases) {
    Loaded l = loadedAs(c.bytes);
    EXPECT_EQ(l.utf8, c.utf8) << c.what;
    EXPECT_EQ(l.cp1251, c.cp1251) << c.what;
  }
  EXPECT_EQ(loadedAs(UTF8_PROSE, {"--cp866"}).utf8, 0) << "--cp866 reads it byte for byte";
}

TEST(CodePages, SavedBytesForBytes) {
  struct Case {
    const char* what;
    std::string before;
    std::string keys;
    std::string after;
  } cases[] = {
      {"866 unchanged", CP866_PROSE, "<F2>", CP866_PROSE},
      {"1251 with punctuation unchanged", CP1251_PROSE, "<F2>", CP1251_PROSE},
      {"UTF-8 unchanged", UTF8_PROSE, "<F2>", UTF8_PROSE},
      {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + UTF8_PROSE, "<F2>", "\xEF\xBB\xBF" + UTF8_PROSE},
      {"mixed line ends, the last without one", "a\r\nb\nc\rd", "<F2>", "a\r\nb\nc\rd"},
      {"trailing blanks of an unchanged line", "a  \r\nb\r\n", "<F2>", "a  \r\nb\r\n"},
      {"a colour mark at a line's end", "ab\x04\t\r\ncd\x01\x02\t\r\n", "<F2>", "ab\x04\t\r\ncd\x01\x02\t\r\n"},
      {"trailing blanks of a changed line", "a  \r\nb\r\n", "<End>c<F2>", "ac\r\nb\r\n"},
      {"a four-byte character unchanged", "smile \xF0\x9F\x98\x80 ok\r\n", "<F2>", "smile \xF0\x9F\x98\x80 ok\r\n"},
      // One word edited: only its bytes change, the quotes around it keep theirs.
      {"a word of a 1251 line", CP1251_PROSE, "<C-Right><Right><Del>X<F2>",
       "\xc3\xeb\xe0\xe2\xe0 \xabX\xe5\xf0\xe2\xe0\xff\xbb \x97 \xb9" "1\x85\r\n"
       "\xc2\xf2\xee\xf0\xe0\xff \xf1\xf2\xf0\xee\xea\xe0.\r\n"},
      {"a word of a UTF-8 line", UTF8_PROSE, "<C-Right><Del>П<F2>",
       "Глава Первая. «Привет», — сказал он… и ушёл.\r\nВторая строка без кавычек.\r\n"},
      {"a stand-in deleted", UTF8_PROSE, "<C-Right><C-Right><Del><F2>",
       "Глава первая. Привет», — сказал он… и ушёл.\r\nВторая строка без кавычек.\r\n"},
      {"typing at the end of a UTF-8 line", UTF8_PROSE, "<End>!<F2>",
       "Глава первая. «Привет», — сказал он… и ушёл.!\r\nВторая строка без кавычек.\r\n"},
      {"a new line in a UTF-8 text is UTF-8", UTF8_PROSE, "<F3>ещё<F2>",
       "Глава первая. «Привет», — сказал он… и ушёл.\r\nещё\r\nВторая строка без кавычек.\r\n"},
      {"a line of the 1251 text typed anew", CP1251_PROSE, "<C-y><F3>\xd0\xb4\xd0\xb0<F2>",
       "\xc2\xf2\xee\xf0\xe0\xff \xf1\xf2\xf0\xee\xea\xe0.\r\n\xe4\xe0\r\n"},
  };
  for (const Case& c : cases) {
    const std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", c.before);
    HeadlessRun run = runHeadless(c.keys, {"t.txt"}, dir);
    EXPECT_EQ(readFile(dir + "/t.txt"), c.after) << c.what << run.stderrText;
  }
}

TEST(CodePages, StandInsShowAndComeBack) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", UTF8_PROSE);
  HeadlessRun run = runHeadless("", {"t.txt"}, dir);
  EXPECT_EQ(run.lines()[0], "Глава первая. \"Привет\", - сказал он. и ушёл.");
  EXPECT_NE(run.row(3).find("\"Привет\""), std::string::npos) << run.row(3);
  EXPECT_EQ(run.row(2).substr(0, 3), "▒") << "the message line tells a UTF-8 text";

  // Stand-ins inside the part that was edited come back as what they stand for: nothing is
  // written as its stand-in, and the save has nothing to report.
  HeadlessRun edited = runHeadless("<C-Right><Del><End><BS><F2>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/t.txt"), "Глава ервая. «Привет», — сказал он… и ушёл\r\nВторая строка без кавычек.\r\n");
  EXPECT_EQ(edited.row(2).find("Символов, записанных их заменой"), std::string::npos) << edited.row(2);
}

TEST(CodePages, LongUtf8LinesCountCharacters) {
  const std::string dir = makeTempDir();
  std::string line;
  for (int i = 0; i < 200; i++) line += "ж";  // 400 bytes, 200 characters
  writeFile(dir + "/t.txt", line + "\r\n");
  HeadlessRun run = runHeadless("<F2>", {"t.txt"}, dir);
  EXPECT_EQ(run.state()["utf8Text"].number, 1);
  EXPECT_EQ(run.lines()[0], line);
  EXPECT_EQ(readFile(dir + "/t.txt"), line + "\r\n");
}

// Random texts in each code page, random lines edited at their end: every line the edits did
// not touch comes back byte for byte, and an edited line keeps every byte it had.
TEST(CodePages, UntouchedLinesComeBackExactly) {
  const std::vector<std::string> utf8Pieces = {"слово ", "word ", "«", "»", " — ", "…", "№", "ё", "x", "  "};
  const std::vector<std::string> cp1251Pieces = {"\xf1\xeb\xee\xe2\xee ", "word ", "\xab", "\xbb", " \x97 ",
                                                 "\x85", "\xb9", "\xb8", "x", "  "};
  for (int page = 0; page < 2; page++) {
    const std::vector<std::string>& pieces = page == 0 ? utf8Pieces : cp1251Pieces;
    std::mt19937 rng(7 + page);
    std::vector<std::string> lines;
    for (int n = 0; n < 30; n++) {
      std::string line;
      const int count = 1 + static_cast<int>(rng() % 8);
      for (int k = 0; k < count; k++) line += pieces[rng() % pieces.size()];
      lines.push_back(line);
    }
    std::string text;
    for (const std::string& l : lines) text += l + (rng() % 4 == 0 ? "\n" : "\r\n");
    std::vector<bool> edited(lines.size(), false);
    std::string keys;
    for (int e = 0; e < 6; e++) {
      const int n = 1 + static_cast<int>(rng() % lines.size());
      edited[n - 1] = true;
      keys += "<F4>" + std::to_string(n) + "<Enter><End>Q";
    }
    const std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", text);
    runHeadless(keys + "<F2>", {"t.txt"}, dir);
    const std::string saved = readFile(dir + "/t.txt");
    size_t at = 0;
    for (size_t n = 0; n < lines.size(); n++) {
      const size_t end = saved.find('\n', at);
      ASSERT_NE(end, std::string::npos) << "page " << page << " line " << n + 1;
      std::string got = saved.substr(at, end - at);
      if (!got.empty() && got.back() == '\r') got.pop_back();
      if (edited[n]) {
        std::string kept = lines[n].substr(0, lines[n].find_last_not_of(' ') + 1);
        EXPECT_EQ(got.substr(0, kept.size()), kept) << "page " << page << " line " << n + 1;
      } else {
        EXPECT_EQ(got, lines[n]) << "page " << page << " line " << n + 1;
      }
      at = end + 1;
    }
  }
}

}  // namespace

namespace {

// A text whose first 64 KB are UTF-8 and which holds a byte that is not further on is read again
// as code page 866: nothing of it is lost.
TEST(CodePages, ATextThatStopsBeingUtf8IsReadAgain) {
  std::string text;
  while (text.size() < 70000) text += "строка «текста»\r\n";
  const std::string tail = "\xAF\xE0\xA8\xA2\xA5\xE2\r\n";  // привет in 866: no UTF-8
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", text + tail);
  HeadlessRun run = runHeadless("<F2>", {"t.txt"}, dir);
  EXPECT_EQ(run.state()["utf8Text"].number, 0);
  EXPECT_EQ(run.lines().back(), "привет");
  EXPECT_EQ(readFile(dir + "/t.txt"), text + tail);
}

}  // namespace
