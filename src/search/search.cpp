#include "search/search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "core/linestore.h"
#include "core/message.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "core/text_marks.h"
#include "core/typography.h"
#include "platform/lowmem.h"
#include "screen/drawline.h"
#include "screen/prompt.h"
#include "search/matcher.h"
#include "text/mappings.h"

namespace zolten {

namespace {

constexpr uint32_t SHARED_CASE = pc::SHARED_SEARCH_RECORD;
constexpr uint32_t SHARED_TEXT = pc::SHARED_SEARCH_RECORD + pc::SHARED_SEARCH_TEXT_OFFSET;
// The search prompt reports Ctrl-Enter by this scan code with a carriage return.
constexpr uint8_t CTRL_ENTER_SCAN = 0xF0;
constexpr uint8_t KEY_ENTER = 0x0D;

std::string_view storedText(int n) {
  const uint8_t* p = linePtr(n);
  return {reinterpret_cast<const char*>(p + 1), p[0]};
}

// A replace run searches for the same text again after each replacement: its matcher is kept.
const Matcher& matcherFor(const LineStr& text, bool ignoreCase) {
  static LineStr lastText;
  static bool lastIgnoreCase = false;
  static Matcher matcher(lastText, false);
  if (!(text == lastText) || ignoreCase != lastIgnoreCase) {
    matcher = Matcher(text, ignoreCase);
    lastText = text;
    lastIgnoreCase = ignoreCase;
  }
  return matcher;
}

// The remembered character of a text at position pos, 0 for none.
char32_t markOf(const std::vector<RememberedChar>& marks, int pos) {
  for (const RememberedChar& m : marks)
    if (m.pos == pos) return m.ch;
  return 0;
}

// Whether the occurrence at column col of line n stands for what the text stands for, character
// by character.
bool sameCharacters(int n, int col, int length, const std::vector<RememberedChar>& wanted) {
  const uint32_t ref = lineRef(n);
  for (int k = 0; k < length; k++)
    if (rememberedAt(ed.depth, ref, col + k) != markOf(wanted, k + 1)) return false;
  return true;
}

// The leftmost occurrence in part (which begins after column skipped of line n) whose characters
// stand for what the text's (wanted) do; 0 when there is none.
int findIn(const Matcher& matcher, std::string_view part, int n, int skipped, const LineStr& text,
           const std::vector<RememberedChar>& wanted) {
  if (wanted.empty() && !holdsRemembered(ed.depth)) return matcher.find(part);
  size_t from = 0;
  while (from < part.size()) {
    const int p = matcher.find(part.substr(from));
    if (p == 0) return 0;
    const int at = static_cast<int>(from) + p;
    if (sameCharacters(n, skipped + at, text.length(), wanted)) return at;
    from = static_cast<size_t>(at);
  }
  return 0;
}

// The part of the first line that takes part: after column col forward, before it backward.
std::string_view firstLinePart(int line, int col, Direction direction) {
  std::string_view text = storedText(line);
  const size_t cut = static_cast<size_t>(col < 0 ? 0 : col);
  if (direction == Direction::FORWARD) return cut >= text.size() ? text.substr(0, 0) : text.substr(cut);
  return cut <= 1 ? text.substr(0, 0) : text.substr(0, std::min(cut - 1, text.size()));
}

// Asks whether letter case counts when the rule is still open and the text has letters, and
// keeps the answer; false (failFlag FAIL_REFUSED) when the question was cancelled.
bool settleCaseRule(const LineStr& text, uint8_t& caseRule) {
  if (caseRule != CASE_ASK || !containsLetters(text)) return true;
  const LineStr question(cp("Величину букв игнорировать (да - 1 или ВВОД, нет - 0, отказ от поиска - Esc)? "));
  const int8_t answer = ask(question, CURSOR_OFF_SCREEN);
  if (answer == 0) return false;
  caseRule = answer > 0 ? CASE_IGNORE : CASE_EXACT;
  return true;
}

void reportNotFound(bool show) {
  ed.failFlag = FAIL_REFUSED;
  if (show) {
    showMessage(cp("Строка не найдена."), MESSAGE_ERROR);
    return;
  }
  // The end of a replace run: the text as the replacements left it, under the closing message.
  mouseHide();
  redrawTextArea();
  mouseShow();
  if (ed.replace.pairMode == REPLACE_RUN) showMessage(cp("Все замены осуществлены."), MESSAGE_ERROR);
}

void showOccurrence() {
  if (ed.curLine > ed.view.headerLineCount)
    ed.topLine = ed.curLine;
  else
    ed.view.cursorRow = static_cast<int16_t>(ed.curLine + 2);
  clearMessageLine();
}

void askForSearchText() {
  ed.failFlag = FAIL_NONE;
  LineStr text;
  promptLine(text, PROMPT_SEARCH);
  if (ed.failFlag != FAIL_NONE || text.length() == 0) return;
  ed.search.text = text;
  setRememberedOfText(ed.search.text, answerRemembered());
  ed.search.lastCaseRule = ed.search.caseRule;
  SearchAgain();
}

}  // namespace

namespace {

// Which of the state's texts text is; -1 for another.
int markedTextOf(const LineStr& text) {
  if (&text == &ed.search.text) return MARKED_SEARCH;
  if (&text == &ed.replace.from) return MARKED_REPLACE_FROM;
  if (&text == &ed.replace.to) return MARKED_REPLACE_TO;
  return -1;
}

}  // namespace

const std::vector<RememberedChar>& rememberedOfText(const LineStr& text) {
  static const std::vector<RememberedChar> none;
  const int which = markedTextOf(text);
  return which < 0 ? none : textMarks(which, text.view());
}

void setRememberedOfText(const LineStr& text, std::vector<RememberedChar> marks) {
  if (const int which = markedTextOf(text); which >= 0) keepTextMarks(which, text.view(), std::move(marks));
}

bool containsLetters(const LineStr& text) {
  for (uint8_t c : text.view())
    if (upperCase866(c) != lowerCase866(c)) return true;
  return false;
}

void findText(const LineStr& text, int from, int to, int col, bool show, uint8_t& caseRule,
              Direction direction) {
  ed.failFlag = FAIL_NONE;
  if (!settleCaseRule(text, caseRule)) return;
  if (show) showMessage(LineStr(cp("Идет поиск строки ") + text.str()));
  const Matcher& matcher = matcherFor(text, static_cast<int8_t>(caseRule) > 0);
  const std::vector<RememberedChar>& wanted = rememberedOfText(text);
  const bool forward = direction == Direction::FORWARD;
  int line = std::clamp(from, 1, static_cast<int>(ed.lineCount));
  if (const int p = findIn(matcher, firstLinePart(line, col, direction), line, forward ? std::max(col, 0) : 0, text, wanted);
      p > 0) {
    ed.curLine = static_cast<int16_t>(line);
    ed.curCol = static_cast<int16_t>(forward ? col + p : p);
    showOccurrence();
    return;
  }
  const int last = std::clamp(to, 1, static_cast<int>(ed.lineCount));
  for (;;) {
    // A cursor that replacements moved past the end line ends the search there too.
    if (forward ? line >= last : line <= last) {
      reportNotFound(show);
      return;
    }
    line += forward ? 1 : -1;
    if (const int p = findIn(matcher, storedText(line), line, 0, text, wanted); p > 0) {
      ed.curLine = static_cast<int16_t>(line);
      ed.history.lineSaved = 0;
      ed.curCol = static_cast<int16_t>(p);
      showOccurrence();
      return;
    }
  }
}

LineStr sharedSearchRecordText() {
  LineStr text;
  const int length = std::min<int>(pc::peekByte(SHARED_TEXT), int{pc::SHARED_SEARCH_TEXT_MAX});
  for (int i = 1; i <= length; i++) text.append(pc::peekByte(SHARED_TEXT + i));
  return text;
}

uint8_t sharedSearchRecordCase() { return pc::peekByte(SHARED_CASE); }

void writeSharedSearchRecord(uint8_t caseRule, const LineStr& text, const std::vector<RememberedChar>& marks) {
  pc::pokeByte(SHARED_CASE, caseRule);
  const int length = std::min<int>(text.length(), int{pc::SHARED_SEARCH_TEXT_MAX});
  pc::pokeByte(SHARED_TEXT, static_cast<uint8_t>(length));
  for (int i = 1; i <= length; i++) pc::pokeByte(SHARED_TEXT + i, text[i]);
  keepSharedRecordMarks(marks);
}

void SearchNoCase() {
  ed.search.caseRule = CASE_IGNORE;
  ed.search.menuItem = 0;
  askForSearchText();
}

// The direction is left as it is: a case-sensitive search right after a backward one goes
// backward too.
void SearchCase() {
  ed.search.caseRule = CASE_EXACT;
  askForSearchText();
}

void SearchBack() {
  ed.search.caseRule = CASE_IGNORE;
  ed.search.menuItem = SEARCH_BACKWARD;
  askForSearchText();
}

void SearchAgain() {
  if (ed.search.text.length() == 0) {
    const LineStr shared = sharedSearchRecordText();
    if (shared.length() == 0) {
      enterStage(WAIT_STAGE);
      return;
    }
    ed.search.text = shared;
    setRememberedOfText(ed.search.text, sharedRecordMarks());
    ed.search.lastCaseRule = sharedSearchRecordCase();
  }
  writeSharedSearchRecord(ed.search.lastCaseRule, ed.search.text, rememberedOfText(ed.search.text));
  ed.marks.prevTop = ed.topLine;
  ed.marks.prevLine = ed.curLine;
  ed.marks.prevCol = static_cast<uint8_t>(std::clamp<int>(ed.curCol, 0, 255));

  // A prompt ended with Ctrl-Enter searches from the top of the text; the cursor stays where it
  // is until something is found.
  const bool fromTop = ed.input.keyScan == CTRL_ENTER_SCAN && ed.input.keyChar == KEY_ENTER;
  const int fromLine = fromTop ? 1 : ed.curLine, fromCol = fromTop ? 0 : ed.curCol;
  const bool backward = ed.search.menuItem == SEARCH_BACKWARD;
  if (backward) requestFullRedraw();
  findText(ed.search.text, fromLine, backward ? 1 : ed.lineCount, fromCol, true, ed.search.lastCaseRule,
           backward ? Direction::BACKWARD : Direction::FORWARD);
  enterStage(LAYOUT_STAGE);
}

void FindMarker() {
  ed.search.caseRule = CASE_IGNORE;
  findText(LineStr(ed.file.markerString.view()), ed.curLine, ed.lineCount, ed.curCol, true, ed.search.caseRule,
           Direction::FORWARD);
  requestFullRedraw();
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
