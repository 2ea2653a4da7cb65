// Abbreviations from shorts.zlt in the current directory: its lines complete the word being typed
// when "\" is pressed (completion list), and its lines with a bell character replace an
// abbreviation typed before a blank by its expansion (replacement list).
#pragma once
#include <vector>
#include <cstdint>
#include <string_view>

#include "core/line_origins.h"
#include "core/linestr.h"

namespace zolten {

// Reads shorts.zlt into both lists; when there is no such file, or it cannot be opened, the
// lists stay as they were.
void loadAbbreviations();
// For the nested texts, on leaving one opened under the abbreviation file's name.
void reloadAbbreviationFile();
// Whether a nested text opened under this name is the abbreviation file: "shorts.zlt" in any
// letter case, without a drive or directory.
bool namesAbbreviationFile(std::string_view name);

// The blank typed with the space key: replaces the abbreviation before the cursor by its
// expansion and returns true, or returns false when there is none (the blank is then typed).
bool replaceAbbreviation();

// One candidate of a completion: the line it was found in (trailing blanks removed), where the
// offered part starts (the prefix's first character) and the proposed rest; for a line of the
// text, what its stand-ins stand for, by column.
struct CompletionCandidate {
  LineStr line;
  int from = 1;
  int restStart = 1, restEnd = 0;
  std::vector<RememberedChar> marks;
};

// The occurrences of a prefix in the text that a completion offers, in the order they are
// offered: exact matches first, then matches ignoring letter case; in each pass from the current
// line up to the first, then down from the line below it to the last. The character under the
// cursor counts as a blank, so that the word being typed offers nothing.
class TextCompletions {
 public:
  explicit TextCompletions(const LineStr& prefix);
  bool next(CompletionCandidate& out);

 private:
  bool matchAt(const uint8_t* chars, int length, int p) const;
  bool candidateAt(const uint8_t* chars, int length, int p, CompletionCandidate& out) const;
  bool advanceLine();

  LineStr prefix_;
  int16_t cursorLine_, cursorCol_;
  int pass_ = 0;     // 0 exact, 1 ignoring letter case
  bool down_ = false;
  int line_ = 0;
  int pos_ = 1;      // the next column to try in line_
  bool started_ = false;
};

// Commands.
void ExpandAbbrev();  // "\": completeWord
void AppendWord();
void AppendLine();

}  // namespace zolten
