#include "screen/prompt.h"

#include <gtest/gtest.h>

#include "core/key_input.h"
#include "core/linestore.h"
#include "core/output.h"
#include "core/state.h"
#include "platform/lowmem.h"
#include "platform/scancodes.h"
#include "platform/video.h"
#include "screen/mouse_input.h"
#include "support/empty_store.h"
#include "support/fake_frontend.h"
#include "support/screen_picture.h"

using namespace zolten;

namespace {

constexpr uint8_t SEARCH = 1, REPLACE = 2, PLAIN = 3, MACRO = 0xFF;

class PromptTest : public ::testing::Test {
 protected:
  BootedMachine machine;

  void SetUp() override {
    startEmptyStore();
    ASSERT_EQ(ed.failFlag, FAIL_NONE);
    ed.file.wordDelimiters.assign(".,:;?!/()-");
    load({"first line"});
  }
  void load(const std::vector<std::string>& lines) { ASSERT_TRUE(loadLines(lines, 0)); }
  void setSharedSearchText(std::string_view text) {
    pc::pokeByte(0x22C, static_cast<uint8_t>(text.size()));
    for (size_t i = 0; i < text.size(); i++) pc::pokeByte(0x22D + uint32_t(i), static_cast<uint8_t>(text[i]));
  }

  void key(uint8_t ch, uint8_t scan) { machine.fe.key(ch, scan); }
  void ext(uint8_t scan) { key(0, scan); }
  void grey(uint8_t scan) { key(0xE0, scan); }
  void type(std::string_view cp866) { machine.fe.type(cp866); }
  void enter() { key(0x0D, 0x1C); }
  void esc() { key(0x1B, 0x01); }

  // Runs the prompt on the queued keys; false when they ran out first (the prompt is then still
  // on the screen to look at).
  bool prompt(LineStr& text, uint8_t mode) {
    return runOnQueuedKeys([&] { promptLine(text, static_cast<PromptMode>(mode)); });
  }
  std::string answer(std::string_view start, uint8_t mode) {
    LineStr text(start);
    EXPECT_TRUE(prompt(text, mode));
    return text.str();
  }

  std::string rowText(int row, int from = 1, int to = 0) {
    if (to == 0) to = screenCols();
    std::string s;
    for (int c = from; c <= to; c++) s += static_cast<char>(*screenCell(row, c) & 0xFF);
    return s;
  }
  uint8_t attr(int row, int col) { return static_cast<uint8_t>(*screenCell(row, col) >> 8); }
  void expectCursorAt(int col, int row) {
    int row0 = 0, col0 = 0;
    pc::video::getCursorPos(0, row0, col0);
    EXPECT_EQ(col0 + 1, col);
    EXPECT_EQ(row0 + 1, row);
  }
};

namespace scan = pc::scan;

TEST_F(PromptTest, SearchPromptOffersTheLastSearchText) {
  setSharedSearchText("foo");
  enter();
  EXPECT_EQ(answer("", SEARCH), "foo");
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  // Taken over unchanged: nothing new goes into the history.
  EXPECT_EQ(ed.prompt.historyIndex, 0);
  EXPECT_EQ(ed.prompt.history[0].str(), "foo");
  EXPECT_TRUE(ed.prompt.history[1].empty());
}

TEST_F(PromptTest, TypingAtOnceReplacesTheDefaultOtherwiseItEdits) {
  struct Case {
    std::vector<uint8_t> moves;
    std::string expected;
  } cases[] = {
      {{}, "x"},
      {{scan::RIGHT}, "fxoo"},
      {{scan::END}, "foox"},
      {{scan::END, scan::HOME}, "x"},     // End and Home are no edits
      {{scan::LEFT}, "x"},                // Left at the first column moves nothing
      {{scan::END, scan::RIGHT, scan::HOME}, "xfoo"},  // Right edits even where it cannot move
  };
  for (const Case& c : cases) {
    ed.prompt.history[0].assign("foo");
    ed.prompt.historyIndex = 0;
    for (uint8_t m : c.moves) ext(m);
    type("x");
    enter();
    EXPECT_EQ(answer("", SEARCH), c.expected);
    EXPECT_EQ(ed.prompt.historyIndex, 1);
    EXPECT_EQ(ed.prompt.history[1].str(), c.expected);
  }
}

TEST_F(PromptTest, ModeThreeKeepsTheCallersDefault) {
  ed.prompt.history[0].assign("history");
  enter();
  EXPECT_EQ(answer("12", PLAIN), "12");
  type("7");
  enter();
  EXPECT_EQ(answer("12", PLAIN), "7");
  // Mode 3 never writes the history.
  EXPECT_TRUE(ed.prompt.history[1].empty());
}

TEST_F(PromptTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> keys;
    std::string expected;
  } cases[] = {
      {"End Backspace", {{0, scan::END}, {0x08, 0x0E}}, "hell"},
      {"Backspace at the start", {{0x08, 0x0E}}, "hello"},
      {"Home Del", {{0, scan::RIGHT}, {0, scan::HOME}, {0, scan::DEL}}, "ello"},
      {"Del at the end, then End", {{0, scan::END}, {0, scan::DEL}, {0, scan::END}, {'!', 0x02}}, "hello!"},
      {"Ctrl-K in the middle", {{0, scan::RIGHT}, {0, scan::RIGHT}, {0x0B, 0x25}}, "he"},
      {"grey keys", {{0xE0, scan::END}, {0xE0, scan::LEFT}, {0xE0, scan::DEL}}, "hell"},
      {"Left Left insert", {{0, scan::END}, {0, scan::LEFT}, {0, scan::LEFT}, {'-', 0x0C}}, "hel-lo"},
      {"another extended key edits", {{0, scan::F1}, {'x', 0x2D}}, "xhello"},
      // Codes entered with Alt and the keypad (scan code 0) are characters, even Enter and Esc.
      {"Alt-keypad controls", {{0, scan::END}, {0x0D, 0}, {0x1B, 0}, {0x03, 0}, {0x08, 0}, {0x0B, 0}},
       "hello\r\x1B\x03\x08\x0B"},
      // р and Ё share their codes with the enhanced keyboard's marks; with scan code 0 they are typed.
      {"р and Ё", {{0, scan::END}, {0xE0, 0}, {0xF0, 0}}, "hello\xE0\xF0"},
      {"Alt punctuation", {{0, scan::END}, {0, 0x1A}, {0, 0x1B}, {0, 0x27}, {0, 0x28}, {0, 0x33}, {0, 0x34}},
       "hello{};',."},
      {"Alt-F10 gives code 0", {{0, scan::END}, {0, 0x71}}, std::string("hello") + '\0'},
  };
  for (const Case& c : cases) {
    for (auto [ch, sc] : c.keys) key(ch, sc);
    enter();
    EXPECT_EQ(answer("hello", PLAIN), c.expected) << c.name;
    EXPECT_EQ(ed.failFlag, FAIL_NONE) << c.name;
  }
}

TEST_F(PromptTest, EscAndCtrlCCancel) {
  esc();
  LineStr text("abc");
  ASSERT_TRUE(prompt(text, PLAIN));
  EXPECT_EQ(ed.failFlag, FAIL_REFUSED);
  key(0x03, 0x2E);
  ASSERT_TRUE(prompt(text, PLAIN));
  EXPECT_EQ(ed.failFlag, FAIL_ABORTED);
}

TEST_F(PromptTest, ACancelledStringIsStillKeptInTheHistory) {
  ed.prompt.historyIndex = 15;
  type("typed");
  esc();
  LineStr text;
  ASSERT_TRUE(prompt(text, REPLACE));
  EXPECT_EQ(ed.failFlag, FAIL_REFUSED);
  EXPECT_EQ(ed.prompt.historyIndex, 0);  // wraps around
  EXPECT_EQ(ed.prompt.history[0].str(), "typed");
}

TEST_F(PromptTest, HistoryKeysWalkAroundSixteenEntries) {
  for (int i = 0; i < PROMPT_HISTORY_SIZE; i++) ed.prompt.history[i].assign("h" + std::to_string(i));
  ed.prompt.historyIndex = 3;
  ext(scan::UP);
  enter();
  EXPECT_EQ(answer("", SEARCH), "h2");
  EXPECT_EQ(ed.prompt.historyIndex, 2);

  for (uint8_t k : {scan::PGUP, scan::F7}) ext(k);
  enter();
  EXPECT_EQ(answer("", SEARCH), "h0");

  for (int i = 0; i < PROMPT_HISTORY_SIZE; i++) ext(scan::DOWN);
  enter();
  EXPECT_EQ(answer("", SEARCH), "h0");
  ext(scan::PGDN);
  ext(scan::DOWN);
  enter();
  EXPECT_EQ(answer("", SEARCH), "h2");
}

TEST_F(PromptTest, ARecalledEntryIsReplacedByTypingAndTheNewTextFollowsTheEntryIndex) {
  ed.prompt.history[4].assign("four");
  ed.prompt.history[5].assign("five");
  ed.prompt.historyIndex = 5;
  ext(scan::UP);  // "four"
  ext(scan::END);
  ext(scan::UP);  // "four" again, untouched, from index 3: empty, so the shared text
  type("z");
  enter();
  setSharedSearchText("shared");
  EXPECT_EQ(answer("", SEARCH), "z");
  EXPECT_EQ(ed.prompt.history[3].str(), "shared");  // filled when it was shown
  // The new string goes after the entry current when the prompt opened, not after the one shown.
  EXPECT_EQ(ed.prompt.historyIndex, 6);
  EXPECT_EQ(ed.prompt.history[6].str(), "z");
}

TEST_F(PromptTest, EmptyHistoryEntryIsFilledFromTheSharedSearchText) {
  setSharedSearchText("shared");
  ed.prompt.historyIndex = 7;
  EXPECT_EQ(lastPromptAnswer().str(), "shared");
  EXPECT_EQ(ed.prompt.history[7].str(), "shared");
  ed.prompt.history[7].assign("own");
  EXPECT_EQ(lastPromptAnswer().str(), "own");
  // The record holds at most 31 characters, whatever its length byte says.
  ed.prompt.history[8].clear();
  ed.prompt.historyIndex = 8;
  pc::pokeByte(0x22C, 200);
  EXPECT_EQ(lastPromptAnswer().length(), 31);
}

TEST_F(PromptTest, CtrlEnterAcceptsTheSearchPromptWithAMark) {
  key(0x0A, 0x1C);
  LineStr text;
  setSharedSearchText("abc");
  ASSERT_TRUE(prompt(text, SEARCH));
  EXPECT_EQ(ed.failFlag, FAIL_NONE);
  EXPECT_EQ(ed.input.keyScan, 0xF0);
  EXPECT_EQ(ed.input.keyChar, 0x0D);
  EXPECT_EQ(text.str(), "abc");

  key(0x0A, 0x1C);  // nothing in other modes
  type("x");
  enter();
  EXPECT_EQ(answer("", REPLACE), "x");
  EXPECT_EQ(ed.input.keyScan, 0x1C);
}

TEST_F(PromptTest, TypedInputIsLimitedToTheScreenWidth) {
  ASSERT_EQ(screenCols(), 80);
  type(std::string(60, 'a'));
  enter();
  EXPECT_EQ(answer("", PLAIN), std::string(53, 'a'));
}

TEST_F(PromptTest, ScreenWhileEditing) {
  setSharedSearchText("foo");
  LineStr text;
  const AttrLegend legend = {{'y', 0x0E}, {'Z', 0x5A}, {'w', 0x0F}};
  ASSERT_FALSE(prompt(text, SEARCH));
  expectScreen(shownScreen(), {.area = {.row = 2},
                               .text = {"Введите строку для поиска: foo"},
                               .attrs = {"yyyyyyyyyyyyyyyyyyyyyyyyyyyZZZy"},
                               .legend = legend});
  expectCursorAt(28, 2);

  type("ab");
  ASSERT_FALSE(prompt(text, SEARCH));
  // Typing dropped the default and cleared the rest of the row.
  expectScreen(shownScreen(), {.area = {.row = 2},
                               .text = {"Введите строку для поиска: ab"},
                               .attrs = {"yyyyyyyyyyyyyyyyyyyyyyyyyyyZZw"},
                               .legend = legend});
  expectCursorAt(30, 2);

  ext(scan::END);
  type("xy");
  ext(scan::HOME);
  ext(scan::DEL);
  ASSERT_FALSE(prompt(text, PLAIN));
  expectScreen(shownScreen(), {.area = {.row = 2, .col = 28}, .text = {"bxy"}, .attrs = {"ZZZw"}, .legend = legend});
}

TEST_F(PromptTest, TheMessageLineIsClearedAfterwards) {
  enter();
  answer("abc", PLAIN);
  for (int c = 1; c <= screenCols(); c++) ASSERT_EQ(*screenCell(2, c), ed.view.messageFillCell) << c;
}

TEST_F(PromptTest, F5TakesARectangularBlockWithinOneLine) {
  load({"0123456789"});
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 2;
  ed.blocks.rectFirstCol = 3;
  ed.blocks.rectLastCol = 6;
  ext(scan::F5);
  enter();
  EXPECT_EQ(answer("old", PLAIN), "2345");
  // Taken text counts as typed: typing now inserts instead of replacing.
  ext(scan::F5);
  type("!");
  enter();
  EXPECT_EQ(answer("old", PLAIN), "!2345");

  ed.blocks.rectLastLine = 3;  // over two lines: nothing
  load({"abcdefghij"});
  ext(scan::F5);
  enter();
  EXPECT_EQ(answer("old", PLAIN), "old");
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 0;
  ext(scan::F5);
  enter();
  EXPECT_EQ(answer("old", PLAIN), "old");
}

TEST_F(PromptTest, F5TextIsStoredInTheHistory) {
  load({"0123456789"});
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 2;
  ed.blocks.rectFirstCol = 1;
  ed.blocks.rectLastCol = 3;
  ext(scan::F5);
  enter();
  EXPECT_EQ(answer("", SEARCH), "012");
  EXPECT_EQ(ed.prompt.history[1].str(), "012");

  // A taken text may be longer than the input can be typed; the history keeps 53 characters.
  const std::string wide = std::string(30, 'a') + std::string(40, 'b');
  load({wide});
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 3;
  ed.blocks.rectLastCol = 70;
  ext(scan::F5);
  enter();
  EXPECT_EQ(answer("", SEARCH), wide);
  EXPECT_EQ(ed.prompt.history[2].str(), wide.substr(0, 53));
}

TEST_F(PromptTest, WordUnderTheCursorWithF6AndF8) {
  // Only ";" ends words here, so that "(", "," and "." are inside the word.
  ed.file.wordDelimiters.assign(";");
  load({"call x.f(a,bc,d) y"});
  ed.curLine = 2;
  struct Case {
    int col;
    uint8_t key;
    std::string expected;
  } cases[] = {
      {13, scan::F8, "x.f(a,bc,d)"},
      {13, scan::F6, "bc"},     // between the "," before and the "," after the cursor
      {10, scan::F6, "a"},      // between "(" and ","
      {6, scan::F6, "x.f"},     // before the first "(": the "." stays
      {15, scan::F6, "d)"},
      {18, scan::F8, "y"},
  };
  for (const Case& c : cases) {
    ed.curCol = static_cast<int16_t>(c.col);
    ext(c.key);
    enter();
    EXPECT_EQ(answer("old", PLAIN), c.expected) << "column " << c.col;
  }
}

TEST_F(PromptTest, MacroModeStartsWithThePieceOfTheWordAndKeepsNoHistory) {
  ed.file.wordDelimiters.assign(";");
  load({"call x.f(a,bc,d) y"});
  ed.curLine = 2;
  ed.curCol = 6;
  LineStr text;
  const int bellsBefore = machine.fe.bells;
  ASSERT_FALSE(prompt(text, MACRO));
  EXPECT_EQ(rowText(2, 1, 28), cp("       Слово для макроса: ") + " x");
  EXPECT_EQ(machine.fe.bells, bellsBefore + 1);
  EXPECT_EQ(attr(2, 28), 0x5A);
  EXPECT_EQ(attr(2, 29), 0x07);

  ed.curCol = 13;
  type("Q");  // the word counts as typed: Q goes in front of it
  enter();
  EXPECT_EQ(answer("", MACRO), "Qbc");
  for (const auto& entry : ed.prompt.history) EXPECT_TRUE(entry.empty());
}

TEST_F(PromptTest, MarkKeysSetMarksWithoutLeavingThePrompt) {
  load({"two", "three"});
  ed.curLine = 3;
  ed.curCol = 4;
  ed.topLine = 2;
  ed.nextStage = WAIT_STAGE;
  ext(0x79);  // Alt-2
  ext(0x7F);  // Alt-8
  type("k");
  enter();
  EXPECT_EQ(answer("", PLAIN), "k");
  EXPECT_EQ(ed.marks.lineMarks[1], 3);
  EXPECT_EQ(ed.marks.lineMarks[0], 0);
  EXPECT_EQ(ed.marks.posMarkLine[1], 3);
  EXPECT_EQ(ed.marks.posMarkCol[1], 4);
  EXPECT_EQ(ed.marks.posMarkTop[1], 2);
  EXPECT_EQ(ed.nextStage, WAIT_STAGE);
}

// ---- ask ----

// Green from "(", red from " нет", cyan from the "," after that.
const char* const CASE_QUESTION = "Величину букв игнорировать (да - 1 или ВВОД, нет - 0, отказ от поиска - Esc)? ";

class AskTest : public PromptTest {
 protected:
  int8_t askQuestion(uint8_t cursorMode = 0) { return ask(LineStr(cp(CASE_QUESTION)), static_cast<QuestionCursor>(cursorMode)); }
  // Screen column (1-based) of the first occurrence of a piece of the question.
  int columnOf(const char* piece) { return int(cp(CASE_QUESTION).find(cp(piece))) + 1; }
};

TEST_F(AskTest, AnswersByKey) {
  struct Case {
    uint8_t ch, scan;
    int8_t answer;
    uint8_t failFlag;
  } cases[] = {
      {0x0D, 0x1C, ANSWER_YES, 0},  // Enter
      {0x0D, 0xE0, ANSWER_YES, 0},  // keypad Enter
      {'1', 0x02, ANSWER_YES, 0},
      {'1', 0x4F, ANSWER_YES, 0},   // keypad 1
      {'0', 0x0B, ANSWER_NO, 0},
      {0x1B, 0x01, 0, 1},
  };
  for (const Case& c : cases) {
    ed.failFlag = 7;
    key(c.ch, c.scan);
    EXPECT_EQ(askQuestion(), c.answer) << int(c.ch);
    EXPECT_EQ(ed.failFlag, c.failFlag) << int(c.ch);
    EXPECT_EQ(ed.input.keyChar, c.ch);  // callers may refuse Enter as an answer
  }
}

TEST_F(AskTest, OtherKeysOnlyShowTheQuestionAgain) {
  ext(scan::F1);
  grey(scan::UP);
  type("y");
  int8_t answer = 99;
  try {
    answer = askQuestion();
  } catch (const pc::MachineHalt&) {
  }
  EXPECT_EQ(answer, 99);  // still waiting
  EXPECT_EQ(rowText(2, 1, 8), cp("Величину"));
  EXPECT_EQ(attr(2, 1), 0x0E);
  EXPECT_EQ(attr(2, columnOf("(")), 0x2F);
  EXPECT_EQ(ed.input.keyChar, 'y');

  ext(scan::F1);
  key('0', 0x0B);
  EXPECT_EQ(askQuestion(), ANSWER_NO);
}

TEST_F(AskTest, AnExtendedKeyLeavesItsScanCodeInKeyChar) {
  // Alt-1 has scan code 78h; Ctrl-Right 74h. Neither answers, whatever keyChar becomes.
  ext(0x78);
  try {
    askQuestion();
  } catch (const pc::MachineHalt&) {
  }
  EXPECT_EQ(ed.input.keyChar, 0x78);
}

TEST_F(AskTest, CursorPlacement) {
  ed.view.cursorCol = 12;
  ed.view.cursorRow = 7;
  for (auto [mode, col, row] : {std::tuple{0, 81, 1}, {1, 81, 1}, {2, 12, 7}, {15, 12, 7}}) {
    try {
      askQuestion(static_cast<uint8_t>(mode));
    } catch (const pc::MachineHalt&) {
    }
    expectCursorAt(col, row);
  }
}

TEST_F(AskTest, MessageLineIsClearedAfterTheAnswer) {
  key('1', 0x02);
  askQuestion();
  for (int c = 1; c <= screenCols(); c++) ASSERT_EQ(*screenCell(2, c), ed.view.messageFillCell) << c;
}

class AskMouseTest : public AskTest {
 protected:
  void SetUp() override {
    AskTest::SetUp();
    setUpMouse();
    ASSERT_NE(ed.input.mousePresent, 0);
    mouseShow();
  }
  void click(int col, int row) {
    machine.fe.mouse(uint16_t(col - 1), uint16_t(row - 1), pc::mouse::LEFT);
    machine.fe.mouse(uint16_t(col - 1), uint16_t(row - 1), 0);
  }
};

TEST_F(AskMouseTest, ClickOnTheColouredParts) {
  struct Case {
    const char* piece;
    int8_t answer;
    uint8_t failFlag;
    uint8_t keyChar;
  } cases[] = {
      {"(да - 1", ANSWER_YES, 0, '1'},
      {"ВВОД", ANSWER_YES, 0, '1'},
      {" нет - 0", ANSWER_NO, 0, '0'},
      {" - 0", ANSWER_NO, 0, '0'},
      {", отказ", 0, 1, 0x1B},   // the comma that follows the red part, and after it
      {"Esc)", 0, 1, 0x1B},
  };
  for (const Case& c : cases) {
    ed.failFlag = 7;
    ed.input.keyChar = 0x0D;
    click(columnOf(c.piece) + 1, 2);
    EXPECT_EQ(askQuestion(), c.answer) << c.piece;
    EXPECT_EQ(ed.failFlag, c.failFlag) << c.piece;
    EXPECT_EQ(ed.input.keyChar, c.keyChar) << c.piece;
  }
}

TEST_F(AskMouseTest, ClicksElsewhereAreIgnored) {
  click(3, 2);   // the yellow part of the question
  click(10, 2);
  key('0', 0x0B);
  EXPECT_EQ(askQuestion(), ANSWER_NO);
  EXPECT_EQ(ed.input.keyChar, '0');
}

TEST_F(AskMouseTest, AKeyAnswersWhileAButtonIsHeldInACorner) {
  // Held in the top right corner, every read of the mouse returns at once with a corner event.
  machine.fe.mouse(uint16_t(screenCols() - 1), 0, pc::mouse::LEFT);
  key('1', 0x02);
  EXPECT_EQ(askQuestion(), ANSWER_YES);
  EXPECT_EQ(ed.input.keyChar, '1');
}

TEST_F(AskMouseTest, PointerMasksAreSwitchedOnlyWhileReadingTheMouse) {
  click(5, 2);
  key('1', 0x02);
  askQuestion();
  // The pointer is back to the normal masks: the cell keeps its character, black on green.
  EXPECT_EQ(*screenCell(2, 5), (0x2000 | (ed.view.messageFillCell & 0xFF)));
}

}  // namespace
