// Nested texts: entering and leaving a level keeps the enclosing text exactly as it was; the
// depth and line limits; Take file and its undo; the help text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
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

// The format width is kept from the enclosing text into a nested one, and clamped to the nested
// text's own line width; a ruler line of the nested text sets its own.
TEST_F(Nesting, ANestedTextKeepsTheEnclosingFormatWidthWithinItsLineWidth) {
  writeFile(dir + "/c.20", "abc\r\n");
  writeFile(dir + "/t.txt", "x\r\n");
  writeFile(dir + "/n.10", "x\r\n");
  writeFile(dir + "/r.txt", "head\r\n--┼--┼--\r\nx\r\ny\r\n");
  struct Case {
    const char* what;
    std::string keys;
    int formatWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"kept", "<A-F4>t.txt<Enter>", 20, {"x"}},
      {"kept and wrapped at", "<A-F4>t.txt<Enter><End> aaaa bbbb cccc dddd eeee", 20,
       {"x aaaa bbbb cccc", "dddd eeee"}},
      {"clamped to a narrower line", "<A-F4>n.10<Enter>", 10, {"x"}},
      {"set by the nested text's ruler", "<A-F4>r.txt<Enter>", 8, {"head", "--┼--┼--", "x", "y"}},
  };
  for (const Case& c : cases) {
    HeadlessRun r = runHeadless(c.keys, {"c.20"}, dir);
    EXPECT_EQ(r.state()["depth"].number, 1) << c.what;
    EXPECT_EQ(r.state()["formatWidth"].number, c.formatWidth) << c.what;
    EXPECT_EQ(r.lines(), c.lines) << c.what;
  }
  HeadlessRun back = runHeadless("<A-F4>n.10<Enter><Esc>", {"c.20"}, dir);
  EXPECT_EQ(back.state()["depth"].number, 0);
  EXPECT_EQ(back.state()["formatWidth"].number, 20) << "the enclosing text's own comes back";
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

// The help is read, not written: a save, also the one at exit, asks for another name, and the file
// the help came from is refused under any of its names.
TEST_F(Nesting, TheHelpIsReadOnlyAndASaveAsksForAnotherName) {
  struct Case {
    const char* what;
    std::string keys;
    std::string fileName;
    int readOnly;
  } cases[] = {
      {"F2, then Esc at the name", "<F1>x<F2><Esc>", "zolten.hlp", 1},
      {"saved at exit, then Esc", "<F1>x<Esc>1<Esc>", "zolten.hlp", 1},
      {"the name proposed", "<F1>x<F2><Enter><Esc>", "zolten.hlp", 1},
      {"its own name typed", "<F1>x<F2>zolten.hlp<Enter><Esc>", "zolten.hlp", 1},
      {"another name of the same file", "<F1>x<F2>./zolten.hlp<Enter><Esc>", "zolten.hlp", 1},
      {"a name of its own", "<F1>x<F2>mine.txt<Enter>", "mine.txt", 0},
  };
  for (const Case& c : cases) {
    writeFile(dir + "/zolten.hlp", "own help\r\n");
    unlink((dir + "/mine.txt").c_str());
    HeadlessRun r = run(c.keys);
    EXPECT_EQ(readFile(dir + "/zolten.hlp"), "own help\r\n") << c.what;
    EXPECT_EQ(r.state()["depth"].number, 1) << c.what;
    EXPECT_EQ(r.state()["fileName"].string, c.fileName) << c.what;
    EXPECT_EQ(r.state()["readOnlyText"].number, c.readOnly) << c.what;
    EXPECT_EQ(readFile(dir + "/mine.txt"), c.readOnly ? "" : "xown help\r\n") << c.what;
  }
  HeadlessRun edited = run("<A-F4>zolten.hlp<Enter>x<F2>");
  EXPECT_EQ(edited.state()["readOnlyText"].number, 0) << "opened as a file it is the user's to change";
  EXPECT_EQ(readFile(dir + "/zolten.hlp"), "xown help\r\n");
}

// A program copied without its data folder still has its help: the text built into it, written
// to the state folder and opened read-only from there.
TEST_F(Nesting, ACopiedProgramOpensTheHelpBuiltIntoIt) {
  const std::string bin = makeTempDir();
  const std::string copy = bin + "/zolten";
  std::filesystem::copy_file(ZOLTEN_BINARY, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  const std::string state = makeTempDir() + "/state";
  HeadlessRun r = runHeadlessProgram(copy, "<F1>", {"a.txt"}, dir, {"ZOLTEN_STATE_DIR=" + state});
  EXPECT_EQ(r.state()["depth"].number, 1);
  EXPECT_EQ(r.state()["fileName"].string, state + "/zolten.hlp");
  EXPECT_EQ(r.state()["readOnlyText"].number, 1);
  const std::string shipped = readFile(std::string(ZOLTEN_BUILD_DIR) + "/data/zolten.hlp");
  EXPECT_EQ(readFile(state + "/zolten.hlp"), shipped);
  EXPECT_EQ(r.state()["lineCount"].number, std::count(shipped.begin(), shipped.end(), '\n'));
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
