#include "edit/typing.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/key_input.h"
#include "core/keystate.h"
#include "core/linestore.h"
#include "core/linetext.h"
#include "core/message.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "core/typography.h"
#include "platform/cp866.h"
#include "platform/heap.h"
#include "platform/speaker.h"
#include "text/codepage.h"
#include "screen/drawline.h"
#include "screen/held_drawing.h"
#include "text/mappings.h"
#include "text/marking.h"
#include "text/words.h"

namespace zolten {

namespace {

constexpr unsigned PIT_HZ = 1193182;

struct Margins {
  int left = ed.file.tabStops[1];
  int indent = ed.file.tabStops[2];
  int right = ed.file.formatWidth;
  int width = ed.lineWidth;
};

uint8_t columnByte(int col) { return static_cast<uint8_t>(std::clamp(col, 1, 255)); }

// A line that cannot take the next line's words: missing, blank, or starting a paragraph.
bool beginsParagraph(int n, const Margins& m) {
  if (n > ed.lineCount) return true;
  LineStr line = getLine(n);
  return trimmedLength(line) == 0 || firstNonBlank(line) == m.indent;
}

// A rectangular block on the current line stays over the same characters as they move right.
void followBlock(const Margins& m) {
  if (ed.insertMode != 1 || ed.blocks.rectFirstLine != ed.curLine || ed.blocks.rectLastLine != ed.curLine ||
      ed.blocks.rectFirstCol < ed.curCol)
    return;
  ed.blocks.rectFirstCol++;
  ed.blocks.rectLastCol++;
  requestFullRedraw();
  if (ed.blocks.rectLastCol > m.right) unmarkBlock();
}

void advanceCursor(const Margins& m) {
  if (!(ed.curCol > m.right && ed.curLine > ed.view.headerLineCount)) ed.curCol++;
}

// A blank typed beyond the right margin behind the text: the cursor goes to the left margin of
// the next line, which is inserted unless it continues the paragraph.
bool startNextLine(const LineStr& s, const Margins& m) {
  ed.curLine++;
  ed.curCol = static_cast<int16_t>(m.left);
  ed.history.lineSaved = 0;
  requestFullRedraw();
  bool continues =
      !beginsParagraph(ed.curLine, m) && scanWordRight(getLine(ed.curLine), m.left, NEXT_WORD) <= m.right;
  if (!continues) {
    insertLine(m.width, ed.curLine);
    if (ed.failFlag != FAIL_NONE) return false;
  }
  int col = ed.curCol;
  listIndent(col, s, getLine(ed.curLine));
  ed.curCol = static_cast<int16_t>(col);
  return true;
}

// Inserts a blank line at t for the wrapped word; false when the line table or memory is full.
bool insertWrapLine(int16_t& t, const Margins& m) {
  insertLine(m.width, t);
  return ed.failFlag == FAIL_NONE;
}

// The word from k + 1 to n no longer fits: it goes to the start of the next line.
// False when no line could be inserted for it: typing then ends at once.
bool wrapLastWord(LineStr& s, int k, int n, const Margins& m) {
  const int w = n - k;
  int16_t t = static_cast<int16_t>(ed.curLine + 1);
  if (beginsParagraph(t, m) && !insertWrapLine(t, m)) return false;
  while (m.left + w > m.right - trimmedLength(linePtr(t)))
    if (!insertWrapLine(t, m)) return false;

  saveLineToHistory(t);
  LineStr target = getLine(t);
  int p = 1;
  listIndent(p, s, target);
  while (target.at(p) == ' ' && p < m.left) p++;

  std::string word(slice(s, k + 1, n));
  word += ' ';
  // Each line is stored right after its own edit, so that each store knows where its line was
  // changed. The typed character's column (noted when it went into s, which is not stored yet) is
  // this line's, not the wrapped word's line's.
  const int typedAt = std::exchange(leftmostEditSinceStore, 0);
  insertAt(target, p, word);
  storeLine(target, t);
  deleteAt(s, k + 1, n - k);
  if (holdsRemembered(ed.depth)) {
    hintUntouchedTail(lineRef(ed.curLine), std::max(0, trimmedLength(s) - k));
    if (typedAt > 0) {
      hintEditColumn(lineRef(ed.curLine), typedAt);
      // Between the typed character and the cut, the line's characters moved on by the one
      // inserted (in insert mode) or stayed (over the one typed over).
      const int shift = ed.insertMode == 1 ? 1 : 0;
      hintMovedRun(lineRef(ed.curLine), typedAt + 1 - shift, k - shift, shift);
    }
  }
  storeLine(s, ed.curLine);

  ed.wrapShift = static_cast<uint8_t>(std::min(255, ed.wrapShift + w + 1));
  requestFullRedraw();
  if (ed.curCol >= k + 1) {
    ed.curCol = static_cast<int16_t>(ed.curCol - (k + 1) + p);
    ed.curLine = t;
  } else {
    // The cursor's turn on this line goes on: the newest history slot must again be this line's
    // copy (saving line t put that one on top), or RestoreLine would put line t's text here.
    swapNewestHistoryCopies();
  }
  // The copy taken before this key is replaced by the line the cursor is now on, so that undoing
  // right after a wrap never puts one line's text into another.
  ed.history.undoSlot ^= 1;
  ed.history.keyUndo[ed.history.undoSlot].line = getLine(ed.curLine);
  ed.history.keyUndo[ed.history.undoSlot].col = columnByte(ed.curCol + 1);
  advanceCursor(m);
  return true;
}

// The line passes the right margin but may not wrap: it grows to hold n characters, the cursor's
// included, so that a blank typed behind the text stays; with no room on the heap the character
// is dropped.
void typeWithoutWrap(const LineStr& s, int n) {
  if (lineLength(ed.curLine) < n) {
    if (!(pc::heap::largestFreeBlock() > static_cast<uint32_t>(n))) return;
    widenLine(ed.curLine, n);
  }
  ed.curCol++;
  storeLine(s, ed.curLine);
  redrawCurrentLine();
}

// Steps up to the cursor's advance; false when typing ended at once (no line could be inserted).
bool typeCharAt(uint8_t c, const Margins& m) {
  if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
  // The copy takes the overwritten character out, so that a refused character leaves the line
  // as it was.
  LineStr s = getLine(ed.curLine);
  if (ed.insertMode == 0) {
    deleteAt(s, ed.curCol, 1);
    // A stand-in typed over is the character typed, whatever it stood for.
    if (holdsRemembered(ed.depth)) forgetAt(ed.depth, lineRef(ed.curLine), ed.curCol);
  }
  const int endBefore = trimmedLength(s);

  // The rule looks at the line's text, not at its capacity: the first lines of a text are loaded
  // wider than the standard width, and there the blank would otherwise go to the start of the
  // next line while the cursor stays, gluing the next letters to the word before it.
  if (ed.curCol > m.right && c == ' ' && lengthLimitOn() && endBefore <= m.width && endBefore < ed.curCol) {
    return startNextLine(s, m);
  }
  // Nothing can be stored beyond the line's last possible position.
  if (ed.curCol > 255) return true;
  // Text standing at the last position would be pushed out of the line: refused.
  if (s.length() == 255 && s[255] != ' ' && ed.curCol <= 255) {
    refusalTone();
    return true;
  }
  insertAt(s, ed.curCol, c);
  const int n = std::max<int>(trimmedLength(s), ed.curCol);
  if (n <= m.right) {
    // The line was read above and changed only at the cursor: it need not be compared again
    // for every character typed.
    if (holdsRemembered(ed.depth)) {
      if (ed.insertMode == 0)
        hintUnchangedBefore(lineRef(ed.curLine), ed.curCol);
      else
        hintInsertedAt(lineRef(ed.curLine), ed.curCol);
    }
    storeLine(s, ed.curLine);
    redrawCurrentLine();
    advanceCursor(m);
    return true;
  }
  if (!lengthLimitOn() || endBefore > m.width || ed.curLine <= ed.view.headerLineCount) {
    typeWithoutWrap(s, n);
    return true;
  }
  const int k = lastBlankAtOrBefore(s, n);
  if (k < m.left || (c == ' ' && k == m.left)) {
    refusalTone();
    return true;
  }
  if (m.left + (n - k) > m.right) {
    // The word would not fit on a line of its own: it stays beyond the margin. The cursor
    // moves on past the margin too, so that the following letters come after this one
    // (holding it still would type the rest of the word in reverse order).
    storeLine(s, ed.curLine);
    redrawCurrentLine();
    ed.curCol++;
    return true;
  }
  return wrapLastWord(s, k, n, m);
}

}  // namespace

bool lengthLimitOn() { return (ed.view.messageFillCell & 0x8000) == 0; }

void redrawCurrentLine() {
  if (ed.view.drawnTopLine != ed.topLine || textDrawingHeld()) return;
  mouseHide();
  drawLine(ed.view.hScroll, ed.curLine, static_cast<uint8_t>(ed.view.cursorRow));
  mouseShow();
}

void refusalTone() {
  pc::speaker::on(PIT_HZ / BEEP_DIVISOR);
  waitKeyOrTimeout(BEEP_MS);
  pc::speaker::off();
}

void typeChar(uint8_t c) {
  const Margins m;
  if (typeCharAt(c, m)) followBlock(m);
}

void typeRemembered(uint8_t shown, char32_t real) {
  const int16_t line = ed.curLine, col = ed.curCol;
  const LineStr before = getLine(line);
  typeChar(shown);
  // The character stands just left of the cursor, on the line the cursor went to (a wrap takes
  // it there with its word); where the cursor stays (beyond the margin), under it.
  auto holds = [shown](int n, int p) { return n >= 1 && n <= ed.lineCount && p >= 1 && lineChar(n, p) == shown; };
  if (ed.curLine != line || ed.curCol != col) {
    if (holds(ed.curLine, ed.curCol - 1)) rememberAt(ed.depth, lineRef(ed.curLine), ed.curCol - 1, real, shown);
    return;
  }
  if (!(getLine(line) == before) && holds(line, col)) rememberAt(ed.depth, lineRef(line), col, real, shown);
}

int standInTyped(char32_t ch) {
  if (pc::cp866::fromUnicode(ch) >= 0 || !codePageHas(codePageOf(ed), ch)) return -1;
  return standInFor(ch);
}

void typeString(std::string_view text, bool capsRule, const std::vector<RememberedChar>& marks) {
  std::string s(text);
  if (capsRule && capsLockOn())
    for (char& ch : s) ch = static_cast<char>(upperCase866(static_cast<uint8_t>(ch)));
  requestFullRedraw();
  size_t next = 0;
  for (size_t p = 1; p <= s.size(); p++) {
    const auto ch = static_cast<uint8_t>(s[p - 1]);
    while (next < marks.size() && marks[next].pos < p) next++;
    if (next < marks.size() && marks[next].pos == p && codePageHas(codePageOf(ed), marks[next].ch))
      typeRemembered(ch, marks[next].ch);
    else
      typeChar(ch);
  }
}

void listIndent(int& p, const LineStr& s, const LineStr& target) {
  auto targetBlank = [&](int m) {
    for (int i = 1; i <= m; i++)
      if (target.at(i) != ' ') return false;
    return true;
  };
  auto startsWith = [&](int at, std::string_view text) {
    return slice(s, at, at + int(text.size()) - 1) == text;
  };
  auto isDigit = [](uint8_t ch) { return ch >= '0' && ch <= '9'; };
  for (char d = '0'; d <= '9'; d++) {
    for (std::string_view suffix : {" ", ") ", ". "}) {
      int m = 0;
      if (s.at(1) == static_cast<uint8_t>(d) && startsWith(2, suffix))
        m = 1 + int(suffix.size());
      else if (isDigit(s.at(1)) && s.at(2) == static_cast<uint8_t>(d) && startsWith(3, suffix))
        m = 2 + int(suffix.size());
      if (m > 0 && targetBlank(m)) {
        p += m;
        return;
      }
    }
  }
  if (startsWith(1, "* ")) p += 2;
}

}  // namespace zolten
