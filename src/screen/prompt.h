// The prompt line and questions on the message line.
#pragma once
#include <cstdint>
#include <vector>

#include "core/line_origins.h"
#include "core/linestr.h"

namespace zolten {

constexpr int PROMPT_COLUMN = 28;
constexpr int8_t ANSWER_YES = 15;
constexpr int8_t ANSWER_NO = -15;

// What the prompt line asks for: its label and whether it keeps a history.
enum PromptMode : uint8_t {
  PROMPT_PLAIN = 3,        // numbers and file names; the caller shows the label first
  PROMPT_SEARCH = 1,       // the search text, with history
  PROMPT_REPLACE = 2,      // the replacement text, with history
  PROMPT_MACRO_WORD = 0xFF,  // the word a macro is bound to, taken from under the cursor
};

// Where the cursor waits while a question is asked.
enum QuestionCursor : uint8_t {
  CURSOR_OFF_SCREEN = 0,  // just past the end of row 1
  CURSOR_ON_TEXT = 15,    // on the text cursor, so that the user sees the place asked about
};

// Edits text on the message line; failFlag FAIL_NONE when accepted with Enter, FAIL_REFUSED
// after Esc, FAIL_ABORTED after Ctrl-C.
void promptLine(LineStr& text, PromptMode mode);
int8_t ask(const LineStr& question, QuestionCursor cursor);

// The current entry of the prompt history, the answer given last; an empty entry is first filled
// from the search text of the shared search record, as the search prompt offers it.
LineStr lastPromptAnswer();
// The characters 866 lacks that its stand-ins stand for (core/text_marks.h).
const std::vector<RememberedChar>& lastPromptAnswerMarks();

}  // namespace zolten
