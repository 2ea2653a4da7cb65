#include "text/words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/linestore.h"
#include "core/state.h"
#include "support/fake_frontend.h"

using namespace zolten;

namespace {

constexpr std::string_view DEFAULT_DELIMITERS = ".,:;?!/()-";
constexpr std::string_view PASCAL_DELIMITERS = "{}(,.:=?!/";

class WordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ed = EditorState{};
    ed.file.wordDelimiters.assign(DEFAULT_DELIMITERS);
  }
};

TEST_F(WordsTest, DelimitersAreTheTextsOwn) {
  for (char c : DEFAULT_DELIMITERS) EXPECT_TRUE(isWordDelimiter(uint8_t(c))) << c;
  for (char c : std::string_view("a ={}_\t")) EXPECT_FALSE(isWordDelimiter(uint8_t(c))) << c;
  ed.file.wordDelimiters.assign(PASCAL_DELIMITERS);
  EXPECT_TRUE(isWordDelimiter('='));
  EXPECT_TRUE(isWordDelimiter('{'));
  EXPECT_FALSE(isWordDelimiter('-'));
  EXPECT_FALSE(isWordDelimiter(';'));
}

TEST_F(WordsTest, ScanWordRight) {
  struct Case {
    std::string line;
    int from;
    WordScanMode mode;
    int expected;
  } cases[] = {
      {"abc, def", 1, NEXT_WORD, 6},
      {"abc, def", 2, NEXT_WORD, 6},
      {"abc, def", 4, NEXT_WORD, 6},          // on the delimiter: over it and the blank
      {"abc, def", 6, NEXT_WORD, 9},          // the last word: just past the text
      {"abc, def    ", 6, NEXT_WORD, 9},      // trailing blanks are not text
      {"abc    ", 5, NEXT_WORD, 5},           // already beyond the text: stays
      {"abc  def", 4, NEXT_WORD, 6},          // from blanks: to the next word
      {"\x02\x0E" "ab cd", 1, NEXT_WORD, 6},  // a colour mark belongs to the word after it
      {"abc, def", 1, WORD_END, 4},
      {"abc, def", 4, WORD_END, 4},
      {"\x02\x0E" "ab cd", 1, WORD_END, 5},
      {"abc  def", 4, WORD_AFTER_BLANKS, 9},
      {"abc, def", 4, WORD_AFTER_BLANKS, 4},  // a delimiter ends it at once
      {"   ", 1, WORD_AFTER_BLANKS, 1},       // an empty text has L + 1 = 1
      {"", 1, NEXT_WORD, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scanWordRight(LineStr(c.line), c.from, c.mode), c.expected)
        << '"' << c.line << "\" from " << c.from << " mode " << int(c.mode);
}

TEST_F(WordsTest, PreviousWordStartAndWordCrossed) {
  struct Case {
    std::string line;
    int from;
    int expected;
    bool crossed;
  } cases[] = {
      {"abc, def", 7, 1, true},
      {"abc, def", 6, 1, true},
      {"abc, def", 5, 1, true},   // the blank after the comma
      {"abc, def", 2, 1, false},  // the first word of the line
      {"abc def", 5, 1, true},
      {"abc def", 9, 5, true},    // just after the last word
      {"abc", 200, 1, true},      // far beyond the line: read as blanks
      {"   def", 5, 1, false},    // only blanks before the word
      {"foo.,bar", 7, 1, true},   // the delimiters after a word are its end
      {"x ab cd", 6, 3, true},
      {"x \x02\x0E" "ab cd", 9, 3, true},  // the colour mark in front of a word is part of it
      {"", 1, 1, false},
  };
  for (const Case& c : cases) {
    ed.search.wordCrossed = 0;
    EXPECT_EQ(previousWordStart(LineStr(c.line), c.from), c.expected) << '"' << c.line << "\" from " << c.from;
    EXPECT_EQ(ed.search.wordCrossed, c.crossed ? 1 : 0) << '"' << c.line << "\" from " << c.from;
  }
}

TEST_F(WordsTest, PreviousWordStartLeavesASetFlagAlone) {
  ed.search.wordCrossed = 1;
  previousWordStart(LineStr("abc"), 2);
  EXPECT_EQ(ed.search.wordCrossed, 1);
}

TEST_F(WordsTest, WordInitialSkipsANonLetterStart) {
  struct Case {
    std::string line;
    int from;
    int expected;
  } cases[] = {
      {"ab cd", 4, 1},
      {"12ab cd", 6, 2},
      {"\"ab cd", 5, 2},
      {cp("жук ёж"), 5, 1},
      {cp("x Ёж"), 5, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(wordInitial(LineStr(c.line), c.from), c.expected) << c.line;
}

class WordAtCursorTest : public WordsTest {
 protected:
  BootedMachine machine;

  void SetUp() override {
    WordsTest::SetUp();
    allocateLineTable();
    ASSERT_EQ(ed.failFlag, FAIL_NONE);
    resetFileState();
    ed.file.wordDelimiters.assign(DEFAULT_DELIMITERS);
  }
  void setLine(std::string_view text, int col) {
    if (ed.lineCount == 0)
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), 20));
    else
      storeLine(LineStr(text), 1);
    ed.curLine = 1;
    ed.curCol = static_cast<int16_t>(col);
  }
};

TEST_F(WordAtCursorTest, WordAndOffset) {
  struct Case {
    std::string line;
    int col;
    bool upToCursor;
    std::string word;
    int offset;
  } cases[] = {
      {"abc def", 6, false, "def", 2},
      {"abc def", 5, false, "def", 1},
      {"abc def", 4, false, "abc", 4},      // just after a word
      {"abc def", 6, true, "d", 2},
      {"abc def", 1, true, "", 1},
      {"abc  def", 5, false, "", 0},        // between blanks: no word
      {"abc  def", 40, false, "", 0},       // beyond the text
      {"abc (de) f", 5, false, "de", 0},    // a delimiter in front of a word is not part of it
      {"abc (de) f", 7, false, "de", 2},
      {"a.b,c(d)", 5, false, "c", 1},
      {"ab. cd", 4, false, "ab.", 4},       // the delimiters right after a word end it
      {"x \x02\x0E" "ab cd", 6, false, "\x02\x0E" "ab", 4},
  };
  for (const Case& c : cases) {
    setLine(c.line, c.col);
    WordAtCursor w = wordAtCursor(c.upToCursor);
    EXPECT_EQ(w.word.str(), c.word) << '"' << c.line << "\" at " << c.col;
    if (!c.word.empty()) {
      EXPECT_EQ(w.offset, c.offset) << '"' << c.line << "\" at " << c.col;
    }
  }
}

}  // namespace
