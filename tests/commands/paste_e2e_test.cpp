// A paste into a text that reaches the line limit: it stops at the limit with the line store's
// message, glues nothing onto the last line, keeps the lines already inserted, and says once how
// many lines were left out. Below the limit a paste is typed whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_editor.h"

namespace {

// A text of `count` numbered lines, the cursor at the end of its last line.
struct FullText {
  std::string dir = makeTempDir();
  explicit FullText(int count) {
    std::string text;
    for (int i = 1; i <= count; i++) text += "line " + std::to_string(i) + "\r\n";
    writeFile(dir + "/t.txt", text);
  }
};

std::vector<std::string> lastLines(const HeadlessRun& r, size_t n) {
  std::vector<std::string> all = r.lines();
  return std::vector<std::string>(all.end() - static_cast<long>(std::min(n, all.size())), all.end());
}

TEST(PasteAtTheLineLimit, StopsThereGluesNothingAndSaysHowManyLinesWereLeftOut) {
  const std::string atEnd = "<F4>12285<Enter><End>";
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> last;
    std::string message;  // the start of the message line
  } cases[] = {
      {"one line and a last one without its end left out", atEnd + "<paste>a<Enter>b<Enter>c<Enter>d<Enter>e</paste>",
       {"line 12285a", "b", "c"}, "СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ! Не вставлено строк: 2."},
      {"two whole lines left out", atEnd + "<paste>a<Enter>b<Enter>c<Enter>d<Enter>e<Enter></paste>",
       {"line 12285a", "b", "c"}, "СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ! Не вставлено строк: 2."},
      {"the keys after the paste are the user's", atEnd + "<paste>a<Enter>b<Enter>c<Enter>d</paste>xy",
       {"line 12285a", "b", "cxy"}, "░░░"},
      {"a paste that fits is typed whole", atEnd + "<paste>a<Enter>b<Enter>c</paste>x", {"line 12285a", "b", "cx"},
       "░░░"},
      {"the line end that meets the full text leaves nothing out",
       atEnd + "<paste>a<Enter>b<Enter>c<Enter></paste>", {"line 12285a", "b", "c"},
       "СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!    "},
  };
  FullText text(12285);
  for (const Case& c : cases) {
    HeadlessRun r = runHeadless(c.keys, {"t.txt"}, text.dir);
    EXPECT_EQ(r.state()["lineCount"].number, 12287) << c.what;
    EXPECT_EQ(lastLines(r, 3), c.last) << c.what;
    EXPECT_EQ(r.row(2).rfind(c.message, 0), 0u) << c.what << ": " << r.row(2);
  }
}

}  // namespace
