// Characters code page 866 lacks but the text's own code page has (dashes, quotes, the ellipsis):
// typed, pasted, copied, moved, wrapped, formatted, replaced and undone, they come back as
// themselves on save; where the text's code page lacks them they are refused.
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/run_editor.h"

namespace {

// UTF-8 text in another code page, by the C library's own tables.
std::string inCodePage(const std::string& utf8, const char* page) {
  iconv_t cd = iconv_open(page, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << page;
  std::string in = utf8, out(utf8.size() * 2 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<size_t>(-1)) << utf8;
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

struct Edit {
  const char* what;
  const char* name;     // the file's name (a number as its extension is the line width)
  std::string before;   // UTF-8; converted for a 1251 case
  std::string keys;
  std::string after;
};

// Behind a text of the cases, a paragraph of its own in UTF-8, so that the text is taken for
// UTF-8 whatever its lines.
const std::string UTF8_TAIL = "\r\nж\r\n";

HeadlessRun edit(const Edit& c, const char* page, std::string& saved) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/" + c.name;
  writeFile(path, page ? inCodePage(c.before, page) : c.before + UTF8_TAIL);
  HeadlessRun run = runHeadless(c.keys + "<F2>", {c.name}, dir);
  saved = readFile(path);
  return run;
}

// A line of Russian prose long enough for the 1251 rule to take the text for 1251.
const std::string PROSE = "Привет, это строка русского текста для проверки\r\n";

TEST(Typography, KeptThroughEveryKindOfEdit) {
  const Edit cases[] = {
      {"typed", "t.txt", "ab\r\n", "<End> <foreign:—> c<foreign:…>", "ab — c…\r\n"},
      {"typed into the middle, before a stand-in of the same look", "t.txt", "a-b\r\n", "<Right><foreign:—>",
       "a—-b\r\n"},
      {"typed ahead", "t.txt", "ab\r\n", "<End><burst> <foreign:«>x<foreign:»> <foreign:–> y</burst>",
       "ab «x» – y\r\n"},
      {"pasted, lines and all", "t.txt", "ab\r\n", "<End><paste> <foreign:«>x<foreign:»><Enter><foreign:–> y</paste>",
       "ab «x»\r\n– y\r\n"},
      {"read and kept where the line is edited around them", "t.txt", "«a» — b…\r\n", "<Right>q<End>q",
       "«qa» — b…q\r\n"},
      {"a stand-in typed over is the character typed", "t.txt", "a—b\r\n", "<Right><Ins>-", "a-b\r\n"},
      {"a stand-in deleted and typed again is the plain one", "t.txt", "a—b\r\n", "<Right><Del>-", "a-b\r\n"},
      {"line split", "t.txt", "a «b» — c\r\n", "<Right><Right><Right><A-s>", "a «\r\nb» — c\r\n"},
      {"lines joined", "t.txt", "x —\r\n« y\r\n", "<End><Del>", "x —« y\r\n"},
      {"line block copied", "t.txt", "x — «y»\r\nb\r\n", "<A-l><Down><A-k>", "x — «y»\r\nb\r\nx — «y»\r\n"},
      {"line block moved", "t.txt", "x — «y»\r\nb\r\n", "<A-l><Down><A-m>", "b\r\nx — «y»\r\n"},
      {"rectangle of one line copied", "t.txt", "a—…b\r\n\r\n", "<Right><S-Right><S-Right><Down><Home><A-k>",
       "a—…b\r\n—…b\r\n"},
      {"rectangle of lines copied", "t.txt", "a—b\r\nc«d\r\n\r\n\r\n",
       "<Right><S-Right><S-Down><Down><Down><Home><A-k>", "a—b\r\nc«d\r\n\r\n—b\r\n«d"},
      {"rectangle moved", "t.txt", "a—b\r\nc«d\r\n\r\n\r\n", "<Right><S-Right><S-Down><Down><Down><Home><A-m>",
       "a\r\nc\r\n\r\n—b\r\n«d"},
      // The typed character's line and the wrapped word's line are both changed by one key: each
      // store must know where its own line changed.
      {"typed before an alike stand-in, the last word wrapping", "t.20", "a—b ccc ddd eeeeeeee\r\n", "<Right>-",
       "a-—b ccc ddd\r\neeeeeeee\r\n"},
      {"a dash typed before a dash, the last word wrapping", "t.20", "a—b ccc ddd eeeeeeee\r\n",
       "<Right><foreign:—>", "a——b ccc ddd\r\neeeeeeee\r\n"},
      {"rectangle moved sideways past an alike stand-in", "t.txt", "a—x-b\r\na—x-b\r\n",
       "<Right><S-Right><S-Down><Up><End><A-m>", "a-b—x\r\na-b—x\r\n"},
      {"word wrap while typing", "t.20", "start «x»\r\n",
       "<End> one <foreign:—> two three four<foreign:…> five six", "start «x» one — two\r\nthree four… five six\r\n"},
      {"paragraph format", "t.20", "aaa — bbb «ccc»\r\nddd … eee fff ggg\r\n", "<C-f>",
       "        aaa   —  bbb\r\n«ccc»  ddd … eee fff\r\nggg\r\n"},
      {"paragraph format moving alike stand-ins keeps their order", "t.20", "a “ „hhhf dfba ” „\r\n", "<C-f>",
       "        a   “  „hhhf\r\ndfba ” „\r\n"},
      {"paragraph format moving dashes keeps their order", "t.20", "a — —hhhf dfba – —\r\n", "<C-f>",
       "        a   —  —hhhf\r\ndfba – —\r\n"},
      {"replaced by a typed dash; the search for a plain one passes the remembered", "t.txt", "a - b — c - d\r\n",
       "<F6>-<Enter><foreign:–><Enter>10", "a – b — c – d\r\n"},
      {"a typed dash searched matches only that dash", "t.txt", "a - b — c\r\n", "<F7><foreign:—><Enter>x",
       "a - b x— c\r\n"},
      {"a line brought back as it was by Shift-F10", "t.txt", "a — «b»\r\n", "<Right><Right><Del><Del><Del><S-F10>",
       "a — «b»\r\n"},
      {"a line brought back by Shift-F10 loses what was typed over its plain stand-in", "t.txt", "a - b\r\n",
       "<Right><Right><Ins><foreign:—><S-F10>", "a - b\r\n"},
      {"a deleted line brought back by Alt-R", "t.txt", "x — «y»\r\nb\r\n", "<C-y><Down><A-r>",
       "b\r\nx — «y»\r\n"},
      {"undone: a deleted one comes back", "t.txt", "ab — cd\r\n", "<Right><Right><Right><Del><A-BS>",
       "ab — cd\r\n"},
      {"undone twice: a typed one comes back", "t.txt", "ab\r\n", "<End><foreign:—><A-BS><A-BS>", "ab—\r\n"},
  };
  for (const Edit& c : cases) {
    std::string saved;
    HeadlessRun run = edit(c, nullptr, saved);
    EXPECT_EQ(saved, c.after + UTF8_TAIL) << c.what;
    EXPECT_EQ(run.dump["beeps"].number, 0) << c.what;
    EXPECT_EQ(run.row(2).find("заменой"), std::string::npos) << c.what << ": " << run.row(2);
  }
}

TEST(Typography, Cp1251TextsTakeTheSignsOf1251) {
  const Edit cases[] = {
      {"typed", "t.txt", PROSE, "<End>x<foreign:—><foreign:„><foreign:“><foreign:‰>", ""},
      {"read, shown as stand-ins and kept in an edited line", "t.txt", "«а» — б… №1 ‰\r\n" + PROSE, "<Right>q<End>q",
       ""},
      {"split and joined", "t.txt", "«а» — б\r\n" + PROSE, "<Right><Right><Right><A-s><End><Del>", ""},
  };
  const std::string expected[] = {
      "Привет, это строка русского текста для проверкиx—„“‰\r\n",
      "«qа» — б… №1 ‰q\r\n" + PROSE,
      "«а» — б\r\n" + PROSE,
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    std::string saved;
    HeadlessRun run = edit(cases[i], "CP1251", saved);
    EXPECT_EQ(run.state()["convertTo1251"].number, 1) << cases[i].what;
    EXPECT_EQ(saved, inCodePage(expected[i], "CP1251")) << cases[i].what;
    EXPECT_EQ(run.dump["beeps"].number, 0) << cases[i].what;
  }
  // The signs show as the stand-ins a UTF-8 text shows, not as the letters of 866 that share
  // their codes (— is 97h, the code of 866's Ч).
  std::string saved;
  HeadlessRun shown = edit({"shown", "t.txt", "«а» — б… №1\r\n" + PROSE, "", ""}, "CP1251", saved);
  EXPECT_EQ(shown.lines()[0], "\"а\" - б. №1");
  // A character 1251 lacks is refused with the tone, as in an 866 text.
  HeadlessRun refused = edit({"refused", "t.txt", PROSE, "<End><foreign:ü><foreign:→>", ""}, "CP1251", saved);
  EXPECT_EQ(refused.dump["beeps"].number, 2);
  EXPECT_EQ(saved, inCodePage(PROSE, "CP1251"));
}

// Signs that 866 and 1251 both have, at other codes (№ is FCh in 866, where 1251 has ь, and B9h in
// 1251): however they come into a 1251 text, they are written at their 1251 codes, never as the
// letters of 1251 that share their 866 codes.
TEST(Typography, Cp1251TextsWriteThe866SignsAtTheirOwnCodes) {
  const std::string signs = "№ ° · \u00A0 ¤ Є є Ї ї Ў ў";
  const std::string prose = PROSE.substr(0, PROSE.size() - 2);
  struct Way {
    const char* what;
    std::string before;  // UTF-8, written in 1251
    std::string keys;
    std::string after;   // UTF-8
  };
  const Way ways[] = {
      {"typed", "x\r\n" + PROSE, "<End>" + signs, "x" + signs + "\r\n" + PROSE},
      {"pasted", "x\r\n" + PROSE, "<End><paste>" + signs + "</paste>", "x" + signs + "\r\n" + PROSE},
      {"typed as a replacement", "x y\r\n" + PROSE, "<F6>y<Enter>" + signs + "<Enter>100",
       "x " + signs + "\r\n" + PROSE},
      {"read, the line kept", signs + "\r\n" + PROSE, "<Down><End>q", signs + "\r\n" + prose + "q\r\n"},
      {"read, the line edited", signs + "\r\n" + PROSE, "<End>q", signs + "q\r\n" + PROSE},
      {"read, copied as a line block", signs + "\r\n" + PROSE, "<A-l><Down><A-k>",
       signs + "\r\n" + PROSE + signs + "\r\n"},
      {"taken from a 1251 file", "x\r\n" + PROSE, "<S-F1>s.txt<Enter>", "x\r\nстужу тушуют " + signs + "\r\n" + PROSE},
      {"read, found by a typed search", "a " + signs + "\r\n" + PROSE, "<F7>№<Enter>x", "a x" + signs + "\r\n" + PROSE},
      {"read beside a dash, found by a typed search", "a — " + signs + "\r\n" + PROSE, "<F7>№<Enter>x",
       "a — x" + signs + "\r\n" + PROSE},
      {"read, found by a typed search for the later ones", "a " + signs + "\r\n" + PROSE, "<F7>· \u00A0 ¤ Є<Enter>x",
       "a № ° x· \u00A0 ¤ Є є Ї ї Ў ў\r\n" + PROSE},
  };
  for (const Way& w : ways) {
    const std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", inCodePage(w.before, "CP1251"));
    // A line of Cyrillic with the signs, rich in р-я, so that taken it is judged 1251 by itself.
    writeFile(dir + "/s.txt", inCodePage("стужу тушуют " + signs + "\r\n", "CP1251"));
    HeadlessRun run = runHeadless(w.keys + "<F2>", {"t.txt"}, dir);
    EXPECT_EQ(run.state()["convertTo1251"].number, 1) << w.what;
    EXPECT_EQ(readFile(dir + "/t.txt"), inCodePage(w.after, "CP1251")) << w.what;
    EXPECT_EQ(run.dump["beeps"].number, 0) << w.what;
    EXPECT_EQ(run.row(2).find("заменой"), std::string::npos) << w.what << ": " << run.row(2);
  }
  // Read, they show as themselves.
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", inCodePage(signs + "\r\n" + PROSE, "CP1251"));
  EXPECT_EQ(runHeadless("", {"t.txt"}, dir).lines()[0], signs);
  // 1251's •, shown as 866's ∙, is written back as •, also in a line edited.
  writeFile(dir + "/t.txt", "\x95 \x95\r\n" + inCodePage(PROSE, "CP1251"));
  HeadlessRun bullets = runHeadless("<End>q<F2>", {"t.txt"}, dir);
  EXPECT_EQ(bullets.state()["convertTo1251"].number, 1);
  EXPECT_EQ(bullets.lines()[0], "∙ ∙q");
  EXPECT_EQ(readFile(dir + "/t.txt"), "\x95 \x95q\r\n" + inCodePage(PROSE, "CP1251"));
  // Taken into a UTF-8 text, a 1251 line gives them as themselves, and • (1251's, which shows as
  // 866's ∙) as •.
  writeFile(dir + "/t.txt", "«ж»\r\n");
  writeFile(dir + "/s.txt", inCodePage("стужу тушуют • " + signs + "\r\n", "CP1251"));
  runHeadless("<S-F1>s.txt<Enter><F2>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/t.txt"), "«ж»\r\nстужу тушуют • " + signs + "\r\n");
  // The blocks and signs of 866 that 1251 lacks go out as look-alikes, never as letters.
  writeFile(dir + "/t.txt", inCodePage("x\r\n" + PROSE, "CP1251"));
  runHeadless("<End>░▒▓█▄▌▐▀∙√■<F2>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/t.txt"), "x####-||-\xB7V#\r\n" + inCodePage(PROSE, "CP1251"));
}

TEST(Typography, An866TextRefusesThemAndAPasteSaysHowMany) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "\xA0\xA1\r\n");  // аб in 866: an 866 text whatever the locale
  HeadlessRun typed = runHeadless("<End><foreign:—>", {"t.txt"}, dir);
  EXPECT_EQ(typed.dump["beeps"].number, 1);
  EXPECT_EQ(typed.lines()[0], "аб");
  HeadlessRun pasted = runHeadless("<End><paste>x<foreign:—>y <foreign:«>z<foreign:»></paste>", {"t.txt"}, dir);
  EXPECT_EQ(pasted.lines()[0], "абxy z");
  EXPECT_EQ(pasted.dump["beeps"].number, 0) << "no tone for each";
  EXPECT_NE(pasted.row(2).find("Не вставлено символов, которых нет в кодовой странице текста: 3"), std::string::npos)
      << pasted.row(2);
  // Said once: the next key finds the message line as usual.
  HeadlessRun after = runHeadless("<End><paste><foreign:—></paste><wait:3000><Right>", {"t.txt"}, dir);
  EXPECT_EQ(after.row(2).find("Не вставлено"), std::string::npos) << after.row(2);
}

// Random texts of typography in UTF-8 and 1251, random splits, joins, typed letters and
// paragraph formats: every character that was not itself edited comes back as itself. The
// edits only add the letter q, blanks and line ends, so the text without them is the same.
TEST(Typography, EveryCharacterNotEditedComesBack) {
  const std::vector<std::string> pieces = {"слово ", "и ", "«", "»", " — ", "–", "…", "„", "“", "’", "-", "\"", ".",
                                           "ё", "  "};
  const std::vector<std::string> edits = {"<Down>", "<Up>", "<Right>", "<Right><Right><Right>", "<Home>", "<End>",
                                          "q", "<A-s>", "<End><Del>", "<C-f>", "<C-Right>", "<BS>"};
  auto essence = [](const std::string& utf8) {
    std::string out;
    for (char c : utf8)
      if (c != ' ' && c != '\r' && c != '\n' && c != 'q') out += c;
    return out;
  };
  for (int round = 0; round < 16; round++) {
    const bool cp1251 = round % 2 == 1;
    std::mt19937 rng(100 + round);
    std::string text = cp1251 ? PROSE : "";
    for (int n = 0; n < 12; n++) {
      std::string line;
      const int count = 1 + static_cast<int>(rng() % 7);
      for (int k = 0; k < count; k++) line += pieces[rng() % pieces.size()];
      text += line + "\r\n";
    }
    std::string keys;
    for (int e = 0; e < 40; e++) {
      std::string step = edits[rng() % edits.size()];
      // Backspace only where it takes a blank the cursor has just typed.
      if (step == "<BS>") step = " <BS>";
      keys += step;
    }
    const std::string dir = makeTempDir();
    writeFile(dir + "/t.40", cp1251 ? inCodePage(text, "CP1251") : text);
    HeadlessRun run = runHeadless(keys + "<F2>", {"t.40"}, dir);
    ASSERT_EQ(run.state()["convertTo1251"].number, cp1251 ? 1 : 0) << round;
    std::string saved = readFile(dir + "/t.40");
    if (cp1251) {
      iconv_t cd = iconv_open("UTF-8", "CP1251");
      std::string out(saved.size() * 3 + 16, '\0');
      char* src = saved.data();
      char* dst = out.data();
      size_t left = saved.size(), room = out.size();
      iconv(cd, &src, &left, &dst, &room);
      iconv_close(cd);
      out.resize(out.size() - room);
      saved = out;
    }
    EXPECT_EQ(essence(saved), essence(text)) << "round " << round << " keys " << keys;
  }
}

}  // namespace
