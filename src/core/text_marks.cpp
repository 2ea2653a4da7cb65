/*
 * Stores marks in one map per nesting level, picked by ed.depth and keyed by which. A lookup
 * compares the whole stored text first. The shared record's marks bypass these maps and go through
 * pc.
 */
#include "core/text_marks.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/shared_search_marks.h"

namespace zolten {

namespace {

struct Kept {
  std::string text;
  std::vector<RememberedChar> marks;
};

// Only texts with characters are in the maps: most runs keep none.
std::unordered_map<int, Kept> kept[MAX_FILE_DEPTH + 1];

// Both ends count: with MAX_FILE_DEPTH 16, kept has 17 slots, 0 to 16.
bool validLevel(int level) { return level >= 0 && level <= MAX_FILE_DEPTH; }

}  // namespace

void keepTextMarks(int which, std::string_view text, std::vector<RememberedChar> marks) {
  if (!validLevel(ed.depth)) return;
  if (marks.empty()) {
    kept[ed.depth].erase(which);
    return;
  }
  kept[ed.depth][which] = Kept{std::string(text), std::move(marks)};
}

// The reference points into the map: erasing that entry or clearing its level leaves it dangling.
const std::vector<RememberedChar>& textMarks(int which, std::string_view text) {
  static const std::vector<RememberedChar> none;
  if (!validLevel(ed.depth)) return none;
  const auto it = kept[ed.depth].find(which);
  if (it == kept[ed.depth].end() || it->second.text != text) return none;
  return it->second.marks;
}

void beginLevelTextMarks(int depth) {
  // Level 0 has none below it; depth - 1 would index before the array.
  if (validLevel(depth) && depth > 0) kept[depth] = kept[depth - 1];
}

void endLevelTextMarks(int depth) {
  if (validLevel(depth)) kept[depth].clear();
}

std::vector<RememberedChar> sharedRecordMarks() {
  std::vector<RememberedChar> marks;
  for (const pc::SharedSearchMark& m : pc::sharedSearchMarks()) marks.push_back({m.pos, m.ch});
  return marks;
}

// An empty list is passed on too, not skipped.
void keepSharedRecordMarks(const std::vector<RememberedChar>& marks) {
  std::vector<pc::SharedSearchMark> shared;
  for (const RememberedChar& m : marks) shared.push_back({m.pos, m.ch});
  pc::setSharedSearchMarks(std::move(shared));
}

}  // namespace zolten
