// Word boundaries: delimiters, the next and the previous word, the word at the cursor.
#include "text/words.h"

#include <algorithm>
#include <string_view>

#include "core/linestore.h"
#include "core/state.h"
#include "text/mappings.h"

namespace zolten {

namespace {

bool isBlank(uint8_t ch) { return ch == ' '; }
bool isControl(uint8_t ch) { return ch < ' '; }
bool isWordChar(uint8_t ch) { return ch > ' ' && !isWordDelimiter(ch); }
// A character counts as a letter when either case mapping of code page 866 changes it, so digits
// and signs, which have no case, do not.
bool isLetter(uint8_t ch) { return upperCase866(ch) != ch || lowerCase866(ch) != ch; }

}  // namespace

// The delimiters are read from the current text's state on every call, so the word functions below
// depend on ed even when given a line of their own.
bool isWordDelimiter(uint8_t ch) {
  const std::string_view delimiters = ed.file.wordDelimiters.view();
  return delimiters.find(static_cast<char>(ch)) != std::string_view::npos;
}

// With comma and blank as the non-word characters of "ab, cd", starting at 1: WORD_END stops at 3,
// on the comma, while NEXT_WORD goes on to 5, the "c".
int scanWordRight(const LineStr& s, int p, WordScanMode mode) {
  const int last = trimmedLength(s);
  auto skip = [&](auto isPart) {
    while (p >= 1 && p <= last && isPart(s[p])) p++;
  };
  if (mode == WORD_AFTER_BLANKS) skip(isBlank);
  skip(isControl);
  skip(isWordChar);
  if (mode == NEXT_WORD) {
    skip(isWordDelimiter);
    skip(isBlank);
  }
  return p;
}

int previousWordStart(const LineStr& s, int p) {
  // Reading beyond the line's length gives blanks, as if the line were padded to full width.
  auto ch = [&](int q) { return s.at(q); };
  while (p > 0 && isWordChar(ch(p))) p--;
  while (p > 0 && isControl(ch(p))) p--;
  // The character before the cursor's word is stepped over whatever it is. From just past a word
  // this lands on its last character, so the loops below find that word's own start, as
  // wordAtCursor needs.
  if (p > 0) {
    p--;
    while (p > 0 && isBlank(ch(p))) p--;
  }
  if (p > 0 && isWordDelimiter(ch(p))) {
    while (p > 0 && isWordDelimiter(ch(p))) p--;
    ed.search.wordCrossed = 1;
  }
  while (p > 0 && isWordChar(ch(p))) {
    p--;
    ed.search.wordCrossed = 1;
  }
  while (p > 0 && isControl(ch(p))) {
    p--;
    ed.search.wordCrossed = 1;
  }
  return p + 1;
}

int wordInitial(const LineStr& s, int p) {
  const int start = previousWordStart(s, p);
  return isLetter(s.at(start)) ? start : start + 1;
}

WordAtCursor wordAtCursor(bool upToCursor) {
  const LineStr line = getLine(ed.curLine);
  WordAtCursor result;
  int p = std::min<int>(ed.curCol, line.length());
  if (isBlank(line.at(p)) && (p <= 1 || isBlank(line.at(p - 1)))) return result;
  // On a delimiter that follows a blank there is no word to the left, so the one on the right is
  // taken: with the cursor on "(" in " (abc" the word is "abc".
  if (p > 1 && isWordDelimiter(line[p]) && isBlank(line[p - 1])) p++;
  int end = scanWordRight(line, p, WORD_END);
  const int start = previousWordStart(line, end);
  if (upToCursor) end = ed.curCol;
  for (int q = start; q < end; q++) result.word.append(line.at(q));
  // In "ab cd" with the cursor on "d", column 5, start is 4 and the offset 2; upToCursor then
  // leaves just "c".
  result.offset = ed.curCol - start + 1;
  return result;
}

}  // namespace zolten
