// Alignment, the length limit and paragraph format through the headless runner. "t.N" texts
// have a line width and right margin of N, left margin 1 and paragraph indent 9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/message_row.h"
#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

// Ctrl-F fills the lines out to the right margin and SL-f leaves the gaps single; both choose the
// same line breaks. The two numbers closing a case are the cursor's line and column afterwards:
// the line below the paragraph, or the same line when the text ends there.
TEST(FormatParagraph, JustifiedAndRagged) {
  // The second line has 58 characters, nearly twice the margin of 30, so words must flow across
  // the old line ends. The blank line ends the paragraph, and "next" must stay untouched.
  const std::vector<std::string> typed = {"        Lorem ipsum dolor sit amet consectetur",
                                          "adipiscing elit sed do eiusmod tempor incididunt ut labore",
                                          "et dolore magna aliqua", "", "next"};
  // A line takes words while they fit, then the missing blanks are dealt out one per gap from the
  // left, in repeated passes. "ab cd ef" has 8 characters: at margin 12 the 4 missing blanks give
  // each gap two more, at margin 11 the 3 missing give two to the left gap and one to the right.
  // The indent of the first line is never stretched, and the paragraph's last line keeps single
  // gaps. A word too long for the margin is not split but gets a line to itself.
  const EditCase cases[] = {
      {"justified at RM 30: every line but the last ends in column 30", "t.30", typed, "<C-f>",
       {"        Lorem  ipsum dolor sit", "amet   consectetur  adipiscing", "elit  sed  do  eiusmod  tempor",
        "incididunt ut labore et dolore", "magna aliqua", "", "next"},
       6, 1},
      {"ragged: the same breaks, the gaps left single", "t.30", typed, "<SL-f>",
       {"        Lorem ipsum dolor sit", "amet consectetur adipiscing", "elit sed do eiusmod tempor",
        "incididunt ut labore et dolore", "magna aliqua", "", "next"},
       6, 1},
      {"two-letter words justified to 12: two more blanks in each gap", "t.12",
       {"        xx", "ab cd ef", "ghijk", ""}, "<C-f>", {"        xx", "ab   cd   ef", "ghijk", ""}, 4, 1},
      {"to 11: two more in the left gap, one in the right", "t.11", {"        xx", "ab cd ef", "ghijk", ""},
       "<C-f>", {"        xx", "ab   cd  ef", "ghijk", ""}, 4, 1},
      {"a one-line paragraph longer than RM is broken", "t.20", {"        aaaa bbbb cccc dddd eeee ffff gggg", ""},
       "<SL-f>", {"        aaaa bbbb", "cccc dddd eeee ffff", "gggg", ""}, 4, 1},
      {"double blanks become single; a line at PI ends the paragraph", "t.20",
       {"        aaaa  bbbb", "cccc   dddd", " eeee", "        new para", "x"}, "<C-f>",
       {"        aaaa    bbbb", "cccc dddd eeee", "        new para", "x"}, 3, 1},
      {"from a blank line, the paragraph below", "t.20", {"x", "", "        aaaa bbbb", "cccc", ""}, "<Down><C-f>",
       {"x", "", "        aaaa    bbbb", "cccc", ""}, 5, 1},
      {"from inside, the paragraph from its first line", "t.20",
       {"        aaaa bbbb", "cccc dddd eeee ffff", "gggg", ""}, "<Down><Down><C-f>",
       {"        aaaa    bbbb", "cccc  dddd eeee ffff", "gggg", ""}, 4, 1},
      {"a word longer than the margin stays on its own line", "t.10",
       {"        ab", "cdefghijklmnop qr", ""}, "<SL-f>", {"        ab", "cdefghijklmnop", "qr", ""}, 4, 1},
      {"also on the paragraph's first line", "t.10", {"        abcdefghij kl", "mn", ""}, "<SL-f>",
       {"        abcdefghij", "kl mn", ""}, 3, 1},
      {"a gap right after a delimiter takes no blanks", "t.12", {"        xx", "ab/cd ef", "ghijklmnopq", ""},
       "<C-f>", {"        xx", "ab/cd     ef", "ghijklmnopq", ""}, 4, 1},
      {"the last line of the text is normalised, not broken", "t.10", {"        aa  bb cc dd ee"}, "<C-f>",
       {"        aa bb cc dd ee"}, 1, 1},
  };
  for (const auto& c : cases) checkEdit(c);
}

TEST(FormatParagraph, NothingToFormatLeavesTheTextUnchanged) {
  // The cursor on the blank last lines: no paragraph below them.
  for (const std::string keys : {"<C-f>", "<SL-f>", "<C-l>", "<C-c>"}) {
    HeadlessRun run = runEdit("t.20", {"x", "", ""}, "<Down><Down>" + keys);
    EXPECT_EQ(run.lines(), (std::vector<std::string>{"x", "", ""})) << keys;
    // A command that changes nothing must not mark the text as modified, so equal lines alone are
    // not enough.
    EXPECT_EQ(run.state()["modified"].asInt(), 0) << keys;
  }
  HeadlessRun aligned = runEdit("t.20", {"abc"}, "<C-l>");
  EXPECT_EQ(aligned.state()["modified"].asInt(), 0) << "a line already at the left margin";
}

// A text loaded again at the reduced width formats at the width that did not fit, then the
// format width is the reduced line width again.
TEST(FormatParagraph, TheReducedWidthCase) {
  // The paragraph comes first, where the cursor starts; the 600 lines after it only take up
  // memory, so that with the small heap the text cannot be held at its first width.
  std::vector<std::string> text = {"        aaaa bbbb cccc", "dddd", ""};
  for (int i = 0; i < 600; i++) text.push_back("line " + std::to_string(i));
  HeadlessRun run = runEdit("r.txt", text, "<C-f>", {"--heap", "150"});
  ASSERT_FALSE(run.dump.isNull());
  // Without the second loading the joined line below could come out just the same, and the test
  // would prove nothing.
  ASSERT_NE(run.state()["reloadWidth"].asInt(), 0) << "the text must have been loaded again";
  // The joined line has 27 characters, far more than the reduced width of 7, so the command must
  // have worked with the wider one.
  EXPECT_EQ(run.lines()[0], "        aaaa bbbb cccc dddd");
  EXPECT_EQ(run.lines()[1], "");
  // The wider width lasts only for the command; afterwards the state holds the reduced one again.
  EXPECT_EQ(run.state()["formatWidth"].asInt(), 7);
}

TEST(FormatAlign, TheAlignmentCommands) {
  // Blanks around the text are dropped before it is placed. With RM 20, six characters leave 14
  // blanks, 7 of them on the left, so the text starts in column 8; five leave 15, and 8 go left. A
  // text wider than the margin starts in column 1 and is not cut. The cursor keeps its column even
  // where the text moves away from under it.
  const EditCase cases[] = {
      {"AlignRight ends the text in column RM", "t.10", {"   abc   "}, "<C-r>", {"       abc"}, 1, 1},
      {"AlignRight: a text as long as RM starts in column 1", "t.10", {"  abcdefghij"}, "<C-r>", {"abcdefghij"}},
      {"AlignCenter with RM 20 starts columns 1 to 6 in column 8", "t.20", {"abcdef"}, "<C-c>", {"       abcdef"}, 1, 1},
      {"AlignCenter: an odd blank goes to the left", "t.20", {"abcde"}, "<C-c>", {"        abcde"}},
      {"AlignCenter of a text wider than RM + 1: column 1", "t.20", {"  abcdefghijklmnopqrstuvwxy"}, "<C-c>",
       {"abcdefghijklmnopqrstuvwxy"}},
      {"AlignCenter of a text of RM + 1 characters: column 1", "t.20", {"    abcdefghijklmnopqrstu"}, "<C-c>",
       {"abcdefghijklmnopqrstu"}},
      {"AlignLeft: the text moves, the cursor keeps its column", "t.20", {"           abc def"},
       "<Right><Right><Right><C-l>", {"abc def"}, 1, 4},
      {"AlignToCursor moves the text to the cursor's column", "t.20", {"abc"}, "<Right><Right><Right><Right><A-a>",
       {"    abc"}, 1, 5},
      {"a blank line is left as it is", "t.20", {"", "x"}, "<C-c><C-l><A-a>", {"", "x"}, 1, 1},
  };
  for (const auto& c : cases) checkEdit(c);
}

// The text passes the margin while it moves to the cursor: its last words wrap to the next line.
TEST(FormatAlign, AlignToCursorWrapsWhatPassesTheMargin) {
  // Ten words of 6 characters and 9 blanks make the 69 characters checked below; the wrap point
  // depends on that length.
  std::string line;
  for (int i = 1; i <= 10; i++) line += (i > 1 ? " word" : "word") + std::string(i < 10 ? "0" : "") + std::to_string(i);
  ASSERT_EQ(line.size(), 69u);
  std::string keys;
  // Fourteen steps from column 1 lead to column 15, so the text gets 14 blanks in front.
  for (int i = 0; i < 14; i++) keys += "<Right>";
  // Moved whole, the text would end in column 83. Eight words end in column 69 and a ninth would
  // reach 76, past the margin of 72, so the last two words go to a new line above the blank one.
  checkEdit({"the cursor in column 15, RM 72", "t.72", {line, ""}, keys + "<A-a>",
             {std::string(14, ' ') + "word01 word02 word03 word04 word05 word06 word07 word08", "word09 word10", ""},
             1, 15});
}

TEST(FormatLengthLimit, ShiftEnterSwitchesItAndTheFillBlinks) {
  // The line already has 20 characters, exactly the margin, so the first letter typed at its end
  // would wrap the last word if the limit were on.
  HeadlessRun off = runEdit("t.20", {"aaaa bbbb cccc ddddd", ""}, "<S-Enter><End>eeee");
  EXPECT_EQ(off.lines(), (std::vector<std::string>{"aaaa bbbb cccc dddddeeee", ""})) << "no wrap while it is off";
  // The attribute is read as two hex digits: 87h is the usual 07h with the top bit, which means
  // blinking, set.
  EXPECT_EQ(off.attrs(2).substr(0, 2), "87") << "the empty message line blinks";
  HeadlessRun twice = runEdit("t.20", {"aaaa bbbb cccc ddddd", ""}, "<S-Enter><S-Enter><End>e");
  // The second Shift-Enter turns the limit on again: the 21st character takes the whole last word
  // to the next line, not just the new letter.
  EXPECT_EQ(twice.lines(), (std::vector<std::string>{"aaaa bbbb cccc", "ddddde", ""}));
  EXPECT_EQ(twice.attrs(2).substr(0, 2), "07");
}

}  // namespace
