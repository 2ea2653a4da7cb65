// The prompt line, a one-line editor on the message line, and the questions answered with one
// key or one mouse click.
#include "screen/prompt.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_input.h"
#include "core/linestore.h"
#include "core/message.h"
#include "core/output.h"
#include "core/state.h"
#include "core/text_marks.h"
#include "core/typography.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/scancodes.h"
#include "screen/mouse_input.h"
#include "text/marks.h"
#include "text/words.h"

namespace zolten {

namespace {

constexpr int PROMPT_ROW = 2;
constexpr int LABEL_END = PROMPT_COLUMN - 1;
constexpr uint8_t INPUT_ATTR = 0x5A;     // light green on magenta
constexpr uint8_t TYPED_ATTR = 0x0F;     // behind the text once typing has replaced the default
constexpr uint8_t RESHOWN_ATTR = 0x07;   // behind a text taken from the screen or the history
constexpr int HISTORY_ENTRY_LENGTH = 53;
constexpr int SHARED_TEXT_MAX = 31;
constexpr uint32_t SHARED_SEARCH_TEXT = pc::SHARED_SEARCH_RECORD + 4;

constexpr uint8_t MACRO_MODE = PROMPT_MACRO_WORD;
constexpr uint8_t MACRO_MODE_RUNNING = 0xFE;  // the macro word, taken and shown; no history
constexpr uint8_t SEARCH_MODE = PROMPT_SEARCH;
constexpr uint8_t REPLACE_MODE = PROMPT_REPLACE;

constexpr uint8_t KEY_ENTER = 0x0D, KEY_CTRL_ENTER = 0x0A, KEY_ESC = 0x1B, KEY_CTRL_C = 0x03,
                  KEY_BACKSPACE = 0x08, KEY_CTRL_K = 0x0B;
// Marks Ctrl-Enter on the search prompt for the caller.
constexpr uint8_t CTRL_ENTER_SCAN = 0xF0;

namespace scan = pc::scan;

// Attributes of the parts of a question as the mouse pointer shows them (XOR 77h): green yes,
// red no, cyan cancel.
constexpr uint8_t CLICK_YES = 0x58, CLICK_NO = 0x38, CLICK_CANCEL = 0x48;
constexpr uint16_t QUESTION_SCREEN_MASK = 0xFFFF, QUESTION_CURSOR_MASK = 0x7700;
constexpr uint16_t NORMAL_SCREEN_MASK = 0x00FF, NORMAL_CURSOR_MASK = 0x2000;

uint16_t* promptCell(int col) { return screenCell(PROMPT_ROW, col); }

void setAttr(uint16_t& cell, uint8_t attr) { cell = static_cast<uint16_t>(attr << 8 | (cell & 0xFF)); }

void paintBlanks(int fromCol, uint8_t attr) {
  mouseHide();
  for (int c = fromCol; c <= screenCols(); c++) *promptCell(c) = static_cast<uint16_t>(attr << 8 | ' ');
  mouseShow();
}

// The search text kept in low memory; it outlives nested texts and runs of the editor.
LineStr sharedSearchText() {
  const int length = std::min<int>(pc::peekByte(SHARED_SEARCH_TEXT), SHARED_TEXT_MAX);
  LineStr text;
  for (int i = 1; i <= length; i++) text.append(pc::peekByte(SHARED_SEARCH_TEXT + i));
  return text;
}

// The entry at historyIndex; an empty one is filled from the shared search record, with the
// characters its text stands for.
ShortStr<HISTORY_ENTRY_LENGTH>& currentHistoryEntry() {
  const int index = ed.prompt.historyIndex % PROMPT_HISTORY_SIZE;
  auto& entry = ed.prompt.history[index];
  if (entry.empty()) {
    entry.assign(sharedSearchText().view());
    keepTextMarks(MARKED_HISTORY + index, entry.view(), sharedRecordMarks());
  }
  return entry;
}

const std::vector<RememberedChar>& currentHistoryMarks() {
  return textMarks(MARKED_HISTORY + ed.prompt.historyIndex % PROMPT_HISTORY_SIZE, currentHistoryEntry().view());
}

int stepHistory(int index, int step) { return (index + step + PROMPT_HISTORY_SIZE) % PROMPT_HISTORY_SIZE; }

void insertChar(LineStr& s, int pos, uint8_t ch) {
  const int length = s.length();
  for (int q = length; q >= pos; q--) s[q + 1] = s[q];
  s[pos] = ch;
  s.setLength(length + 1);
}

void removeChar(LineStr& s, int pos) {
  const int length = s.length();
  for (int q = pos; q < length; q++) s[q] = s[q + 1];
  s.setLength(length - 1);
}

int findChar(const LineStr& s, uint8_t ch) {
  for (int q = 1; q <= s.length(); q++)
    if (s[q] == ch) return q;
  return 0;
}

// Keeps the piece of the word around the cursor (offset k within it) that lies between two
// occurrences of ch.
void cutAt(LineStr& word, int& k, uint8_t ch) {
  for (;;) {
    const int at = findChar(word, ch);
    if (at == 0) return;
    if (at < k) {
      LineStr rest;
      rest.assign(word.view().substr(at));
      word = rest;
      k -= at;
    } else {
      word.setLength(at - 1);
      return;
    }
  }
}

// The word at the cursor, cut at the characters given; firstCol gets the column of its first
// character in the current line.
LineStr wordUnderCursor(std::string_view cutChars, int& firstCol) {
  WordAtCursor found = wordAtCursor(false);
  for (char ch : cutChars) cutAt(found.word, found.offset, static_cast<uint8_t>(ch));
  firstCol = ed.curCol - found.offset + 1;
  return found.word;
}

// A rectangular block inside one line, as text; nothing when there is no such block.
bool singleLineRectText(LineStr& out) {
  if (ed.blocks.rectFirstLine <= 0 || ed.blocks.rectLastLine != ed.blocks.rectFirstLine) return false;
  out = LineStr();
  for (int c = ed.blocks.rectFirstCol; c <= ed.blocks.rectLastCol; c++) out.append(lineChar(ed.blocks.rectFirstLine, c));
  return true;
}

class PromptEditor {
 public:
  PromptEditor(LineStr& text, uint8_t mode) : text_(text), mode_(mode) {}

  void run() {
    entryIndex_ = ed.prompt.historyIndex;
    if (mode_ == MACRO_MODE) {
      showMessage(LineStr(cp("       Слово для макроса: ") + "\a"), MESSAGE_PLAIN);
      int firstCol = 0;
      text_ = wordUnderCursor(".(,", firstCol);
      takeRemembered(ed.curLine, firstCol);
      mode_ = MACRO_MODE_RUNNING;
      touched_ = true;
      redisplay();
    } else {
      offerDefault();
    }
    editUntilLeft();
    publishRemembered();
    // A cancelled answer is kept as well: it can be recalled and corrected at the next prompt.
    if (touched_ && text_.length() > 0 && (mode_ == SEARCH_MODE || mode_ == REPLACE_MODE)) {
      ed.prompt.historyIndex = static_cast<uint8_t>(stepHistory(entryIndex_, 1));
      auto& entry = ed.prompt.history[ed.prompt.historyIndex];
      entry.assign(text_.view());
      std::vector<RememberedChar> marks = answerRemembered();
      std::erase_if(marks, [&](const RememberedChar& m) { return m.pos > entry.length(); });
      keepTextMarks(MARKED_HISTORY + ed.prompt.historyIndex, entry.view(), std::move(marks));
    }
    clearMessageLine();
  }

 private:
  enum class Next { STAY, LEAVE };

  LineStr& text_;
  uint8_t mode_;
  int entryIndex_ = 0;
  int p_ = PROMPT_COLUMN;  // screen column of the cursor
  int e_ = LABEL_END;      // screen column of the last character
  bool touched_ = false;   // edited: typing no longer replaces the offered text
  // By position in the answer: the character 866 lacks a typed stand-in stands for (0: none).
  std::array<char32_t, 257> foreign_{};

  void publishRemembered() {
    std::vector<RememberedChar> marks;
    for (int q = 1; q <= text_.length(); q++)
      if (foreign_[q] != 0) marks.push_back({static_cast<uint8_t>(q), foreign_[q]});
    setAnswerRemembered(std::move(marks));
  }

  // The label, and for the search and replacement prompts the current history entry as the
  // default answer.
  void offerDefault() {
    foreign_.fill(0);
    if (mode_ == SEARCH_MODE || mode_ == REPLACE_MODE) {
      showMessage(mode_ == SEARCH_MODE ? cp("Введите строку для поиска: ") : cp("Введите строку для замены: "));
      text_.assign(currentHistoryEntry().view());
      for (const RememberedChar& m : currentHistoryMarks())
        if (m.pos <= text_.length()) foreign_[m.pos] = m.ch;
    }
    touched_ = false;
    showText();
  }

  void showText() {
    writeAt(PROMPT_COLUMN, PROMPT_ROW, text_);
    p_ = PROMPT_COLUMN;
    e_ = LABEL_END + text_.length();
  }

  void redisplay() {
    paintBlanks(PROMPT_COLUMN, RESHOWN_ATTR);
    showText();
  }

  void colourInput() {
    const int last = std::min(e_, screenCols());
    mouseHide();
    for (int c = PROMPT_COLUMN; c <= last; c++) setAttr(*promptCell(c), INPUT_ATTR);
    mouseShow();
  }

  void editUntilLeft() {
    for (;;) {
      placeCursor(p_, PROMPT_ROW);
      colourInput();
      readKey();
      if (actOnKey() == Next::LEAVE) return;
      if (ed.input.keyChar == KEY_ENTER) {
        ed.failFlag = FAIL_NONE;
        return;
      }
    }
  }

  Next actOnKey() {
    const uint8_t ch = ed.input.keyChar;
    const bool extended = ch == 0 || ((ch == scan::GREY_KEY || ch == scan::FILL_IN) && ed.input.keyScan != 0);
    if (extended) return actOnExtendedKey(ed.input.keyScan);
    if (ch == KEY_CTRL_ENTER) {
      if (mode_ == SEARCH_MODE) {
        ed.input.keyScan = CTRL_ENTER_SCAN;
        ed.input.keyChar = KEY_ENTER;
      }
      return Next::STAY;
    }
    // Control keys typed with Alt and the numeric keypad (scan code 0) are characters.
    if (ed.input.keyScan != 0) {
      switch (ch) {
        case KEY_ENTER:
          return Next::STAY;
        case KEY_ESC:
          ed.failFlag = FAIL_REFUSED;
          return Next::LEAVE;
        case KEY_CTRL_C:
          ed.failFlag = FAIL_ABORTED;
          return Next::LEAVE;
        case KEY_BACKSPACE:
          if (p_ > PROMPT_COLUMN) {
            p_--;
            deleteAtCursor();
          }
          return Next::STAY;
        case KEY_CTRL_K:
          deleteToEnd();
          return Next::STAY;
        default:
          break;
      }
    }
    insert(ch, pc::kbd::foreignOfKey());
    return Next::STAY;
  }

  Next actOnExtendedKey(uint8_t key) {
    if (isAltPunctuation(key)) {
      ed.input.keyChar = key;
      translateAltPunctuation();
      insert(ed.input.keyChar);
      return Next::STAY;
    }
    switch (key) {
      case scan::HOME:
        p_ = PROMPT_COLUMN;
        break;
      case scan::END:
        p_ = e_ + 1;
        break;
      case scan::LEFT:
        if (p_ > PROMPT_COLUMN) p_--;
        break;
      case scan::RIGHT:
        if (p_ <= e_) p_++;
        touched_ = true;
        break;
      case scan::DEL:
        deleteAtCursor();
        break;
      case scan::UP:
      case scan::PGUP:
      case scan::F7:
        ed.prompt.historyIndex = static_cast<uint8_t>(stepHistory(ed.prompt.historyIndex, -1));
        offerDefault();
        break;
      case scan::DOWN:
      case scan::PGDN:
        ed.prompt.historyIndex = static_cast<uint8_t>(stepHistory(ed.prompt.historyIndex, 1));
        offerDefault();
        break;
      case scan::F5:
        if (singleLineRectText(text_)) takeText(ed.blocks.rectFirstLine, ed.blocks.rectFirstCol);
        break;
      case scan::F6: {
        int firstCol = 0;
        text_ = wordUnderCursor("(,", firstCol);
        takeText(ed.curLine, firstCol);
        break;
      }
      case scan::F8: {
        int firstCol = 0;
        text_ = wordUnderCursor("", firstCol);
        takeText(ed.curLine, firstCol);
        break;
      }
      case scan::ALT_1:
        markLine(0);
        break;
      case scan::ALT_2:
        markLine(1);
        break;
      case scan::ALT_3:
        markLine(2);
        break;
      case scan::ALT_7:
        markPosition(0);
        break;
      case scan::ALT_8:
        markPosition(1);
        break;
      default:
        touched_ = true;
        break;
    }
    return Next::STAY;
  }

  // A text taken from line n from column firstCol on replaces the input and counts as typed; it
  // stands for what the line's stand-ins there stand for.
  void takeText(int n, int firstCol) {
    takeRemembered(n, firstCol);
    touched_ = true;
    redisplay();
  }

  void takeRemembered(int n, int firstCol) {
    foreign_.fill(0);
    if (!holdsRemembered(ed.depth) || n < 1 || n > ed.lineCount) return;
    for (int q = 1; q <= text_.length(); q++) foreign_[q] = rememberedAt(ed.depth, lineRef(n), firstCol + q - 1);
  }

  void insert(uint8_t ch, char32_t foreign = 0) {
    const int cols = screenCols();
    if (!touched_ && p_ == PROMPT_COLUMN) {
      text_.setLength(0);
      foreign_.fill(0);
      e_ = LABEL_END;
      paintBlanks(PROMPT_COLUMN, TYPED_ATTR);
    }
    if (e_ < cols) {
      const int at = p_ - LABEL_END;
      std::copy_backward(foreign_.begin() + at, foreign_.begin() + text_.length() + 1, foreign_.begin() + text_.length() + 2);
      foreign_[at] = foreign;
      insertChar(text_, at, ch);
      e_++;
      touched_ = true;
      mouseHide();
      for (int c = cols - 1; c >= p_; c--) *promptCell(c + 1) = *promptCell(c);
      uint16_t& cell = *promptCell(p_);
      cell = static_cast<uint16_t>((cell & 0xFF00) | ch);
      mouseShow();
      if (p_ < cols) p_++;
    }
    // An inserted carriage return must not accept the prompt.
    ed.input.keyChar = 0;
  }

  void deleteAtCursor() {
    if (p_ > e_) return;
    const int cols = screenCols();
    const int at = p_ - LABEL_END;
    std::copy(foreign_.begin() + at + 1, foreign_.begin() + text_.length() + 1, foreign_.begin() + at);
    foreign_[text_.length()] = 0;
    removeChar(text_, at);
    e_--;
    touched_ = true;
    mouseHide();
    for (int c = p_; c < cols; c++) *promptCell(c) = *promptCell(c + 1);
    *promptCell(cols) = static_cast<uint16_t>(TYPED_ATTR << 8 | ' ');
    mouseShow();
  }

  void deleteToEnd() {
    if (p_ > e_) return;
    // Not an edit: a letter typed at the first column afterwards still replaces the answer.
    text_.setLength(p_ - PROMPT_COLUMN);
    std::fill(foreign_.begin() + text_.length() + 1, foreign_.end(), 0);
    e_ = p_ - 1;
    paintBlanks(p_, TYPED_ATTR);
  }
};

void placeQuestionCursor(QuestionCursor cursor) {
  if (cursor > 1)
    placeCursor(ed.view.cursorCol, ed.view.cursorRow);
  else
    placeCursor(screenCols() + 1, 1);
}

// Waits for a key, reading the mouse meanwhile. True when a click on the question answered it.
// A pending key is looked at before every read of the mouse: a button held in a screen corner
// makes every read return at once, and must not keep a typed answer waiting.
bool clickAnswered(int8_t& answer) {
  for (;;) {
    if (keyPending()) return false;
    if (ed.input.mousePresent) {
      // The pointer shows the cell's attribute XOR 77h, so a click reads back which coloured
      // part of the question it hit.
      pc::mouse::setTextPointer(QUESTION_SCREEN_MASK, QUESTION_CURSOR_MASK);
      const uint8_t event = pollMouse();
      pc::mouse::setTextPointer(NORMAL_SCREEN_MASK, NORMAL_CURSOR_MASK);
      // The answering key is left in keyChar, as after a key, for callers that look at it.
      switch (event) {
        case CLICK_YES:
          answer = ANSWER_YES;
          ed.input.keyChar = '1';
          return true;
        case CLICK_NO:
          answer = ANSWER_NO;
          ed.input.keyChar = '0';
          return true;
        case CLICK_CANCEL:
          answer = 0;
          ed.failFlag = FAIL_REFUSED;
          ed.input.keyChar = KEY_ESC;
          return true;
        default:
          break;
      }
      if (event != MOUSE_NONE) continue;
    }
    pc::waitForInput();
  }
}

}  // namespace

void promptLine(LineStr& text, PromptMode mode) { PromptEditor(text, mode).run(); }

int8_t ask(const LineStr& question, QuestionCursor cursor) {
  ed.failFlag = FAIL_NONE;
  int8_t answer = 0;
  for (;;) {
    showMessage(question, MESSAGE_PLAIN);
    placeQuestionCursor(cursor);
    if (clickAnswered(answer)) break;
    readKey();
    if (ed.input.keyChar == KEY_ENTER || ed.input.keyChar == '1') {
      answer = ANSWER_YES;
      break;
    }
    if (ed.input.keyChar == '0') {
      answer = ANSWER_NO;
      break;
    }
    if (ed.input.keyChar == KEY_ESC) {
      answer = 0;
      ed.failFlag = FAIL_REFUSED;
      break;
    }
    if (ed.input.keyChar == 0) ed.input.keyChar = ed.input.keyScan;
  }
  // The wheel turned while the question waited does nothing, also when a click answered it.
  pc::mouse::takeWheel();
  clearMessageLine();
  return answer;
}

LineStr lastPromptAnswer() { return LineStr(currentHistoryEntry().view()); }

const std::vector<RememberedChar>& lastPromptAnswerMarks() { return currentHistoryMarks(); }

}  // namespace zolten
