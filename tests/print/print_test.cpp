// Printing in process: the colour-code choices on PRN and LPT1, the setup string, the line
// spacing that fits a block on a page (sent once), the page length, a printer that is not there.
#include "core/linestore.h"
#include "core/state.h"
#include "print/print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "core/command.h"
#include "files/write.h"
#include "platform/scancodes.h"
#include "support/files_fixture.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

constexpr uint8_t ENTER = 0x0D, ENTER_SCAN = pc::scan::ENTER, ESC = 0x1B, ESC_SCAN = pc::scan::ESC;

// SetUp installs the commands because two of the tests go through runCommand; the others call the
// print functions directly. Output is read back from fe.printed, except where the platform's
// printer writes a real file, and the keys a prompt will read are queued in fe before the call
// that asks.
class Printing : public FilesTest {
 protected:
  void SetUp() override { installEditorCommands(); }
  // The length is passed along with the bytes, so control codes inside a line go in as they are. A
  // failed ASSERT here leaves this helper alone; the test that called it still runs on.
  void setText(std::initializer_list<std::string> text) {
    for (const auto& l : text)
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), ed.lineWidth));
    ed.curLine = 1;
  }
  void setLines(int count) {
    for (int i = 1; i <= count; i++) {
      std::string l = "l" + std::to_string(i);
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), ed.lineWidth));
    }
  }
  void answer(const std::string& text) {
    fe.type(text);
    fe.key(ENTER, ENTER_SCAN);
  }
};

TEST_F(Printing, TheTextWithEachColourCodeChoice) {
  // The literals are split because "\x05b" would be read as one hex escape. The codes stand
  // between letters, at a line end and at a line start, and the blanks after "c" are dropped in
  // all four modes. OUT_PRINTER_CLEAN turns only the code between the letters into a blank: "a b"
  // and "c".
  setText({"a\x05" "b\x06", "\x01" "c  "});
  ed.print.setupString.assign("\x1B" "E");
  struct Case {
    uint8_t mode;
    std::string printed;
  } cases[] = {
      {OUT_PRINTER_CODES, "\x1B" "Ea#5b#6\r\n#1c\r\n"},
      {OUT_PRINTER_BLANKS, "\x1B" "Ea b \r\n c\r\n"},
      {OUT_PRINTER, "\x1B" "Ea\x05" "b\x06\r\n\x01" "c\r\n"},
      {OUT_PRINTER_CLEAN, "\x1B" "Ea b\r\nc\r\n"},
  };
  for (const auto& c : cases) {
    fe.printed.clear();
    printText(c.mode);
    EXPECT_EQ(ed.failFlag, FAIL_NONE) << int(c.mode);
    EXPECT_EQ(fe.printed, c.printed) << int(c.mode);
    EXPECT_EQ(ed.print.mode, c.mode);
  }
}

TEST_F(Printing, ShiftF9PrintsCodesAndWithoutSetupNothingComesFirst) {
  // The code is written in decimal: 1Fh comes out as #31.
  setText({"x\x1F"});
  runCommand(Cmd::PrintFileCodes, WAIT_STAGE);
  EXPECT_EQ(fe.printed, "x#31\r\n");
}

TEST_F(Printing, HeaderLinesUnchangedAfterTheSetupString) {
  setText({"head\x05", "ruler", "text"});
  ed.print.setupString.assign("S");
  ed.view.headerLineCount = 0;
  runCommand(Cmd::PrintHeaders, WAIT_STAGE);
  EXPECT_EQ(fe.printed, "") << "a text without a header prints nothing";
  // With a count of 2 the first two lines go out, code 5 as a raw byte, and "text" stays behind.
  ed.view.headerLineCount = 2;
  runCommand(Cmd::PrintHeaders, WAIT_STAGE);
  EXPECT_EQ(fe.printed, "Shead\x05\r\nruler\r\n");
}

TEST_F(Printing, BlockGoesToPrnOrWithTheSetupStringToLpt1) {
  setText({"one", "t\x05wo", "three"});
  ed.blocks.lineFirst = 2;
  ed.blocks.lineLast = 3;
  ed.print.setupString.assign("S");
  struct Case {
    uint8_t mode;
    const char* device;
    std::string printed;
  } cases[] = {
      {OUT_PRINTER_CODES, "PRN", "t#5wo\r\nthree\r\n"},
      {OUT_PRINTER_BLANKS, "PRN", "t wo\r\nthree\r\n"},
      {OUT_PRINTER, "LPT1", "St\x05wo\r\nthree\r\n"},
      {OUT_PRINTER_CLEAN, "PRN", "t wo\r\nthree\r\n"},
  };
  // The setup string "S" is set for all four modes, yet only OUT_PRINTER, the one that goes to
  // LPT1, puts it in front of the block.
  for (const auto& c : cases) {
    fe.printed.clear();
    printBlock(c.mode);
    EXPECT_EQ(fe.printed, c.printed) << c.device;
    EXPECT_EQ(ed.file.blockFileName.str(), c.device) << "a later Save block offers the device";
  }
}

TEST_F(Printing, FitOnPageSpacingIsSentOnceBeforeTheBlock) {
  setLines(200);
  // The expected values agree with 36 * pageLength / lines, cut to a whole number and held between
  // 1 and 36: 36 * 60 / 120 = 18, 2160 / 61 gives 35, and a single line stays at 36 instead of
  // 2160. For 200 lines on a page of 1 the division gives 0, so 1 is sent.
  struct Case {
    int lines;
    int pageLength;
    uint8_t spacing;
  } cases[] = {
      {120, 60, 18}, {83, 60, 25 /* 26 is never sent */}, {60, 60, 36}, {1, 60, 36}, {61, 60, 35},
      {200, 1, 1 /* never 0, which would print every line over the last */},
  };
  for (const auto& c : cases) {
    ed.blocks.lineFirst = 1;
    ed.blocks.lineLast = static_cast<int16_t>(c.lines);
    ed.print.pageLength = static_cast<uint8_t>(c.pageLength);
    fitBlockOnPage();
    fe.printed.clear();
    printBlock(OUT_PRINTER);
    // An ASSERT, because substr(3, 4) below throws when fewer than three bytes were printed.
    ASSERT_GE(fe.printed.size(), 3u);
    EXPECT_EQ(fe.printed.substr(0, 3), std::string("\x1B" "3") + char(c.spacing)) << c.lines << " on " << c.pageLength;
    EXPECT_EQ(fe.printed.substr(3, 4), "l1\r\n");
    fe.printed.clear();
    printBlock(OUT_PRINTER);
    EXPECT_EQ(fe.printed.substr(0, 4), "l1\r\n") << "the spacing goes once";
  }
}

// Through the platform's printer, as the terminal and headless front-ends print.
TEST_F(Printing, BlockBytesLandInThePrinterFile) {
  setLines(120);
  const std::string out = path("printer.out");
  setenv("ZOLTEN_PRINTER", out.c_str(), 1);
  fe.printerSetting = true;
  ed.print.setupString.assign("S");
  ed.blocks.lineFirst = 1;
  ed.blocks.lineLast = 120;
  fitBlockOnPage();
  printBlock(OUT_PRINTER_CODES);
  // 12h is 18, the spacing for 120 lines on the default page of 60. The literal is split so that
  // the digit 3 does not become part of the escape.
  std::string expected = "\x1B" "3\x12";
  for (int i = 1; i <= 120; i++) expected += "l" + std::to_string(i) + "\r\n";
  EXPECT_EQ(readFile(out), expected) << "PRN: no setup string";
  printBlock(OUT_PRINTER);
  // The second print is appended to the same file. substr(3) takes off the three spacing bytes,
  // which were used up by the first print.
  EXPECT_EQ(readFile(out), expected + "S" + expected.substr(3)) << "LPT1: the setup string, no spacing again";
  // The environment belongs to the whole process, so the setting would otherwise reach the tests
  // that run after this one.
  unsetenv("ZOLTEN_PRINTER");
}

TEST_F(Printing, BlockCommandsWantALineBlock) {
  setText({"one"});
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 1;  // a rectangle does not count
  printBlock(OUT_PRINTER_CODES);
  EXPECT_NE(ed.failFlag, FAIL_NONE);
  fitBlockOnPage();
  // The refused command leaves no spacing behind that a later block would send.
  EXPECT_TRUE(ed.print.lineSpacing.empty());
  EXPECT_TRUE(fe.saw(cp("Нет помеченного блока!")));
  EXPECT_EQ(fe.printed, "");
}

TEST_F(Printing, PageLengthAsksAgainUntilANumberOfOneToTwoHundredFiftyFive) {
  // All four answers are queued first and a single call reads them: the word, 0 and 300 are each
  // refused and asked again, then 72 ends the call with true.
  answer("abc");
  answer("0");
  answer("300");
  answer("72");
  EXPECT_TRUE(changePageLength());
  EXPECT_EQ(ed.print.pageLength, 72);
  EXPECT_TRUE(fe.saw(cp("Сколько строк на страницу?")));
  fe.key(ESC, ESC_SCAN);
  EXPECT_FALSE(changePageLength());
  fe.key(ENTER, ENTER_SCAN);
  EXPECT_FALSE(changePageLength()) << "an empty entry ends it";
  EXPECT_EQ(ed.print.pageLength, 72);
}

TEST_F(Printing, PrinterNotThereLosesNothing) {
  setText({"one", "two"});
  ed.modified = 1;
  fe.printerOnline = false;
  ed.blocks.lineFirst = ed.blocks.lineLast = 1;
  ed.print.lineSpacing.assign("\x1B" "3\x12");
  // The unary plus turns each lambda into a plain function pointer, which gives the list one
  // element type. The three entries cover the whole text, a block to LPT1 and a block to PRN.
  for (void (*print)() : {+[] { printText(OUT_PRINTER_CODES); }, +[] { printBlock(OUT_PRINTER); },
                          +[] { printBlock(OUT_PRINTER_CODES); }}) {
    // Cleared each time so that every one of the three has to show the message itself.
    fe.messages.clear();
    print();
    EXPECT_NE(ed.failFlag, FAIL_NONE);
    EXPECT_TRUE(fe.saw(cp("Принтер не готов!")));
  }
  EXPECT_EQ(fe.printed, "");
  EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(ed.modified, 1);
}

}  // namespace
