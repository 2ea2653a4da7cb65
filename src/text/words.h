// Word boundaries as the whole editor measures them. A word character has a code above 20h and
// is not one of the text's wordDelimiters; blanks, control characters and delimiters end words.
#pragma once
#include <cstdint>

#include "core/linestr.h"

namespace zolten {

enum WordScanMode : uint8_t {
  NEXT_WORD = 0,          // past the word, its delimiters and blanks: the start of the next word
  WORD_AFTER_BLANKS = 1,  // past blanks, then past the word
  WORD_END = 2,           // just past the word
};

bool isWordDelimiter(uint8_t ch);
// Moves right from column p within s's text (its trimmed length L); the result is never past
// L + 1, and a p already beyond the text is returned as it is.
int scanWordRight(const LineStr& s, int p, WordScanMode mode);
// The first column of the word before the one at p (the delimiters just after a word count as
// its end). Sets ed.search.wordCrossed to 1 when anything before the cursor's own word was passed;
// callers that need the flag clear it first.
int previousWordStart(const LineStr& s, int p);
// previousWordStart, one column further when the character there is not a letter.
int wordInitial(const LineStr& s, int p);

struct WordAtCursor {
  LineStr word;    // empty when the cursor stands in blanks
  int offset = 0;  // the cursor's column within the word, 1 on its first character
};
// The word of the current line at or just before the cursor. With upToCursor it ends just
// before the cursor.
WordAtCursor wordAtCursor(bool upToCursor);

}  // namespace zolten
