// Printing through the headless runner with $ZOLTEN_PRINTER pointing at a file or a command: the
// text with "#" codes, the setup string of /P, the header lines, page breaks with their page-number
// lines, and a printer that is missing or fails part-way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

std::string numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; i++) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::string pageNumberLine(int page) { return std::string(31, ' ') + "- " + std::to_string(page) + " -\f"; }

struct PrintRun {
  HeadlessRun run;
  std::string printed, file;
};

PrintRun printRun(const std::string& text, const std::string& keys, const std::vector<std::string>& switches = {},
                  const std::string& printer = "") {
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", text);
  std::vector<std::string> args = switches;
  args.push_back("t.txt");
  PrintRun r;
  r.run = runHeadless(keys, args, dir, {"ZOLTEN_PRINTER=" + (printer.empty() ? dir + "/printer.out" : printer)});
  r.printed = readFile(dir + "/printer.out");
  r.file = readFile(dir + "/t.txt");
  return r;
}

TEST(PrintEndToEnd, TextAndHeaderReachThePrinterFile) {
  const std::string header = pc::cp866::fromUtf8("Заголовок\x05\r\n──┼──\r\n");
  struct Case {
    const char* what;
    std::string text;
    std::string keys;
    std::vector<std::string> switches;
    std::string printed;
  } cases[] = {
      {"Shift-F9: codes as # and the number", "a\x05" "b\r\n\x1F\r\n", "<S-F9>", {}, "a#5b\r\n#31\r\n"},
      {"the setup string of /P goes first", "a\r\n", "<S-F9>", {"/P\x1B" "E"}, "\x1B" "Ea\r\n"},
      {"twice: the setup string each time", "a\r\n", "<S-F9><S-F9>", {"/PS"}, "Sa\r\nSa\r\n"},
      {"Ctrl-F9: the header lines unchanged", header + "body\r\n", "<C-F9>", {"/PS"}, "S" + header},
      {"Ctrl-F9 without a header prints nothing", "body\r\n", "<C-F9>", {"/PS"}, ""},
  };
  for (const auto& c : cases) {
    PrintRun r = printRun(c.text, c.keys, c.switches);
    EXPECT_EQ(r.run.exitCode, 124) << c.what << r.run.stderrText;
    EXPECT_EQ(r.printed, c.printed) << c.what;
    EXPECT_EQ(r.file, c.text) << c.what << ": printing leaves the file alone";
  }
}

TEST(PrintEndToEnd, PageBreaksWithPageNumberLines) {
  PrintRun r = printRun(numbered(100), "<A-F9>60<Enter>");
  std::vector<std::string> lines = r.run.lines();
  ASSERT_EQ(lines.size(), 104u);
  EXPECT_EQ(lines[57], "line 58");
  EXPECT_EQ(lines[58], "");
  EXPECT_EQ(lines[59], pageNumberLine(1));
  EXPECT_EQ(lines[60], "line 59");
  EXPECT_EQ(lines[101], "line 100");
  EXPECT_EQ(lines[102], "");
  EXPECT_EQ(lines[103], pageNumberLine(2));
  EXPECT_EQ(r.run.state()["modified"].number, 1);

  // Saved and printed unchanged, the form feed ejects the page.
  r = printRun(numbered(3), "<A-F9>3<Enter><F2>");
  EXPECT_EQ(r.file, "line 1\r\n\r\n" + pageNumberLine(1) + "\r\nline 2\r\n\r\n" + pageNumberLine(2) +
                        "\r\nline 3\r\n\r\n" + pageNumberLine(3) + "\r\n");
}

TEST(PrintEndToEnd, PageBreaksAskAgainOrLeaveTheTextAlone) {
  struct Case {
    const char* what;
    std::string keys;
    size_t lineCount;
  } cases[] = {
      {"Esc", "<A-F9><Esc>", 5},
      {"an empty entry", "<A-F9><Enter>", 5},
      {"1, 0, 2 and a word ask again, then Esc", "<A-F9>1<Enter>0<Enter>2<Enter>x<Enter><Esc>", 5},
      // Two lines a page would hold no text at all: every page a blank and a number line.
      {"2 asks again, 4 is taken", "<A-F9>2<Enter>4<Enter>", 11},
  };
  for (const auto& c : cases) {
    PrintRun r = printRun(numbered(5), c.keys);
    EXPECT_EQ(r.run.lines().size(), c.lineCount) << c.what;
    EXPECT_EQ(r.run.state()["modified"].number, c.lineCount == 5 ? 0 : 1) << c.what;
  }
}

// The page length asked from the print-block menu: Esc or an empty entry ends the command and
// leaves the menus, so that the next key reaches the text; a number shows the menu again.
TEST(PrintEndToEnd, PageLengthFromTheBlockMenuEndsOnEscOrAnEmptyEntry) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> lines;
    int pageLength;
    const char* firstRow;
  } cases[] = {
      {"Esc", "<A-l><F10>323<Esc>x", {"xa"}, 60, "t.txt"},
      {"an empty entry", "<A-l><F10>323<Enter>x", {"xa"}, 60, "t.txt"},
      {"a number", "<A-l><F10>32372<Enter>", {"a"}, 72, "Печать блока:"},
  };
  for (const auto& c : cases) {
    PrintRun r = printRun("a\r\n", c.keys);
    EXPECT_EQ(r.run.lines(), c.lines) << c.what;
    EXPECT_EQ(r.run.state()["pageLength"].number, c.pageLength) << c.what;
    EXPECT_EQ(r.run.row(1).rfind(c.firstRow, 0), 0u) << c.what << ": " << r.run.row(1);
  }
}

TEST(PrintEndToEnd, PrinterMissingOrFailingSaysSoAndLosesNothing) {
  std::string dir = makeTempDir();
  // A printer command that takes a little and then fails.
  writeFile(dir + "/failing", "#!/bin/sh\nhead -c 3 >/dev/null\nexit 1\n");
  chmod((dir + "/failing").c_str(), 0755);
  struct Case {
    const char* what;
    std::string printer;
  } cases[] = {
      {"a file in a folder that is not there", dir + "/no-such-folder/out"},
      {"a command that is not there", "no-such-printer-command"},
      {"a command that fails part-way", dir + "/failing"},
  };
  for (const auto& c : cases) {
    PrintRun r = printRun(numbered(3), "<S-F9>x<F2>", {}, c.printer);
    EXPECT_EQ(r.file, "x" + numbered(3)) << c.what << ": the editor goes on after the message";
  }
  // The message itself, seen while it is shown.
  PrintRun r = printRun(numbered(3), "<S-F9>", {}, dir + "/failing");
  EXPECT_NE(r.run.row(2).find("Принтер не готов!"), std::string::npos) << r.run.row(2);
}

}  // namespace
