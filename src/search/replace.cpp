#include "search/replace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "core/typography.h"
#include "edit/typing.h"
#include "files/channel.h"
#include "files/write.h"
#include "screen/prompt.h"
#include "search/search.h"
#include "text/marking.h"

namespace zolten {

namespace {

// How a pair's run of searches and replacements stopped.
enum class RunEnd {
  WAITING,  // at an occurrence, for the main loop to show it before the question
  ENDED,    // no further occurrence, or Esc: the next pair may follow
  STOPPED,  // the command ends: no line block, or typing the replacement failed
};

bool wholeText() { return ed.replace.scope > 0; }

void closePairsFile() {
  if (secondaryChannel.use != TextChannel::Use::CLOSED) closeChannel(secondaryChannel);
}

void endCommand() {
  closePairsFile();
  ed.replace.pending = 0;
  requestFullRedraw();
  // Not the layout stage: it would clear a message the run ended with.
  enterStage(HEADER_STAGE);
}

void saveView() {
  ed.replace.savedTop = ed.topLine;
  ed.replace.savedLine = ed.curLine;
  ed.replace.savedCol = ed.curCol;
  ed.replace.savedInsert = ed.insertMode;
}

void restoreView() {
  ed.curCol = ed.replace.savedCol;
  ed.curLine = std::min(ed.replace.savedLine, ed.lineCount);
  ed.topLine = std::min(ed.replace.savedTop, ed.lineCount);
  ed.insertMode = ed.replace.savedInsert;
}

// The lines a replacement may change, kept until it is known whether its typing went through.
// Each typed character changes at most its line and the next one, and moves the cursor down by
// one line at most, so the lines from the occurrence to one past its length are all it touches
// (besides the lines it inserts).
class ChangedLines {
 public:
  void take(int first, int span) {
    first_ = first;
    countBefore_ = ed.lineCount;
    const int last = std::min<int>(first + span + 1, ed.lineCount);
    lines_.clear();
    for (int n = first; n <= last; n++) lines_.push_back(getLine(n));
  }
  void putBack() {
    for (int inserted = ed.lineCount - countBefore_; inserted > 0; inserted--) {
      int16_t n = static_cast<int16_t>(first_ + 1);
      deleteLine(n);
    }
    for (size_t i = 0; i < lines_.size(); i++) storeLine(lines_[i], first_ + static_cast<int>(i));
  }

 private:
  int first_ = 0, countBefore_ = 0;
  std::vector<LineStr> lines_;
};

// Types the replacement at the cursor as typing does (insert mode, word wrap, list indentation),
// stopping at the first character whose typing failed (no line could be inserted for a wrap).
bool typeReplacement(const LineStr& text) {
  requestFullRedraw();
  ed.failFlag = FAIL_NONE;
  const std::vector<RememberedChar>& marks = rememberedOfText(text);
  size_t next = 0;
  for (int p = 1; p <= text.length(); p++) {
    const uint8_t c = text[p];
    while (next < marks.size() && marks[next].pos < p) next++;
    if (next < marks.size() && marks[next].pos == p)
      typeRemembered(c, marks[next].ch);
    else
      typeChar(c);
    if (ed.failFlag != FAIL_NONE) return false;
  }
  return true;
}

// Replaces the occurrence at the cursor; false when typing the replacement failed, which leaves
// the occurrence as it was, so that nothing but the replacement is lost.
bool replaceOccurrence() {
  static ChangedLines changed;
  saveLineToHistory(ed.curLine);
  changed.take(ed.curLine, ed.replace.to.length());
  deleteChars(ed.curLine, ed.curCol, ed.replace.from.length());
  // What the occurrence stood for goes with it: the replacement's characters stand for their own.
  startTypographyTurn();
  if (!typeReplacement(ed.replace.to)) {
    changed.putBack();
    ed.failFlag = FAIL_REFUSED;
    return false;
  }
  // The next search starts right after the replacement.
  ed.replace.fromCol = static_cast<int16_t>(ed.curCol - 1);
  return true;
}

// Searches and replaces from the cursor until the run ends or an occurrence waits for its
// question.
RunEnd searchAndReplace() {
  for (;;) {
    const int endLine = wholeText() ? ed.lineCount : ed.blocks.lineLast;
    findText(ed.replace.from, ed.curLine, endLine, ed.replace.fromCol, false, ed.search.caseRule, Direction::FORWARD);
    if (ed.failFlag != FAIL_NONE) return RunEnd::ENDED;
    // Passed over, the occurrence is searched after.
    ed.replace.fromCol = ed.curCol;
    // An empty replacement of a doubled text finds the second copy where the first was.
    if (ed.curLine == ed.replace.lastLine && ed.curCol == ed.replace.lastCol) return RunEnd::ENDED;
    ed.replace.lastLine = ed.curLine;
    ed.replace.lastCol = ed.curCol;
    if (ed.replace.confirm > 0) {
      ed.replace.pending = 1;
      requestFullRedraw();
      enterStage(TEXT_STAGE);
      return RunEnd::WAITING;
    }
    if (!replaceOccurrence()) return RunEnd::STOPPED;
  }
}

// A pair's run from its start: the scope's first line, then the searches.
RunEnd startPairRun() {
  ed.replace.lastLine = 0;
  ed.replace.lastCol = 0;
  if (wholeText()) {
    ed.curLine = 1;
  } else if (ed.blocks.lineFirst > 0) {
    ed.curLine = ed.blocks.lineFirst;
  } else {
    reportNoBlock();
    return RunEnd::STOPPED;
  }
  // The search starts with the whole line; the cursor itself stays in a column of the text
  // while the run waits for a key or shows a message.
  ed.replace.fromCol = 0;
  ed.insertMode = 1;
  return searchAndReplace();
}

// Reads the next pair of the pairs file into the run's texts; false when the command ends.
// A pair whose search text is empty would match everywhere without end: it is passed over.
bool readNextPair() {
  for (;;) {
    if (atEndOfText(secondaryChannel)) return false;
    TextLine first, second;
    readTextLine(secondaryChannel, first);
    if (atEndOfText(secondaryChannel)) {
      showMessage(cp("Нечетное число строк в файле!"), MESSAGE_ERROR);
      return false;
    }
    readTextLine(secondaryChannel, second);
    ed.replace.from = ed.replace.reverse ? second.text : first.text;
    ed.replace.to = ed.replace.reverse ? first.text : second.text;
    setRememberedOfText(ed.replace.from, {});
    setRememberedOfText(ed.replace.to, {});
    if (ed.replace.from.length() > 0) return true;
  }
}

// After a pair's run: the view comes back, and the next pair of the file follows.
void continueAfter(RunEnd end) {
  while (end != RunEnd::WAITING) {
    restoreView();
    if (end == RunEnd::STOPPED || ed.replace.pairMode <= REPLACE_RUN || !readNextPair()) {
      endCommand();
      return;
    }
    end = startPairRun();
  }
}

// The run's questions, then the first pair's searches.
void replaceRun() {
  ed.replace.pairMode = static_cast<uint8_t>(ed.replace.pairMode + REPLACE_RUN);
  saveView();
  ed.replace.scope = ask(LineStr(cp("По всему файлу (1 или ВВОД), по блоку строк (0), oтказ от замены - Esc ?")),
                        CURSOR_OFF_SCREEN);
  if (ed.replace.scope == 0) {
    endCommand();
    return;
  }
  ed.replace.confirm = ask(
      LineStr(cp("С подтверждением каждого (да - 1 или ВВОД, нет - 0, отказ от замены - Esc) ? ")), CURSOR_OFF_SCREEN);
  if (ed.replace.confirm == 0) {
    endCommand();
    return;
  }
  continueAfter(startPairRun());
}

void replaceFromFile(bool reverse) {
  ed.replace.reverse = reverse ? 1 : 0;
  ed.search.caseRule = CASE_ASK;
  closePairsFile();
  openTextFile(ed.replace.pairFileName, secondaryChannel, OPEN_ASK_READ);
  if (ed.failFlag != FAIL_NONE) {
    enterStage(TEXT_STAGE);
    return;
  }
  ed.replace.pairMode = REPLACE_RUN;
  if (!readNextPair()) {
    endCommand();
    return;
  }
  replaceRun();
}

}  // namespace

void Replace() {
  requestFullRedraw();
  ed.search.caseRule = CASE_ASK;
  ed.failFlag = FAIL_NONE;
  LineStr from;
  promptLine(from, PROMPT_SEARCH);
  if (ed.failFlag != FAIL_NONE || from.length() == 0) return;
  std::vector<RememberedChar> fromMarks = answerRemembered();
  LineStr to;
  promptLine(to, PROMPT_REPLACE);
  if (ed.failFlag != FAIL_NONE) return;
  ed.replace.from = from;
  ed.replace.to = to;
  setRememberedOfText(ed.replace.from, std::move(fromMarks));
  setRememberedOfText(ed.replace.to, answerRemembered());
  ed.replace.pairMode = 0;
  replaceRun();
}

void ReplaceFromFile() { replaceFromFile(false); }

void ReplaceFromFileReverse() { replaceFromFile(true); }

void resumeReplaceRun() {
  ed.replace.pending = 0;
  const int8_t answer =
      ask(LineStr(cp("Менять (да - 1 или ВВОД, нет - 0, отмена процесса - Esc) ? ")), CURSOR_ON_TEXT);
  RunEnd end;
  if (answer == 0)
    end = RunEnd::ENDED;
  else if (answer > 0 && !replaceOccurrence())
    end = RunEnd::STOPPED;
  else
    end = searchAndReplace();
  continueAfter(end);
}

}  // namespace zolten
