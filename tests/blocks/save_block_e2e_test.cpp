// Shift-F2 with a marked block: the line block's lines go to a file (appended to one that
// exists) or to the printer, with the colour codes treated as the name says.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run_editor.h"

namespace {

const std::string TEXT = "one\r\ntwo\x0f\r\nthree\r\n";
const std::string MARK_2_TO_3 = "<Down><A-l><Down><A-l>";

TEST(SaveBlock, LinesOfTheLineBlockToAFileOrThePrinter) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", TEXT);
  runHeadless(MARK_2_TO_3 + "<S-F2>out.txt<Enter>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/out.txt"), "two\x0f\r\nthree\r\n");
  runHeadless(MARK_2_TO_3 + "<S-F2>out.txt<Enter>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/out.txt"), "two\x0f\r\nthree\r\ntwo\x0f\r\nthree\r\n") << "a second save appends";

  const std::string printed = dir + "/printed";
  runHeadless(MARK_2_TO_3 + "<S-F2>prn<Enter>", {"t.txt"}, dir, {"ZOLTEN_PRINTER=" + printed});
  EXPECT_EQ(readFile(printed), "two#15\r\nthree\r\n") << "PRN writes the colour codes as numbers";
  std::remove(printed.c_str());
  runHeadless(MARK_2_TO_3 + "<S-F2>LPT1<Enter>", {"t.txt"}, dir, {"ZOLTEN_PRINTER=" + printed});
  EXPECT_EQ(readFile(printed), "two\x0f\r\nthree\r\n") << "LPT1 writes them unchanged";
}

TEST(SaveBlock, ARectangleAloneIsNoBlock) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", TEXT);
  // The notice instead of the prompt for the file name.
  HeadlessRun run = runHeadless("<A-b><Down><A-b><S-F2>", {"t.txt"}, dir);
  EXPECT_EQ(run.row(2).rfind("Нет помеченного блока!", 0), 0u) << run.row(2);
}

}  // namespace
