// Nested texts: entering and leaving a level keeps the enclosing text exactly as it was; the
// depth and line limits; Take file and its undo; the help text.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/json.h"
#include "support/run_editor.h"

namespace {

std::string numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; i++) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::string render(const Json& j) {
  switch (j.type) {
    case Json::NUMBER: return std::to_string(j.number);
    case Json::STRING: return '"' + j.string + '"';
    case Json::BOOL: return j.boolean ? "true" : "false";
    case Json::ARRAY: {
      std::string out = "[";
      for (const Json& e : j.array) out += render(e) + ",";
      return out + "]";
    }
    default: return "null";
  }
}

// The fields of the dumped state that differ, but for the key just read, which differs by the
// keys that got there.
std::string stateDifferences(const HeadlessRun& a, const HeadlessRun& b) {
  std::string out;
  for (const auto& [name, value] : a.state().object) {
    if (name == "keyChar" || name == "keyScan") continue;
    const std::string other = b.state().has(name) ? render(b.state()[name]) : "missing";
    if (render(value) != other) out += name + ": " + render(value) + " vs " + other + "\n";
  }
  return out;
}

class Nesting : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  void SetUp() override { writeFile(dir + "/a.txt", "one\r\ntwo\r\nthree\r\n"); }
  HeadlessRun run(const std::string& keys, const std::vector<std::string>& env = {}) {
    return runHeadless(keys, {"a.txt"}, dir, env);
  }
};

TEST_F(Nesting, LeavingANestedTextGivesBackTheEnclosingOneExactly) {
  const std::string outer = "<Down><A-1><Right><Right><A-7><S-Right><S-Right>";
  struct Case {
    const char* what;
    std::string inside;
  } cases[] = {
      {"unchanged inside", "<Down><Esc>"},
      {"cursor, marks and a change discarded", "hello<A-2><A-8><F3><Esc>0"},
      {"saved inside", "hello<F2><Esc>"},
      {"two levels deep", "x<A-F4>c.txt<Enter>y<Esc>0<Esc>0"},
  };
  HeadlessRun before = run(outer);
  ASSERT_EQ(before.exitCode, 124) << before.stderrText;
  for (const Case& c : cases) {
    HeadlessRun after = run(outer + "<A-F4>b.txt<Enter>" + c.inside);
    ASSERT_EQ(after.exitCode, 124) << c.what << after.stderrText;
    EXPECT_EQ(stateDifferences(before, after), "") << c.what;
    EXPECT_EQ(after.lines(), before.lines()) << c.what;
    for (int r = 1; r <= 25; r++) EXPECT_EQ(after.row(r), before.row(r)) << c.what << " row " << r;
  }
  EXPECT_EQ(readFile(dir + "/b.txt"), "hello\r\n");
}

TEST_F(Nesting, SixteenLevelsAndNoMore) {
  std::string keys;
  for (int level = 1; level <= 17; level++) keys += "<A-F4>n" + std::to_string(level) + ".txt<Enter>";
  HeadlessRun r = run(keys);
  EXPECT_EQ(r.state()["depth"].number, 16);
  EXPECT_EQ(r.state()["fileName"].string, "n16.txt");
  EXPECT_NE(r.row(2).find("НЕ ХВАТАЕТ ПАМЯТИ!"), std::string::npos) << r.row(2);
  // Every level is left again, back to the first text.
  std::string back;
  for (int level = 1; level <= 16; level++) back += "<Esc>";
  HeadlessRun left = run(keys + "<wait:3000>" + back);
  EXPECT_EQ(left.state()["depth"].number, 0);
  EXPECT_EQ(left.state()["fileName"].string, "a.txt");
}

TEST_F(Nesting, ANestedTextHoldsTwoThousandLines) {
  writeFile(dir + "/big.txt", numbered(2500));
  HeadlessRun nested = run("<A-F4>big.txt<Enter>");
  EXPECT_EQ(nested.state()["depth"].number, 1);
  EXPECT_EQ(nested.state()["lineCount"].number, 2000);
  EXPECT_NE(nested.row(2).find("СЛИШКОМ МНОГО СТРОК!"), std::string::npos) << nested.row(2);
  HeadlessRun outermost = runHeadless("", {"big.txt"}, dir);
  EXPECT_EQ(outermost.state()["lineCount"].number, 2500);
}

// With a 40 K heap (the outer line table in expanded memory), a text of 140 lines of 254 columns
// leaves less than a copy of the state needs; one of 115 lines room for the copy but not for the
// nested line table; one of 100 lines room for both but not for the nested text's first line.
TEST_F(Nesting, FailurePathsLeaveTheTextAsItWas) {
  struct Case {
    const char* what;
    int lines;
  } cases[] = {
      {"no room for the copy of the state", 140},
      {"no room for the nested line table", 115},
      {"no room for the nested text", 100},
  };
  for (const Case& c : cases) {
    writeFile(dir + "/f.txt", numbered(c.lines));
    HeadlessRun r = runHeadless("<A-F4>b.txt<Enter>", {"--heap", "40", "f.txt"}, dir);
    ASSERT_FALSE(r.dump.isNull()) << c.what << r.stderrText;
    EXPECT_NE(r.row(2).find("НЕ ХВАТАЕТ ПАМЯТИ!"), std::string::npos) << c.what << r.row(2);
    EXPECT_EQ(r.state()["depth"].number, 0) << c.what;
    EXPECT_EQ(r.state()["fileName"].string, "f.txt") << c.what;
    EXPECT_EQ(r.state()["lineCount"].number, c.lines) << c.what;
    // The free memory is what it was before: the failed level gave back all it took.
    HeadlessRun before = runHeadless("", {"--heap", "40", "f.txt"}, dir);
    EXPECT_EQ(r.row(1).substr(0, 70), before.row(1).substr(0, 70)) << c.what;
  }
}

TEST_F(Nesting, TakeFileInsertsBelowTheCursorEachLineInItsOwnCodePage) {
  // A line of code page 866 prose, one of 1251 Cyrillic, one of box drawing, one of ASCII and one
  // of UTF-8.
  // (Box drawing alone with an average code of 192 or more counts as 1251, as a whole text does.)
  const std::string cp866Line = "\xAF\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0";   // привет мир in 866
  const std::string cp1251Line = "\xEF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0";  // привет мир in 1251
  const std::string boxLine = "\xB3 ab \xB3";                               // │ ab │
  writeFile(dir + "/mixed.txt",
            cp866Line + "\r\n" + cp1251Line + "\r\n" + boxLine + "\r\nplain\r\n«ещё» — да\r\n");
  writeFile(dir + "/empty.txt", "");
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> lines;
    int curLine;
  } cases[] = {
      {"mixed code pages", "<Down><S-F1>mixed.txt<Enter>",
       {"one", "two", "привет мир", "привет мир", "│ ab │", "plain", "\"ещё\" - да", "three"}, 2},
      {"an empty file", "<S-F1>empty.txt<Enter>", {"one", "two", "three"}, 1},
      {"a missing file asks again", "<S-F1>none.txt<Enter><Esc>", {"one", "two", "three"}, 1},
      {"undone right after", "<Down><S-F1>mixed.txt<Enter><SL-S-F1>", {"one", "two", "three"}, 2},
      {"not undone after another key", "<Down><S-F1>mixed.txt<Enter><Right><SL-S-F1>",
       {"one", "two", "привет мир", "привет мир", "│ ab │", "plain", "\"ещё\" - да", "three"}, 2},
  };
  for (const Case& c : cases) {
    HeadlessRun r = run(c.keys);
    EXPECT_EQ(r.lines(), c.lines) << c.what;
    EXPECT_EQ(r.state()["curLine"].number, c.curLine) << c.what;
  }
}

TEST_F(Nesting, HelpOpensTheTextFoundHereElseTheShippedOne) {
  HeadlessRun shipped = run("<F1>");
  EXPECT_EQ(shipped.state()["depth"].number, 1);
  EXPECT_NE(shipped.state()["fileName"].string.find("zolten.hlp"), std::string::npos);
  EXPECT_GT(shipped.state()["lineCount"].number, 50);
  EXPECT_EQ(shipped.state()["convertTo1251"].number, 0);

  writeFile(dir + "/zolten.hlp", "own help\r\n");
  HeadlessRun own = run("<A-h>");
  EXPECT_EQ(own.state()["fileName"].string, "zolten.hlp");
  EXPECT_EQ(own.lines(), std::vector<std::string>{"own help"});
  HeadlessRun back = run("<F1><Esc>");
  EXPECT_EQ(back.state()["depth"].number, 0);
}

}  // namespace

namespace {

// The help text is the key documentation inside the editor: every key the README's key map
// names is in it too.
TEST(HelpText, NamesEveryKeyOfTheReadmeKeyMap) {
  const std::string readme = readFile(std::string(ZOLTEN_SOURCE_DIR) + "/README.md");
  const std::string help = readFile(std::string(ZOLTEN_SOURCE_DIR) + "/data/zolten.hlp.utf8");
  const size_t from = readme.find("### The key map");
  ASSERT_NE(from, std::string::npos);
  const std::string keyMap = readme.substr(from, readme.find("\n## ", from) - from);
  const std::regex keyName(R"((?:(?:Ctrl|Alt|Shift|ScrollLock)-)+(?:F\d+|[A-Za-z]+|[^\s,|`]+)|\bF\d+\b)");
  int keys = 0;
  std::istringstream rows(keyMap);
  for (std::string row; std::getline(rows, row);) {
    if (row.rfind("| ", 0) != 0 || row.rfind("| Key", 0) == 0) continue;
    const std::string cell = row.substr(2, row.find('|', 2) - 2);
    for (std::sregex_iterator it(cell.begin(), cell.end(), keyName), end; it != end; ++it) {
      keys++;
      EXPECT_NE(help.find(it->str()), std::string::npos) << it->str() << " (README: " << row << ")";
    }
  }
  EXPECT_GT(keys, 100) << "the key map's tables were not found";
}

}  // namespace
