#include "search/format.h"

#include <algorithm>
#include <cstdint>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/linetext.h"
#include "core/stages.h"
#include "core/state.h"
#include "files/load.h"
#include "search/align.h"
#include "text/words.h"

namespace zolten {

namespace {

struct Margins {
  int left = ed.file.tabStops[1];
  int indent = ed.file.tabStops[2];
  int right = ed.file.formatWidth;
};

int textEnd(int n) { return trimmedLength(linePtr(n)); }
bool isBlank(int n) { return textEnd(n) == 0; }
// Read where the line is stored: the paragraph's lines are looked at again and again.
int firstNonBlankOf(int n) { return firstNonBlank(linePtr(n)); }

// A blank line, or one that begins in the paragraph indent column, ends a paragraph.
bool endsParagraph(int n, const Margins& m) {
  return n > ed.lineCount || isBlank(n) || firstNonBlankOf(n) == m.indent;
}

// The nearest line at or above the cursor that begins in the indent column, never above a blank
// line or the header; from a blank line, the paragraph below it.
void goToParagraphStart(const Margins& m) {
  while (isBlank(ed.curLine) && ed.curLine < ed.lineCount) ed.curLine++;
  while (ed.curLine > ed.view.firstTextLine && !isBlank(ed.curLine) && firstNonBlankOf(ed.curLine) != m.indent)
    ed.curLine--;
  if (isBlank(ed.curLine) && ed.curLine < ed.lineCount) ed.curLine++;
}

// The blanks behind the text need no collapsing: the stored line is padded with blanks again.
void collapseBlankRuns(int n) {
  const uint8_t* line = linePtr(n);
  LineStr collapsed;
  uint8_t* out = collapsed.data + 1;
  const int end = lengthWithoutBlanks(line);
  for (int p = 1; p <= end; p++)
    if (!(line[p] == ' ' && p > 1 && line[p - 1] == ' ')) *out++ = line[p];
  collapsed.setLength(static_cast<int>(out - (collapsed.data + 1)));
  storeLine(collapsed, n);
}

// Every line of the paragraph from `first` gets single blanks between its words, the first line
// begins at the paragraph indent and the others at the left margin.
void normaliseLines(int first, const Margins& m) {
  // Only blank lines at the cursor: there is nothing to format, and the text stays unchanged.
  if (isBlank(first)) return;
  int target = m.indent;
  for (int n = first;; n++) {
    saveLineToHistory(n);
    collapseBlankRuns(n);
    ed.curLine = static_cast<int16_t>(n);
    alignLineTo(target);
    target = m.left;
    if (n + 1 > ed.lineCount || isBlank(n + 1) || firstNonBlankOf(n + 1) == m.indent) return;
  }
}

// Pulls the next line, or its words that fit, up to column col of line n, as JoinLines does.
void joinNextLine(int n, int col, const Margins& m) {
  if (ed.history.lineSaved == 0) saveLineToHistory(n);
  const LineStr current = getLine(n);
  LineStr s;
  for (int p = 1; p < col; p++) s.append(current.at(p));
  saveLineToHistory(n + 1);
  LineStr next = getLine(n + 1);
  int f = firstNonBlank(next);
  if (f == 0) f = next.length() + 1;
  if (f > 1 && col > 1 && s.at(col - 1) != ' ') f--;
  const int limit = ed.file.reloadWidth != 0 ? ed.file.reloadWidth : m.right;
  if (col + trimmedLength(next) - f <= limit) {
    s.append(slice(next, f, next.length()));
    int16_t removed = static_cast<int16_t>(n + 1);
    deleteLine(removed);
    storeLine(s, n);
    return;
  }
  const int b = lastBlankAtOrBefore(next, f + limit - col + 1);
  if (b <= f) return;
  s.append(slice(next, f, b - 1));
  deleteAt(next, f, b - f);
  while (f <= next.length() && next[f] == ' ') deleteAt(next, f, 1);
  storeLine(next, n + 1);
  storeLine(s, n);
}

// Moves the text of line n from column c to a new line below, indented to the left margin, as
// SplitLine does. A failed insertion (its message shown) leaves the line as it was.
void splitLineAt(int n, int c, const Margins& m) {
  LineStr line = getLine(n);
  const LineStr tail(slice(line, c, line.length()));
  const int indent = std::min(m.left - 1, 255 - trimmedLength(tail));
  LineStr moved;
  for (int i = 0; i < indent; i++) moved.append(uint8_t(' '));
  moved.append(tail.view());
  int16_t below = static_cast<int16_t>(n + 1);
  insertLine(std::max<int>(ed.lineWidth, moved.length()), below);
  if (ed.failFlag != FAIL_NONE) return;
  storeLine(moved, n + 1);
  for (int p = c; p <= line.length(); p++) line[p] = ' ';
  storeLine(line, n);
}

// The first column of the word that crosses the right margin or follows it; the second word
// when the first crosses it.
int breakColumn(const LineStr& line, const Margins& m) {
  int c = m.right;
  if (line.at(m.right + 1) != ' ') c = previousWordStart(line, m.right);
  c = scanWordRight(line, c, NEXT_WORD);
  const int first = firstNonBlank(line);
  return c > first ? c : scanWordRight(line, first, NEXT_WORD);
}

// Joins and breaks line n until it is final; true when the paragraph ends with it. The join
// column leaves one blank between the parts; with a left margin beyond column 1 the next line's
// indentation gives that blank.
bool fillLine(int n, const Margins& m) {
  for (;;) {
    if (endsParagraph(n + 1, m) && textEnd(n) <= m.right) return true;
    const int e = textEnd(n);
    int join = e;
    if (m.left == 1 && e + 2 <= m.right)
      join = e + 2;
    else if (m.left != 1 && e < m.right)
      join = e + 1;
    if (join > e) joinNextLine(n, join, m);
    if (textEnd(n) > m.right) {
      // The break is at the word that crosses the margin or follows it. A first word longer
      // than the margin cannot be broken: the words after it go down, and it keeps a line of
      // its own. The split never leaves the line without text.
      const LineStr line = getLine(n);
      const int c = breakColumn(line, m);
      if (c > firstNonBlank(line) && c <= trimmedLength(line)) splitLineAt(n, c, m);
    }
    const int now = textEnd(n);
    if (now == e || now > m.right) return false;
  }
}

void fillParagraph(const Margins& m) {
  while (ed.curLine < ed.lineCount) {
    const int n = ed.curLine;
    if (fillLine(n, m)) return;
    if (ed.paragraphMode == PARAGRAPH_JUSTIFIED) justifyLine(n, m.right);
    ed.curLine++;
    alignLineTo(m.left);
  }
}

}  // namespace

void justifyLine(int n, int rightMargin) {
  LineStr s = getLine(n);
  while (s.length() < rightMargin) s.append(uint8_t(' '));
  int steps = 0;
  for (;;) {
    if (s.at(rightMargin) != ' ') {
      storeLine(s, n);
      return;
    }
    int c = firstNonBlank(s);
    if (c == 0 || scanWordRight(s, c, NEXT_WORD) > trimmedLength(s)) return;
    while (s.at(rightMargin) == ' ' && c < rightMargin && trimmedLength(s) > c) {
      c = scanWordRight(s, c, NEXT_WORD);
      if (++steps >= JUSTIFY_STEP_LIMIT) return;
      if (c < rightMargin && !isWordDelimiter(s.at(c - 1))) {
        // Only a trailing blank may make room; text is never pushed out of the line.
        if (s[s.length()] != ' ') return;
        s.setLength(s.length() - 1);
        insertAt(s, c, uint8_t(' '));
        c++;
      }
    }
  }
}

void formatParagraph() {
  const uint8_t savedInsert = ed.insertMode;
  const bool reduced = ed.file.reloadWidth != 0;
  if (reduced) ed.file.formatWidth = ed.file.reloadWidth;
  const Margins m;
  goToParagraphStart(m);
  ed.insertMode = 1;
  const int first = ed.curLine;
  normaliseLines(first, m);
  ed.history.lineSaved = 1;
  ed.curLine = static_cast<int16_t>(first);
  fillParagraph(m);
  if (ed.curLine < ed.lineCount) ed.curLine++;
  ed.curCol = static_cast<int16_t>(m.left);
  ed.history.lineSaved = 0;
  requestFullRedraw();
  ed.insertMode = savedInsert;
  if (reduced) ed.file.formatWidth = REDUCED_LINE_WIDTH;
}

void FormatJustified() {
  ed.paragraphMode = PARAGRAPH_JUSTIFIED;
  formatParagraph();
  if (ed.curLine < ed.topLine) ed.topLine = ed.curLine;
  enterStage(TEXT_STAGE);
}

void FormatRagged() {
  ed.paragraphMode = PARAGRAPH_RAGGED;
  formatParagraph();
  if (ed.curLine < ed.topLine) ed.topLine = ed.curLine;
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
