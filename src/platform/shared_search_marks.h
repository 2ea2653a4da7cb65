// The characters code page 866 lacks that the shared search record's text stands for. The
// record holds its text in code page 866 with stand-ins (its 36 bytes are what the files of it
// and the programs that read it know), so these are kept beside it: in memory for the run, and
// between runs in a file of their own beside the record's, which a reader of the record alone
// never looks at. They count only while the record holds the text they were set for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct SharedSearchMark {
  uint8_t pos;  // 1-based, in the record's text
  char32_t ch;
  bool operator==(const SharedSearchMark&) const = default;
};

// For the text the record holds now (positions beyond it are dropped).
void setSharedSearchMarks(std::vector<SharedSearchMark> marks);
// Those set for the text the record holds; none when it holds another.
std::vector<SharedSearchMark> sharedSearchMarks();

// The machine's side, beside the record's own file (recordPath) in the state folder.
void resetSharedSearchMarks();
// After the record was read from recordPath: the characters of a file no older than it and made
// for the same text, else none.
void loadSharedSearchMarks(const std::string& recordPath);
// Whether they differ from those loaded.
bool sharedSearchMarksChanged();
// After the record was written (or left as it was): writes them beside it, or removes the file
// when there are none.
void saveSharedSearchMarks(const std::string& recordPath);

}  // namespace pc
