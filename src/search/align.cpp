#include "search/align.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "edit/typing.h"
#include "screen/prompt.h"

namespace zolten {

namespace {

constexpr uint16_t LENGTH_LIMIT_OFF = 0x8000;  // the blink bit of the message line's fill

int leftMargin() { return ed.file.tabStops[1]; }

// Runs an alignment in insert mode, which the blanks it types need.
void alignInInsertMode(int t) {
  const uint8_t saved = ed.insertMode;
  ed.insertMode = 1;
  alignLineTo(t);
  ed.insertMode = saved;
  enterStage(TEXT_STAGE);
}

// A whole number of one to three digits, blanks around it allowed; -1 otherwise.
int wholeNumber(const LineStr& text) {
  std::string_view s = text.view();
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty() || s.size() > 3) return -1;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void alignLineTo(int t) {
  const int f = firstNonBlank(getLine(ed.curLine));
  const int d = t - f;
  // A line already in place is left untouched, so that the text does not count as changed.
  if (f == 0 || d == 0) return;
  if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
  const int16_t savedCol = ed.curCol;
  ed.curCol = 1;
  if (d < 0) {
    deleteChars(ed.curLine, 1, -d);
  } else {
    for (int i = 0; i < d; i++) {
      const LineStr before = getLine(ed.curLine);
      typeChar(' ');
      // A refused blank (a word that cannot be broken) would be refused again, each time with
      // the tone.
      if (getLine(ed.curLine) == before) break;
    }
  }
  ed.curCol = savedCol;
}

int centredColumn(int f, int last, int rightMargin) {
  const int room = f + rightMargin - last;
  return room < 0 ? 1 : room / 2 + 1;
}

void AlignLeft() { alignInInsertMode(leftMargin()); }

void AlignToCursor() { alignInInsertMode(ed.curCol); }

void AlignCenter() {
  const LineStr line = getLine(ed.curLine);
  const int f = firstNonBlank(line);
  if (f == 0) {
    enterStage(TEXT_STAGE);
    return;
  }
  alignInInsertMode(centredColumn(f, trimmedLength(line), ed.file.formatWidth));
}

// The text is moved to end in the right margin; this change does not go through the history.
void AlignRight() {
  LineStr line = getLine(ed.curLine);
  int last = line.length();
  while (last > 0 && line[last] == ' ') last--;
  const int first = firstNonBlank(line);
  LineStr text;
  if (first > 0) text.assign(line.view().substr(first - 1, last - first + 1));
  LineStr aligned;
  for (int i = text.length(); i < ed.file.formatWidth; i++) aligned.append(uint8_t(' '));
  aligned.append(text.view());
  storeLine(aligned, ed.curLine);
  ed.modified = 1;
  enterStage(TEXT_STAGE);
}

void LimitLength() {
  ed.view.messageFillCell ^= LENGTH_LIMIT_OFF;
  clearMessageLine();
  enterStage(PLACE_STAGE);
}

void SetFormatWidth() {
  for (;;) {
    showMessage(cp("Сколько колонок в строке?"));
    LineStr answer;
    ed.failFlag = FAIL_NONE;
    promptLine(answer, PROMPT_PLAIN);
    if (ed.failFlag != FAIL_NONE || answer.length() == 0) break;
    const int width = wholeNumber(answer);
    if (width > 1 && width <= ed.lineWidth) {
      ed.file.formatWidth = static_cast<uint8_t>(width);
      break;
    }
  }
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
