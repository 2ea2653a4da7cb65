#include "core/typography.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

#include "core/line_origins.h"
#include "core/state.h"

namespace {

bool validLevel(int level) { return level >= 0 && level <= MAX_FILE_DEPTH; }

// The stand-ins each level has remembered characters for; only those are paired.
std::bitset<256> standIns[MAX_FILE_DEPTH + 1];

// A place a command put a stand-in, waiting for what it stood for.
struct Put {
  int level;
  uint32_t ref;
  int pos;
};

// What this command took out and put in, per stand-in, oldest first; a taken plain character
// (0) keeps the order of those that stood beside it.
template <typename T>
struct Queue {
  std::vector<T> items;
  size_t head = 0;
  bool empty() const { return head == items.size(); }
  T pop() { return items[head++]; }
  void clear() { items.clear(), head = 0; }
};
std::array<Queue<char32_t>, 256> taken;
std::array<Queue<Put>, 256> put;
std::vector<uint8_t> touched;  // the stand-ins whose queues hold something

struct Hint {
  uint32_t ref = 0;
  int col = 0;
} hint;

std::string_view trimmed(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') n--;
  return s.substr(0, n);
}

void touch(uint8_t c) {
  if (taken[c].empty() && put[c].empty()) touched.push_back(c);
}

std::vector<RememberedChar>* marksOf(int level, uint32_t ref) {
  LineOrigin* origin = changeableOriginOf(level, ref);
  return origin ? origin->remembered.get() : nullptr;
}

char32_t markAt(const std::vector<RememberedChar>* marks, int pos) {
  if (!marks) return 0;
  for (const RememberedChar& m : *marks)
    if (m.pos == pos) return m.ch;
  return 0;
}

void setMark(int level, uint32_t ref, int pos, char32_t ch) {
  if (pos < 1 || pos > 255) return;
  LineOrigin& origin = originFor(level, ref);
  if (!origin.remembered) origin.remembered = std::make_unique<std::vector<RememberedChar>>();
  std::vector<RememberedChar>& marks = *origin.remembered;
  auto at = std::lower_bound(marks.begin(), marks.end(), pos, [](const RememberedChar& m, int p) { return m.pos < p; });
  if (at != marks.end() && at->pos == pos)
    at->ch = ch;
  else
    marks.insert(at, {static_cast<uint8_t>(pos), ch});
  origin.rememberedChanged = true;
}

// Pairs what was taken out with what was put in, stand-in by stand-in, oldest first.
void pair(uint8_t c) {
  while (!taken[c].empty() && !put[c].empty()) {
    const char32_t ch = taken[c].pop();
    const Put p = put[c].pop();
    if (ch != 0) setMark(p.level, p.ref, p.pos, ch);
  }
}

void pairAll() {
  for (uint8_t c : touched) pair(c);
}

// Positions of a line that went from `before` to `after` with the first `prefix` and the last
// `suffix` characters unchanged: those of the changed part are gone, those behind it move.
template <typename Position>
bool shiftPositions(Position& pos, int prefix, int oldEnd, int delta) {
  if (pos <= prefix) return true;
  if (pos > oldEnd) {
    pos = static_cast<Position>(pos + delta);
    return pos >= 1 && pos <= 255;
  }
  return false;
}

void realignMarks(int level, uint32_t ref, int prefix, int oldEnd, int delta) {
  LineOrigin* origin = changeableOriginOf(level, ref);
  if (!origin || !origin->remembered) return;
  std::vector<RememberedChar>& marks = *origin->remembered;
  const size_t before = marks.size();
  std::vector<RememberedChar> kept;
  kept.reserve(before);
  for (RememberedChar m : marks) {
    int pos = m.pos;
    if (shiftPositions(pos, prefix, oldEnd, delta)) kept.push_back({static_cast<uint8_t>(pos), m.ch});
  }
  if (kept.size() != before) origin->rememberedChanged = true;
  marks = std::move(kept);
  if (marks.empty()) origin->remembered.reset();
}

void realignPuts(int level, uint32_t ref, int prefix, int oldEnd, int delta) {
  for (uint8_t c : touched) {
    Queue<Put>& q = put[c];
    std::vector<Put> kept(q.items.begin() + static_cast<std::ptrdiff_t>(q.head), q.items.end());
    std::erase_if(kept, [&](Put& p) {
      return p.level == level && p.ref == ref && !shiftPositions(p.pos, prefix, oldEnd, delta);
    });
    q.items = std::move(kept);
    q.head = 0;
  }
}

void takeOut(int level, std::string_view text, int from, int to, const std::vector<RememberedChar>* marks) {
  for (int k = from; k < to; k++) {
    const auto c = static_cast<uint8_t>(text[static_cast<size_t>(k)]);
    if (!standIns[level].test(c)) continue;
    touch(c);
    taken[c].items.push_back(markAt(marks, k + 1));
  }
}

}  // namespace

void startTypographyTurn() {
  for (uint8_t c : touched) {
    taken[c].clear();
    put[c].clear();
  }
  touched.clear();
  hint = {};
}

bool holdsRemembered(int level) { return validLevel(level) && standIns[level].any(); }

void rememberStandIn(int level, uint8_t shown) {
  if (validLevel(level)) standIns[level].set(shown);
}

void clearRemembered(int level) {
  if (validLevel(level)) standIns[level].reset();
}

void hintEditColumn(uint32_t ref, int col) { hint = {ref, col}; }

void realignRemembered(int level, uint32_t ref, std::string_view before, std::string_view after, int editColumn) {
  if (!holdsRemembered(level)) return;
  before = trimmed(before);
  after = trimmed(after);
  const size_t room = std::min(before.size(), after.size());
  size_t prefix = 0;
  while (prefix < room && before[prefix] == after[prefix]) prefix++;
  if (hint.ref == ref && hint.col > 0) {
    editColumn = hint.col;
    hint = {};
  }
  if (editColumn > 0) prefix = std::min(prefix, static_cast<size_t>(editColumn - 1));
  size_t suffix = 0;
  while (suffix < room - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) suffix++;
  if (prefix == before.size() && prefix == after.size()) return;
  const int oldEnd = static_cast<int>(before.size() - suffix);
  const int delta = static_cast<int>(after.size()) - static_cast<int>(before.size());
  takeOut(level, before, static_cast<int>(prefix), oldEnd, marksOf(level, ref));
  realignMarks(level, ref, static_cast<int>(prefix), oldEnd, delta);
  realignPuts(level, ref, static_cast<int>(prefix), oldEnd, delta);
  for (size_t k = prefix; k < after.size() - suffix; k++) {
    const auto c = static_cast<uint8_t>(after[k]);
    if (!standIns[level].test(c)) continue;
    touch(c);
    put[c].items.push_back({level, ref, static_cast<int>(k + 1)});
  }
  pairAll();
}

void takeOutLine(int level, uint32_t ref, std::string_view text) {
  if (!holdsRemembered(level)) return;
  text = trimmed(text);
  takeOut(level, text, 0, static_cast<int>(text.size()), marksOf(level, ref));
  realignPuts(level, ref, 0, 255, 0);  // every place put in it goes
  pairAll();
}

void moveRemembered(int level, uint32_t from, uint32_t to) {
  for (uint8_t c : touched)
    for (Put& p : put[c].items)
      if (p.level == level && p.ref == from) p.ref = to;
}

void copyRemembered(int level, uint32_t from, uint32_t to) {
  const std::vector<RememberedChar>* marks = marksOf(level, from);
  if (!marks) return;
  LineOrigin& origin = originFor(level, to);
  origin.remembered = std::make_unique<std::vector<RememberedChar>>(*marks);
  origin.rememberedChanged = true;
}

void offerCopied(int level, uint32_t ref, std::string_view text, int from, int to) {
  if (!holdsRemembered(level)) return;
  to = std::min<int>(to, static_cast<int>(text.size()));
  takeOut(level, text, std::max(from, 1) - 1, to, marksOf(level, ref));
  pairAll();
}

char32_t rememberedAt(int level, uint32_t ref, int pos) { return markAt(marksOf(level, ref), pos); }

void rememberAt(int level, uint32_t ref, int pos, char32_t ch, uint8_t shown) {
  if (!validLevel(level)) return;
  standIns[level].set(shown);
  setMark(level, ref, pos, ch);
}

void forgetAt(int level, uint32_t ref, int pos) {
  if (!holdsRemembered(level)) return;
  realignMarks(level, ref, pos - 1, pos, 0);
}

namespace {
std::vector<RememberedChar> lastAnswer;
}  // namespace

void setAnswerRemembered(std::vector<RememberedChar> marks) { lastAnswer = std::move(marks); }

const std::vector<RememberedChar>& answerRemembered() { return lastAnswer; }
