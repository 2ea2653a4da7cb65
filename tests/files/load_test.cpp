// Loading text files into the line store: settings from the name, line ends, the header and its
// ruler, code page 1251, long lines, the line limit, memory shortage and bad names.
#include "core/linestore.h"
#include "core/state.h"
#include "files/load.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "support/files_fixture.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

// In code page 866 the cross is C5h and the dash C4h. The cross is the mark that makes a line a
// ruler and sets a tab stop; the dash only fills the space between marks.
const std::string RULER = cp("┼");
const std::string DASH = cp("─");

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

// The load goes through the same global state as the editor itself, and load() does not reset it.
// A test that loads more than once calls resetFileState() before each round, or settings from the
// previous text would leak into the next.
class FilesLoad : public FilesTest {
 protected:
  // Writes the bytes to a file of that name and loads it.
  void load(const std::string& name, const std::string& bytes) {
    writeFile(path(name), bytes);
    ed.file.name.assign(path(name));
    loadTextFile();
  }
};

// Russian prose in code page 866: its upper-half characters average well below 192.
const std::string PROSE = cp("Она пошла домой, а он остался один на лавке в саду");

TEST_F(FilesLoad, SettingsFromTheName) {
  struct Case {
    std::string name;
    // The first tab is expected to stay at the 1 set below unless the kind of file has its own.
    // Insert mode follows small letters: "letter.txt" has them in its extension and gets 1,
    // "letter.TXT" does not. When the extension is a width, as in "notes.70", the name before it
    // decides.
    int fileKind, lineWidth, insertMode, firstTab;
    std::string marker;
  } cases[] = {
      {"letter.txt", 0, 254, 1, 1, "??"},
      {"LETTER.TXT", 0, 254, 0, 1, "??"},
      {"letter.TXT", 0, 254, 0, 1, "??"},  // an extension without small letters
      {"report.rep", 0, 254, 0, 1, "??"},  // "REP" in the name
      {"prog.pas", 2, 126, 1, 3, "{}"},
      {"PROG.INT", 2, 126, 0, 3, "{}"},
      {"prog.asm", 3, 130, 1, 9, ";;"},
      {"notes.70", 0, 70, 1, 1, "??"},
      {"NOTES.70", 0, 70, 0, 1, "??"},
      {"notes.255", 0, 254, 0, 1, "??"},  // not below 255: no width, and no small letters
      {cp("письмо.txt"), 0, 254, 1, 1, "??"},
      {cp("ПИСЬМО.TXT"), 0, 254, 0, 1, "??"},
      // Only the last part of a path counts: folders neither give an extension nor a case.
      {"/tmp/old.d/letter.txt", 0, 254, 1, 1, "??"},
      {"/home/REPORTS/letter.txt", 0, 254, 1, 1, "??"},
      {"/HOME/letter.txt", 0, 254, 1, 1, "??"},
      {"src\\prog.pas", 2, 126, 1, 3, "{}"},
  };
  for (const auto& c : cases) {
    resetFileState();
    ed.file.tabStops[1] = 1;
    ed.file.markerString.assign("??");
    ed.file.name.assign(c.name);
    applyNameSettings();
    EXPECT_EQ(ed.file.kind, c.fileKind) << c.name;
    EXPECT_EQ(ed.lineWidth, c.lineWidth) << c.name;
    // The blank line serves as padding and must change together with the width.
    EXPECT_EQ(ed.table.blankLine.length(), c.lineWidth) << c.name;
    EXPECT_EQ(ed.insertMode, c.insertMode) << c.name;
    EXPECT_EQ(ed.file.tabStops[1], c.firstTab) << c.name;
    EXPECT_EQ(ed.file.markerString.str(), c.marker) << c.name;
  }
  ed.file.name.assign("a.pas");
  applyNameSettings();
  EXPECT_EQ(ed.file.wordDelimiters.str(), "{}(,.:=?!/");
}

TEST_F(FilesLoad, LineEndsAndTheEndOfTheText) {
  struct Case {
    const char* what;
    // NUL bytes need the explicit length, here 9, because a plain literal would end at the first
    // of them. The literal is split after \x0E since the c that follows is a hex digit and would
    // be read as part of the escape.
    std::string bytes;
    std::vector<std::string> lines;
    // Set to 1 when bare LF ends are in the majority: three against one CR LF give 1, one against
    // two gives 0. Ends that are a bare CR do not set it.
    int lfLineEnds;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}, 0},
      {"bare LF", "one\ntwo\n", {"one", "two"}, 1},
      {"no end on the last line", "one\r\ntwo", {"one", "two"}, 0},
      {"blank lines kept", "one\r\n\r\n\r\n", {"one", "", ""}, 0},
      {"bare CR is a line end", "one\rtwo\r", {"one", "two"}, 0},
      {"CR CR LF", "one\r\r\ntwo", {"one", "", "two"}, 0},
      {"mostly LF", "a\nb\nc\r\nd\n", {"a", "b", "c", "d"}, 1},
      {"mostly CR LF", "a\r\nb\r\nc\n", {"a", "b", "c"}, 0},
      {"1Ah ends the text", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}, 0},
      {"1Ah at a line start", "one\r\n\x1Atwo\r\n", {"one"}, 0},
      {"NUL bytes are characters", std::string("a\0b\r\n\0\0\r\n", 9), {std::string("a\0b", 3), std::string("\0\0", 2)}, 0},
      {"tabs and colours stay", "a\tb\x0E" "c\r\n", {"a\tb\x0E" "c"}, 0},
      {"empty file", "", {""}, 0},
      {"only 1Ah", "\x1A", {""}, 0},
  };
  for (const auto& c : cases) {
    resetFileState();
    load("t.txt", c.bytes);
    EXPECT_EQ(ed.failFlag, FAIL_NONE) << c.what;
    EXPECT_EQ(lines(), c.lines) << c.what;
    EXPECT_EQ(ed.file.lfLineEnds, c.lfLineEnds) << c.what;
    EXPECT_EQ(ed.file.name.str(), path("t.txt")) << c.what;
  }
}

TEST_F(FilesLoad, LineEndSplitAcrossReads) {
  // 655 lines of 100 bytes, then a line whose CR is the last byte of the first 64 KB read.
  std::string text;
  // 655 lines of 100 bytes make 65500. With 35 more letters the CR has index 65535, the last byte
  // of the first 64 KB, and its LF opens the next read.
  for (int i = 0; i < 655; i++) text += std::string(98, 'x') + "\r\n";
  text += std::string(35, 'y') + "\r\n" + "after\r\n";
  ASSERT_EQ(text[65535], '\r');
  load("t.txt", text);
  // If the loader forgot the CR between two reads, the LF would count as a line end of its own and
  // there would be an empty line more.
  ASSERT_EQ(ed.lineCount, 657);
  EXPECT_EQ(lines()[655], std::string(35, 'y'));
  EXPECT_EQ(lines()[656], "after");
  EXPECT_EQ(ed.file.lfLineEnds, 0);
}

TEST_F(FilesLoad, LinesArePaddedToTheLineWidth) {
  load("t.txt", "ab\r\ncd\r\n");
  EXPECT_EQ(lineLength(1), 254);
  EXPECT_EQ(lineLength(2), 254);
  resetFileState();
  // The extension sets the width to 40, yet both lines are stored at 254: the search for a header
  // reads the first lines at full width, before the text's own width applies.
  load("t.40", "ab\r\ncd\r\n");
  EXPECT_EQ(lineLength(1), 254);  // read by the header search
  EXPECT_EQ(lineLength(2), 254);
  EXPECT_EQ(ed.lineWidth, 40);
}

TEST_F(FilesLoad, RulerLineMakesAHeaderWithTabStops) {
  // The marks stand at positions 4 and 9 of 12. A tab stop lies two columns behind its mark, which
  // gives 6 and 11; the stops left over are filled with 12, the length of the ruler, which is also
  // the new line width.
  const std::string ruler = repeat(DASH, 3) + RULER + repeat(DASH, 4) + RULER + repeat(DASH, 3);
  std::string text = PROSE + "\r\n" + PROSE + "\r\n" + ruler + "\r\n";
  for (int i = 0; i < 10; i++) text += PROSE + "\r\n";
  load("letter.txt", text);
  EXPECT_EQ(ed.file.convertTo1251, 0);
  EXPECT_EQ(ed.view.headerLineCount, 3);
  EXPECT_EQ(ed.lineWidth, 12);
  EXPECT_EQ(ed.file.formatWidth, 12);
  EXPECT_EQ(ed.insertMode, 0);  // a plain text with a header of more than one line
  EXPECT_EQ(ed.file.tabStops[1], 1);
  EXPECT_EQ(ed.file.tabStops[2], 6);
  EXPECT_EQ(ed.file.tabStops[3], 11);
  for (int i = 4; i <= TAB_STOP_COUNT; i++) EXPECT_EQ(ed.file.tabStops[i], 12) << i;
  EXPECT_EQ(lineLength(1), 254);  // header lines are read at full width
  // Beyond the header the width is 12, but a longer line keeps all its characters; the width only
  // says how far short lines are padded.
  EXPECT_GE(lineLength(5), PROSE.size());
  EXPECT_EQ(ed.lineCount, 13);
}

TEST_F(FilesLoad, WhereARulerCountsAsOne) {
  const std::string ruler = RULER + repeat(DASH, 9);
  struct Case {
    const char* what;
    int rulerLine;     // 1-based line of the ruler
    int totalLines;
    std::string rulerText;
    int header;
  } cases[] = {
      {"line 22", 22, 30, ruler, 22},
      {"line 23", 23, 30, ruler, 0},
      {"the last line", 5, 5, ruler, 0},
      {"the mark at position 39", 2, 5, repeat(DASH, 38) + RULER, 2},
      {"the mark at position 40", 2, 5, repeat(DASH, 39) + RULER, 0},
      {"line 1 alone", 1, 3, ruler, 1},
  };
  for (const auto& c : cases) {
    resetFileState();
    ed.file.formatWidth = 0;
    std::string text;
    // The other lines are prose in code page 866, so that the letters outweigh the dashes; a text
    // taken for 1251 would lose its header and every case would give 0.
    for (int i = 1; i <= c.totalLines; i++) text += (i == c.rulerLine ? c.rulerText : PROSE) + "\r\n";
    load("pas.pas", text);
    EXPECT_EQ(ed.file.convertTo1251, 0) << c.what;
    EXPECT_EQ(ed.view.headerLineCount, c.header) << c.what;
    EXPECT_EQ(ed.lineCount, c.totalLines) << c.what;
    EXPECT_EQ(ed.insertMode, 1) << c.what;  // a Pascal text keeps insert mode under a header
  }
}

TEST_F(FilesLoad, RulerWithMoreThan39Marks) {
  const std::string ruler = repeat(RULER, 41);
  std::string text = ruler + "\r\n";
  for (int i = 0; i < 10; i++) text += PROSE + "\r\n";
  load("t.txt", text);
  ASSERT_EQ(ed.file.convertTo1251, 0);
  EXPECT_EQ(ed.view.headerLineCount, 1);
  // Shown in the error form: the load waited with it on the message line.
  EXPECT_TRUE(fe.saw(cp("СЛИШКОМ МНОГО ТАБУЛЯЦИЙ!")));
  // Mark number n sets stop n + 1, so mark 1 gives stop 2 at column 3 and mark 39 gives stop 40 at
  // column 41. The last two of the 41 marks find no place, which is what the message is about.
  EXPECT_EQ(ed.file.tabStops[2], 1 + 2);
  EXPECT_EQ(ed.file.tabStops[40], 39 + 2);
}

// With the offset off, a stop lies on the mark itself: the mark at position 5 gives 5, where the
// rule of two columns behind would give 7.
TEST_F(FilesLoad, TabOffsetSwitchMovesTheStops) {
  ed.tabOffset = 0;
  std::string text = repeat(DASH, 4) + RULER + repeat(DASH, 5) + "\r\n";
  for (int i = 0; i < 5; i++) text += PROSE + "\r\n";
  load("t.txt", text);
  EXPECT_EQ(ed.file.tabStops[2], 5);
}

// Code page 1251: letters from C0h up, capital Е = C5h = the ruler mark.
std::string cp1251(const std::string& cp866Text) {
  std::string out = cp866Text;
  for (char& ch : out) {
    auto c = static_cast<uint8_t>(ch);
    // Only one branch may act on a byte. The letter р, E0h, becomes F0h, which is also the code of
    // Ё in 866; without the else it would go on to A8h.
    if (c >= 0x80 && c <= 0xAF) c += 0x40;
    else if (c >= 0xE0 && c <= 0xEF) c += 0x10;
    else if (c == 0xF0) c = 0xA8;
    else if (c == 0xF1) c = 0xB8;
    ch = static_cast<char>(c);
  }
  return out;
}

TEST_F(FilesLoad, CodePage1251IsConverted) {
  // Taken before the load because a converted text flips the top bit of this cell, and the check
  // below needs the old value to compare with.
  const uint16_t fill = ed.view.messageFillCell;
  load("t.txt", cp1251(PROSE) + "\r\n" + cp1251(cp("Ёлка и ёж")) + "\r\n");
  EXPECT_EQ(ed.file.convertTo1251, 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{PROSE, cp("Ёлка и ёж")}));
  EXPECT_EQ(ed.view.messageFillCell, fill ^ 0x8000);
}

// Capitals lie at 80h-9Fh and pull the average down, and digits do not count at all, so nothing
// here points to 1251.
TEST_F(FilesLoad, CodePage866IsLeftAlone) {
  load("t.txt", PROSE + "\r\n" + cp("ПРОПИСНЫЕ БУКВЫ И ЦИФРЫ 123") + "\r\n");
  EXPECT_EQ(ed.file.convertTo1251, 0);
  EXPECT_EQ(lines()[0], PROSE);
}

TEST_F(FilesLoad, ACapitalEIn1251IsNoRuler) {
  // "Ее" in code page 1251 starts with C5h: the header search takes that line for a ruler, and the
  // conversion must take back all it set. The converted text gets width 254 either way; the format
  // width is what it would have been without the "ruler".
  const std::string capitalE = cp1251(cp("Ее звали Елена"));
  struct Case {
    const char* name;
    bool fakeRuler;
    int lineWidth, formatWidth, firstTab;
  } cases[] = {
      {"letter.70", true, 254, 70, 1},
      {"prog.pas", true, 254, 126, 3},
      {"notes.70", false, 254, 70, 1},
  };
  for (const auto& c : cases) {
    resetFileState();
    ed.file.formatWidth = 0;
    ed.file.tabStops[1] = 1;
    std::string text = cp1251(PROSE) + "\r\n" + (c.fakeRuler ? capitalE : cp1251(PROSE)) + "\r\n";
    // The lines after it are needed, since a ruler in the last line would not count and there
    // would be nothing to take back.
    for (int i = 0; i < 5; i++) text += cp1251(PROSE) + "\r\n";
    load(c.name, text);
    EXPECT_EQ(ed.file.convertTo1251, 1) << c.name;
    EXPECT_EQ(ed.view.headerLineCount, 0) << c.name;
    EXPECT_EQ(ed.lineWidth, c.lineWidth) << c.name;
    EXPECT_EQ(ed.table.blankLine.length(), c.lineWidth) << c.name;
    EXPECT_EQ(ed.file.formatWidth, c.formatWidth) << c.name;
    EXPECT_EQ(ed.insertMode, 1) << c.name;
    EXPECT_EQ(ed.file.tabStops[1], c.firstTab) << c.name;
    // The ordinary stops, every 8 columns from 1: stop 2 is 9 and stop 32 is 249. A false ruler
    // would have left its own length in most of them. Stop 1 is checked apart because a Pascal
    // name sets it to 3.
    for (int i = 2; i <= 32; i++) EXPECT_EQ(ed.file.tabStops[i], 1 + (i - 1) * 8) << c.name << " " << i;
    EXPECT_EQ(lines()[1], c.fakeRuler ? cp("Ее звали Елена") : PROSE) << c.name;
  }
}

// The code-page decision over counted characters: the average, unless 866's а-п (A0h-AFh)
// outnumber 1251's р-я (F0h-FFh).
TEST(CodePageDecision, AverageWithTheLetterGuard) {
  struct Case {
    const char* what;
    // Ten E0h and one A0h average about 218, which alone would mean 1251, but one letter of а-п
    // against none in F0h-FFh decides for 866. With F0h and A0h once each neither side leads, so
    // the average counts: two 80h bring it to 164 and 866, four DAh to 212 and 1251.
    std::string chars;
    bool cp1251;
  } cases[] = {
      {"no upper half", "plain text", false},
      {"866 р-я alone average high", std::string(10, '\xE0'), true},
      {"866 р-я with а-п", std::string(10, '\xE0') + "\xA0", false},
      {"1251 р-я outnumber а-п", std::string(3, '\xF0') + "\xA0\xA1", true},
      {"as many of each: the average decides", "\xF0\xA0\x80\x80", false},
      {"as many of each, high average", "\xF0\xA0\xDA\xDA\xDA\xDA", true},
      {"box drawing alone", "\xDA\xC4\xBF", true},
      {"866 capitals only", "\x80\x81\x82", false},
  };
  for (const auto& c : cases) {
    UpperHalfCount count;
    // The cast keeps a signed char from reaching the counter as a negative number.
    for (char ch : c.chars) count.add(static_cast<uint8_t>(ch));
    EXPECT_EQ(count.saysCodePage1251(), c.cp1251) << c.what;
  }
}

// The only bytes that count are C4h and C5h, an average of about 196 with no letter to speak
// against it. The text becomes 1251, and the ruler in its first line then loses its header and
// width.
TEST_F(FilesLoad, BoxDrawingAloneIsTakenFor1251) {
  std::string text = repeat(DASH, 5) + RULER + repeat(DASH, 5) + "\r\nplain\r\nmore\r\n";
  load("t.txt", text);
  EXPECT_EQ(ed.file.convertTo1251, 1);
  EXPECT_EQ(ed.view.headerLineCount, 0);
  EXPECT_EQ(ed.lineWidth, 254);
}

TEST_F(FilesLoad, LongLinesAreCutWithAWarning) {
  struct Case {
    int length;
    bool warned;
  } cases[] = {{255, false}, {256, true}, {300, true}, {100000, true}};
  // 255 is the longest line that loads whole and 256 the shortest that is cut. The line of 100000
  // is longer than one read of 64 KB, so the rest of a cut line has to be skipped across reads
  // until its end.
  for (const auto& c : cases) {
    resetFileState();
    // The front end collects messages and bells over all loads, so they are cleared before each;
    // otherwise one warning would count for the next length too.
    fe.messages.clear();
    fe.bells = 0;
    std::string longLine;
    // The letters change with the position, so a line cut at the wrong end or put together wrongly
    // differs from the expected 255 characters.
    for (int i = 0; i < c.length; i++) longLine += static_cast<char>('a' + i % 26);
    load("t.txt", "first\r\n" + longLine + "\r\nlast\r\n");
    EXPECT_EQ(lines(), (std::vector<std::string>{"first", longLine.substr(0, 255), "last"})) << c.length;
    // A long line is stored at its own length, one more than the 254 to which short ones are
    // padded.
    EXPECT_EQ(lineLength(2), 255) << c.length;
    EXPECT_EQ(fe.saw(cp("СТРОКИ ДЛИННЕЕ 255 СИМВОЛОВ УРЕЗАНЫ! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!")), c.warned) << c.length;
    EXPECT_EQ(fe.bells, c.warned ? 1 : 0) << c.length;
    EXPECT_EQ(messageRow(), "") << "the warning is cleared after its wait";
  }
}

// Reading either device yields NUL bytes without end and never a line end. The loader has to give
// up on its own; what remains is a single cut line of 255 NULs and the warning about long lines.
TEST_F(FilesLoad, EndlessDevicesStopReading) {
  for (const char* device : {"/dev/zero", "/dev/full"}) {
    resetFileState();
    fe.messages.clear();
    ed.file.name.assign(device);
    loadTextFile();
    EXPECT_EQ(ed.failFlag, FAIL_NONE) << device;
    EXPECT_EQ(lines(), std::vector<std::string>{std::string(255, '\0')}) << device;
    EXPECT_TRUE(fe.saw(cp("СТРОКИ ДЛИННЕЕ 255 СИМВОЛОВ УРЕЗАНЫ!"))) << device;
  }
}

TEST_F(FilesLoad, LineLimitKeepsTheFirstLinesAndWarns) {
  struct Case {
    uint16_t maxLines;
    int fileLines;
    bool warned;
  } cases[] = {{MAX_LINES, 20000, true}, {MAX_LINES, MAX_LINES, false}, {NESTED_LINE_LIMIT, 2001, true}};
  // A text of exactly MAX_LINES lines must load without a warning, so the limit is the last count
  // allowed and not the first refused.
  for (const auto& c : cases) {
    resetFileState();
    ed.table.maxLines = c.maxLines;
    fe.messages.clear();
    std::string text;
    // Each line holds its own number. The last one kept must therefore equal the line count, which
    // shows that the lines dropped are those at the end.
    for (int i = 1; i <= c.fileLines; i++) text += std::to_string(i) + "\r\n";
    load("t.txt", text);
    EXPECT_EQ(ed.failFlag, FAIL_NONE);
    EXPECT_EQ(ed.lineCount, c.warned ? c.maxLines : c.fileLines) << c.fileLines;
    EXPECT_EQ(lines().back(), std::to_string(ed.lineCount));
    EXPECT_EQ(fe.saw(cp("СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!")), c.warned) << c.fileLines;
  }
}

// A missing file is no error: the load succeeds with one blank line of full width and keeps the
// name for a later save. The disk must not show that the name was tried.
TEST_F(FilesLoad, NewFileLeavesNothingBehind) {
  ed.file.name.assign(path("new.txt"));
  loadTextFile();
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  struct stat st;
  EXPECT_NE(stat(path("new.txt").c_str(), &st), 0) << "the name was only tried";
  EXPECT_EQ(messageRow(), cp("Новый файл."));
  EXPECT_EQ(ed.lineCount, 1);
  EXPECT_EQ(lineLength(1), 254);
  EXPECT_EQ(ed.file.name.str(), path("new.txt"));
}

TEST_F(FilesLoad, EmptyFileGivesOneBlankLine) {
  load("empty.asm", "");
  EXPECT_EQ(ed.lineCount, 1);
  // The blank line has the 130 of an .asm name and not the default 254, so the settings from the
  // name apply even when there is nothing to read.
  EXPECT_EQ(lineLength(1), 130);
  EXPECT_EQ(ed.file.name.str(), path("empty.asm"));
  EXPECT_NE(messageRow(), cp("Новый файл."));
}

// Names that cannot be loaded: the user is told and asked for another name (Esc: unnamed text).
TEST_F(FilesLoad, BadNamesAreAskedAgain) {
  mkdir(path("folder").c_str(), 0755);
  struct Case {
    const char* what;
    // /proc/self/mem can be opened but fails on the first read, which covers an error that shows
    // up only after the opening. The missing folder fails already when the file is opened.
    std::string name;
  } cases[] = {
      {"a directory", path("folder")},
      {"a missing folder", path("nowhere/t.txt")},
      {"a file that cannot be read", "/proc/self/mem"},
      {"a drive that does not exist", "Q:T.TXT"},
  };
  for (const auto& c : cases) {
    resetFileState();
    fe.messages.clear();
    ed.file.name.assign(c.name);
    // Queued before the load, because loadTextFile() shows the prompt and waits for the answer
    // itself; it returns only when the name is settled.
    fe.key(0x1B, 0x01);  // Esc on the name prompt
    loadTextFile();
    EXPECT_EQ(ed.failFlag, FAIL_NONE) << c.what;
    EXPECT_TRUE(fe.saw(cp("Неверное имя файла!"))) << c.what;
    EXPECT_TRUE(fe.queue.empty()) << c.what << ": the name prompt took the Esc";
    EXPECT_EQ(ed.file.name.str(), "") << c.what;
    EXPECT_EQ(ed.lineCount, 1) << c.what;
  }
  struct stat st;
  EXPECT_EQ(stat(path("nowhere").c_str(), &st), -1) << "nothing was created";
}

// A FIFO or a socket holds no text (opening a FIFO to read would wait for a writer for ever):
// the user is told that it is no file and asked for another name.
TEST_F(FilesLoad, PipesAreNoTexts) {
  // The FIFO is given no writer, so a loader that simply opened it would hang the test instead of
  // failing it.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path("sock").c_str());
  // Binding is what puts the socket's name into the folder; nobody has to listen on it for the
  // load to meet it.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const char* name : {"fifo", "sock"}) {
    resetFileState();
    fe.messages.clear();
    ed.file.name.assign(path(name));
    fe.key(0x1B, 0x01);  // Esc on the name prompt
    loadTextFile();
    EXPECT_EQ(ed.failFlag, FAIL_NONE) << name;
    EXPECT_TRUE(fe.saw(cp("Это не файл!"))) << name;
    EXPECT_TRUE(fe.queue.empty()) << name << ": the name prompt took the Esc";
    EXPECT_EQ(ed.file.name.str(), "") << name;
    EXPECT_EQ(ed.lineCount, 1) << name;
  }
  close(sock);
}

TEST_F(FilesLoad, AnotherNameIsLoadedInstead) {
  writeFile(path("good.pas"), "begin\r\nend.\r\n");
  // The folder of this name does not exist, which brings up the prompt. All the answers are queued
  // beforehand, and the name given there has to be an ordinary full path.
  ed.file.name.assign(path("nowhere/bad.txt"));
  // Ctrl-K clears the offered name; then the new name and Enter.
  fe.key(0x0B, 0x25);
  fe.type(path("good.pas"));
  fe.key(0x0D, 0x1C);
  loadTextFile();
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(ed.file.name.str(), path("good.pas"));
  EXPECT_EQ(lines(), (std::vector<std::string>{"begin", "end."}));
  // Kind 2 and width 126 belong to .pas. Were the settings still those of the refused .txt name,
  // they would be 0 and 254.
  EXPECT_EQ(ed.file.kind, 2);
  EXPECT_EQ(ed.lineWidth, 126);
}

// Machines with a small heap, for the reload with narrow lines.
class HeapSized : public FilesTest {
 protected:
  // Hands the size of the heap to the fixture's constructor, which is why each size needs a class
  // of its own below: gtest creates fixtures without arguments.
  explicit HeapSized(uint32_t kb) : FilesTest(kb) {}
  void load(const std::string& bytes) {
    writeFile(path("t.txt"), bytes);
    ed.file.name.assign(path("t.txt"));
    loadTextFile();
  }
};

class FilesLoadHeap96K : public HeapSized {
 protected:
  FilesLoadHeap96K() : HeapSized(96) {}
};
class FilesLoadHeap8K : public HeapSized {
 protected:
  FilesLoadHeap8K() : HeapSized(8) {}
};
// Too small for even the first lines at full width.
class FilesLoadHeap4K : public HeapSized {
 protected:
  FilesLoadHeap4K() : HeapSized(4) {}
};

// The shortest lines have 6 characters and the count sets the longest, so a test can choose lines
// on either side of the reduced width of 7.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; i++) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// At full width 1000 lines need some 254000 bytes and the heap has 98304, so the first attempt
// must run out. The second pads to 7 only, which takes about 8000 bytes for the characters.
TEST_F(FilesLoadHeap96K, ShortMemoryReloadsWithNarrowLines) {
  load(numberedLines(1000));
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  ASSERT_EQ(ed.lineCount, 1000);
  EXPECT_EQ(lines().front(), "line 1");
  EXPECT_EQ(lines().back(), "line 1000");
  EXPECT_EQ(ed.lineWidth, REDUCED_LINE_WIDTH);
  EXPECT_EQ(ed.table.blankLine.length(), REDUCED_LINE_WIDTH);
  EXPECT_NE(ed.file.reloadWidth, 0);
  EXPECT_EQ(lineLength(500), 8);  // "line 500" is longer than the reduced width
  EXPECT_EQ(lineLength(5), 7);
  EXPECT_TRUE(fe.messages.empty()) << "the reload says nothing";
}

// 4096 bytes hold 16 lines of 254, so memory ends while the first lines are still being read for a
// header. The reload has to narrow the padding without passing the 7 on as the format width.
TEST_F(FilesLoadHeap4K, ShortMemoryInTheFirstLinesKeepsTheTextsMargin) {
  load(numberedLines(100));
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  ASSERT_EQ(ed.lineCount, 100);
  EXPECT_EQ(ed.lineWidth, REDUCED_LINE_WIDTH);
  EXPECT_EQ(ed.file.formatWidth, DEFAULT_LINE_WIDTH) << "the narrow padding is no right margin";
}

// Even with narrow padding 2000 lines come to 16902 characters, twice what 8192 bytes can hold.
// The second shortage must end the load with a message and not start a third attempt.
TEST_F(FilesLoadHeap8K, MemoryShortTwiceFailsTheLoad) {
  load(numberedLines(2000));
  EXPECT_EQ(ed.failFlag, FAIL_ABORTED);
  EXPECT_TRUE(fe.saw(cp("НЕ ХВАТАЕТ ПАМЯТИ!")));
  EXPECT_EQ(readFile(path("t.txt")), numberedLines(2000)) << "the file is untouched";
}

}  // namespace
