// The characters code page 866 lacks that the editor's short texts beside the lines stand for:
// the search text, the replacement pair, the prompt's answers kept for recall, the macro texts,
// the keystroke recording and the line a completion is typed from. The texts themselves hold the stand-ins (the state copies them
// byte for byte, and their files keep them so); each set of characters is kept with a copy of
// the text it was made for and given only for that text, so that a text put back another way (a
// nested level's state coming back, a file read over it) never takes another text's characters.
// Kept per nesting level, as the state that holds the texts is: a nested level starts with the
// enclosing level's, and what it keeps goes with it.
#pragma once
#include <string_view>
#include <vector>

#include "core/line_origins.h"
#include "core/state.h"

namespace zolten {

// Which text: one of these, a history entry's index added to MARKED_HISTORY, a macro's key to
// MARKED_MACRO.
enum MarkedText : int {
  MARKED_SEARCH = 0,
  MARKED_REPLACE_FROM = 1,
  MARKED_REPLACE_TO = 2,
  MARKED_KEY_BUFFER = 3,  // the text is the recorded image, the positions its slots (1..16)
  MARKED_COMPLETION = 4,  // the line a completion types one character at a time
  MARKED_HISTORY = 5,
  MARKED_MACRO = MARKED_HISTORY + PROMPT_HISTORY_SIZE,
};

// Keeps the characters of the text (positions 1-based, ascending); none forgets them.
void keepTextMarks(int which, std::string_view text, std::vector<RememberedChar> marks);
// The characters kept for the text; none when the text is not the one they were kept for.
const std::vector<RememberedChar>& textMarks(int which, std::string_view text);
// The nesting: level depth begins with a copy of the level below, and ends with nothing kept.
void beginLevelTextMarks(int depth);
void endLevelTextMarks(int depth);

// The characters of the shared search record's text (platform/shared_search_marks.h), which
// outlives the levels and the run: those set for the text it holds now, none for another.
std::vector<RememberedChar> sharedRecordMarks();
// For the text just written into the record.
void keepSharedRecordMarks(const std::vector<RememberedChar>& marks);

}  // namespace zolten
