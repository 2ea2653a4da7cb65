// Finding a text in the edited text, forward or backward, with or without regard to letter case,
// and the search commands. The last search text outlives nested texts and runs of the editor in
// the shared search record of low memory.
#pragma once
#include <cstdint>
#include <vector>

#include "core/line_origins.h"
#include "core/linestr.h"

namespace zolten {

// The case rule of a search: ask when the text has letters, ignore case, or exact case. As a
// signed byte, above 0 means ignore case.
constexpr uint8_t CASE_ASK = 0;
constexpr uint8_t CASE_IGNORE = 0x0F;
constexpr uint8_t CASE_EXACT = 0xF1;
// pairMode during a run of Replace, which alone ends with the closing message.
constexpr uint8_t REPLACE_RUN = 15;
// menuItem while the searches go backward.
constexpr uint8_t SEARCH_BACKWARD = 0xF0;

enum class Direction : uint8_t { FORWARD, BACKWARD };

// Whether the text's upper-case and lower-case forms differ.
bool containsLetters(const LineStr& text);

// Looks for text from line `from` towards line `to`: forward only after column col of the first
// line, backward only before it; the leftmost occurrence in a line counts. On success curLine and
// curCol point at its first character and the line is shown at the top; on failure the cursor
// stays and failFlag is FAIL_REFUSED. With show, the progress and the not-found message are shown. A case
// rule of CASE_ASK asks the user when the text has letters and keeps the answer.
void findText(const LineStr& text, int from, int to, int col, bool show, uint8_t& caseRule,
              Direction direction);

// The characters 866 lacks that a search or replacement text of the editor's state (searchText,
// replaceFrom, replaceTo) holds, by position: those typed at its prompt. A stand-in of the text
// matches only the same stand-in standing for the same character, a plain one only a plain one.
// Kept beside the text (core/text_marks.h): a text changed since, or put back by a nested level's
// end, has none.
const std::vector<RememberedChar>& rememberedOfText(const LineStr& text);
void setRememberedOfText(const LineStr& text, std::vector<RememberedChar> marks);

// The shared search record: the case rule and up to 31 characters of the text, with the
// characters they stand for kept beside it (core/text_marks.h).
LineStr sharedSearchRecordText();
uint8_t sharedSearchRecordCase();
void writeSharedSearchRecord(uint8_t caseRule, const LineStr& text, const std::vector<RememberedChar>& marks);

void SearchNoCase();  // F7
void SearchCase();    // Shift-F7
void SearchBack();    // Alt-F7
void SearchAgain();   // Ctrl-Enter
void FindMarker();    // Alt-Q

}  // namespace zolten
