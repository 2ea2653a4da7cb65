// Characters that code page 866 lacks, typed where the text's code page has them, in what the
// automation keeps of the keys: a macro's text (typed at its prompt or taken from the line), a
// keystroke recording and a completion from the text replay them as the characters themselves
// while the run lasts; the macro file holds their stand-ins, as its format has always been.
#include <gtest/gtest.h>

#include <string>

#include "support/json.h"
#include "support/run_editor.h"
#include "support/utf8_line_case.h"

namespace {

using Case = Utf8LineCase;

TEST(TypographyKeys, MacrosAndTheKeystrokeBufferReplayTheCharacters) {
  const Case cases[] = {
      {"a macro typed at its prompt", "ab", "<C-RS-a><C-k><foreign:—>x<Enter><End><C-S-a>", "ab—x"},
      {"a macro of the word at the cursor", "«ab» z", "<C-RS-a><Enter><End> <C-S-a>", "«ab» z «ab»"},
      {"a macro bound again to a plain text", "ab", "<C-RS-a><C-k><foreign:—><Enter><C-RS-a><C-k>-<Enter><End><C-S-a>", "ab-"},
      {"a keystroke recording", "ab", "<A-`><foreign:—>x<A-`><Home><KPEnter>", "—x—xab"},
      {"a keystroke recording replayed twice", "ab", "<A-`><foreign:«><A-`><KPEnter><KPEnter>", "«««ab"},
      // The completion from the text types what it copies from a line of it.
      {"a word completed from the text", "ab«cd» x", "<End> ab\\<Enter>", "ab«cd» x ab«cd»"},
      {"a word completed one character at a time", "ab«cd» x", "<End> ab\\\\\\", "ab«cd» x ab«c"},
  };
  for (const Case& c : cases) {
    const std::string dir = makeTempDir();
    writeFile(dir + "/t.txt", c.before + "\r\n" + UTF8_TAIL);
    HeadlessRun run = runHeadless(c.keys + "<F2>", {"t.txt"}, dir);
    EXPECT_EQ(run.dump["beeps"].number, 0) << c.what;
    EXPECT_EQ(readFile(dir + "/t.txt"), c.after + "\r\n" + UTF8_TAIL) << c.what;
  }
}

// The macro file's lines are key codes and 866 texts: a dash is written as its stand-in, and a
// later run that reads the file types the stand-in.
TEST(TypographyKeys, TheMacroFileHoldsTheStandIn) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "ab\r\n" + UTF8_TAIL);
  runHeadless("<C-RS-a><C-k><foreign:—><Enter><Esc><Enter><Enter>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/KEYDEF.ZLT"), "30 -\r\n");
  runHeadless("<End><C-S-a><F2>", {"t.txt"}, dir);
  EXPECT_EQ(readFile(dir + "/t.txt"), "ab-\r\n" + UTF8_TAIL);
}

}  // namespace
