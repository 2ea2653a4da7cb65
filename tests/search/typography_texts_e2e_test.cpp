// The characters a search or replacement text stands for (a dash, quotes, typed or pasted at
// the prompt where the text's code page has them) stay with that text wherever it goes: into
// the replacements with and without the question, back from the prompt's history, into the text
// as the last answer, across a nested text and into a later run through the shared search record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/run_editor.h"
#include "support/utf8_line_case.h"

namespace {

using Case = Utf8LineCase;

TEST(TypographyTexts, ReplacementsAndSearchesKeepTheirCharacters) {
  const Case cases[] = {
      {"typed, without the question", "a - b", "<F6>-<Enter><foreign:—><Enter>10", "a — b"},
      {"pasted, without the question", "a - b", "<F6>-<Enter><paste><foreign:«><foreign:—><foreign:»></paste><Enter>10",
       "a «—» b"},
      {"typed, with the question at each", "a - b - c", "<F6>-<Enter><foreign:—><Enter>1111", "a — b — c"},
      {"repeated with the answers the prompts offer again", "x y",
       "<F6>x<Enter><foreign:—><Enter>101<End> x<F6><Up><Enter><Down><Enter>101", "— y —"},
      {"the search text offered again finds the same dash", "a — b - c — d",
       "<F7><foreign:—><Enter><Home><F7><Enter>q", "a q— b - c — d"},
      {"the last answer typed into the text", "a — b", "<F7><foreign:—><Enter><End><C-KP/>", "a — b—"},
      {"Ctrl-Enter after a nested text searched for a plain letter", "b — a - x",
       "<F7><foreign:—><Enter><A-F4>n.txt<Enter><F7>b<Enter><Esc><Home><C-Enter>x", "b x— a - x"},
      {"Ctrl-Enter after a nested text searched for a dash", "x b — b",
       "<F7>b<Enter><A-F4>n.txt<Enter><F7><foreign:—><Enter><Esc><Home><C-Enter>x", "x xb — b"},
      {"Ctrl-Enter in a nested text repeats the dash searched for outside", "b — a - x",
       "<F7><foreign:—><Enter><A-F4>t.txt<Enter><C-Enter>x<F2><Esc>", "b x— a - x"},
  };
  for (const Case& c : cases) {
    const std::string dir = makeTempDir();
    EXPECT_EQ(editAndSave(c, dir), c.after + "\r\n" + UTF8_TAIL) << c.what;
  }
}

// The shared search record keeps the stand-ins, as files and programs that read it expect; the
// characters they stand for are kept beside it and come back with it in the next run.
TEST(TypographyTexts, TheSharedSearchRecordKeepsThemAcrossRuns) {
  const std::string dir = makeTempDir();
  const std::vector<std::string> env = {"ZOLTEN_STATE_DIR=" + dir + "/state"};
  writeFile(dir + "/t.txt", "a - b — c\r\n" + UTF8_TAIL);
  runHeadless("<F7><foreign:—><Enter><Esc>", {"t.txt"}, dir, env);
  const std::string record = readFile(dir + "/state/search.bin");
  ASSERT_EQ(record.size(), 36u);
  EXPECT_EQ(record.substr(4, 2), "\x01-") << "the record holds the stand-in";
  const Case repeated[] = {
      {"Ctrl-Enter", "a - b — c", "<C-Enter>x", "a - b x— c"},
      {"the search prompt's offer", "a - b — c", "<F7><Enter>x", "a - b x— c"},
  };
  for (const Case& c : repeated) EXPECT_EQ(editAndSave(c, dir, env), c.after + "\r\n" + UTF8_TAIL) << c.what;
  // A record written without them (by an older editor) is taken as it is: its stand-in is plain.
  std::filesystem::remove(dir + "/state/search.chars");
  EXPECT_EQ(editAndSave({"without them", "a - b — c", "<C-Enter>x", ""}, dir, env), "a x- b — c\r\n" + UTF8_TAIL);
}

}  // namespace
