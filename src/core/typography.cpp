#include "core/typography.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/line_origins.h"
#include "core/linestr.h"
#include "core/state.h"

namespace zolten {

uint32_t levelsHoldingRemembered = 0;

namespace {

bool validLevel(int level) { return level >= 0 && level <= MAX_FILE_DEPTH; }

// The stand-ins each level has remembered characters for; only those are paired.
std::bitset<256> standIns[MAX_FILE_DEPTH + 1];
static_assert(MAX_FILE_DEPTH < 32, "a level's bit in levelsHoldingRemembered");

void holdStandIn(int level, uint8_t shown) {
  standIns[level].set(shown);
  levelsHoldingRemembered |= 1u << level;
}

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
struct Turn {
  std::array<Queue<char32_t>, 256> taken;
  std::array<Queue<Put>, 256> put;
  std::vector<uint8_t> touched;  // the stand-ins whose queues hold something
  void clear() {
    for (uint8_t c : touched) {
      taken[c].clear();
      put[c].clear();
    }
    touched.clear();
  }
};
// This command's turn, and the last one's, which an undo right after it reopens.
Turn turns[2];
int current = 0;
Turn& turn() { return turns[current]; }

struct Hint {
  enum class Kind : uint8_t {
    EDIT,              // the change began at col
    UNCHANGED_BEFORE,  // and the columns before col are known alike: they are not compared
    INSERTED,          // it is one character inserted at col, nothing else
  };
  uint32_t ref = 0;
  int col = 0;
  Kind kind = Kind::EDIT;
} hint;
// For hintUntouchedTail: col is the tail's length, -1 for none.
Hint tailHint{0, -1};
struct RunHint {
  uint32_t ref = 0;
  int from = 0, to = -1, delta = 0;
} runHint;

std::string_view trimmed(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') n--;
  return s.substr(0, n);
}

void touch(uint8_t c) {
  Turn& t = turn();
  if (t.taken[c].empty() && t.put[c].empty()) t.touched.push_back(c);
}

std::vector<RememberedChar>* marksOf(LineOrigin* origin) { return origin ? origin->remembered.get() : nullptr; }

std::vector<RememberedChar>* marksOf(int level, uint32_t ref) { return marksOf(changeableOriginOf(level, ref)); }

char32_t markAt(const std::vector<RememberedChar>* marks, int pos) {
  if (!marks) return 0;
  for (const RememberedChar& m : *marks)
    if (m.pos == pos) return m.ch;
  return 0;
}

void setMark(int level, uint32_t ref, int pos, char32_t ch) {
  if (pos < 1 || pos > 255) return;
  LineOrigin& origin = originFor(level, ref);
  if (!origin.remembered) {
    origin.remembered = std::make_unique<std::vector<RememberedChar>>();
    // A line rich in typography holds a few: room for them at once.
    origin.remembered->reserve(4);
  }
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
  Turn& t = turn();
  while (!t.taken[c].empty() && !t.put[c].empty()) {
    const char32_t ch = t.taken[c].pop();
    const Put p = t.put[c].pop();
    if (ch != 0) setMark(p.level, p.ref, p.pos, ch);
  }
}

void pairAll() {
  for (uint8_t c : turn().touched) pair(c);
}

#if defined(__SSE2__)
// Bit i is set where a[i] and b[i] (sixteen of them) are alike.
unsigned alikeSixteen(const char* a, const char* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}
#endif

// The length of what a and b begin with alike (at most room), sixteen characters a step: asked
// at every character typed into a text with remembered characters, over the whole line before
// the cursor.
size_t commonPrefix(std::string_view a, std::string_view b, size_t room) {
  size_t n = 0;
#if defined(__SSE2__)
  for (; n + 16 <= room; n += 16)
    if (const unsigned alike = alikeSixteen(a.data() + n, b.data() + n); alike != 0xFFFFu)
      return n + static_cast<size_t>(std::countr_one(alike));
#endif
  for (; n + 8 <= room; n += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + n, 8);
    std::memcpy(&y, b.data() + n, 8);
    if (x != y) break;
  }
  while (n < room && a[n] == b[n]) n++;
  return n;
}

size_t commonSuffix(std::string_view a, std::string_view b, size_t room) {
  size_t n = 0;
#if defined(__SSE2__)
  for (; n + 16 <= room; n += 16)
    if (const unsigned alike = alikeSixteen(a.data() + a.size() - n - 16, b.data() + b.size() - n - 16);
        alike != 0xFFFFu)
      return n + static_cast<size_t>(std::countl_one(static_cast<uint16_t>(alike)));
#endif
  for (; n + 8 <= room; n += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + a.size() - n - 8, 8);
    std::memcpy(&y, b.data() + b.size() - n - 8, 8);
    if (x != y) break;
  }
  while (n < room && a[a.size() - 1 - n] == b[b.size() - 1 - n]) n++;
  return n;
}

// Columns (1-based) of one line, without an allocation: a line has at most 255.
struct Columns {
  std::array<uint8_t, 255> at;
  size_t count = 0;
  bool empty() const { return count == 0; }
  void push(int col) { at[count++] = static_cast<uint8_t>(col); }
  const uint8_t* begin() const { return at.data(); }
  const uint8_t* end() const { return at.data() + count; }
  // Leaves out the columns from..to.
  void eraseWithin(int from, int to) {
    count = static_cast<size_t>(std::remove_if(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(count),
                                               [&](uint8_t c) { return c >= from && c <= to; }) -
                                at.begin());
  }
};

// Where each column of a line went when it was stored anew: the unchanged beginning stays, the
// unchanged end moves by the change in length, and in the changed part the stand-ins that the
// line before and after holds in the same order (the longest such run) are the same ones; the
// other columns of the changed part are gone (0).
struct Moves {
  int prefix = 0, oldEnd = 0, delta = 0;
  // A run of the changed part known to have moved whole (hintMovedRun): its columns before.
  int runFrom = 0, runTo = -1, runDelta = 0;
  // In the changed part: column before (pairedFrom), column after (pairedTo).
  Columns pairedFrom, pairedTo;
  int operator()(int pos) const {
    if (pos <= prefix) return pos;
    if (pos > oldEnd) return pos + delta >= 1 && pos + delta <= 255 ? pos + delta : 0;
    if (pos >= runFrom && pos <= runTo) return pos + runDelta;
    for (size_t k = 0; k < pairedFrom.count; k++)
      if (pairedFrom.at[k] == pos) return pairedTo.at[k];
    return 0;
  }
};

Moves shiftOnly(int prefix, int oldEnd) {
  Moves moves;
  moves.prefix = prefix;
  moves.oldEnd = oldEnd;
  return moves;
}

bool byColumn(const RememberedChar& a, const RememberedChar& b) { return a.pos < b.pos; }

// Both are asked at every character typed into a text with remembered characters: they change
// what they hold in place.
void realignMarks(LineOrigin* origin, const Moves& moves) {
  if (!origin || !origin->remembered) return;
  std::vector<RememberedChar>& marks = *origin->remembered;
  const size_t before = marks.size();
  std::erase_if(marks, [&](RememberedChar& m) {
    const int pos = moves(m.pos);
    m.pos = static_cast<uint8_t>(pos);
    return pos == 0;
  });
  if (marks.size() != before) origin->rememberedChanged = true;
  if (!std::is_sorted(marks.begin(), marks.end(), byColumn)) std::sort(marks.begin(), marks.end(), byColumn);
  if (marks.empty()) origin->remembered.reset();
}

// The marks from column col on move right by one (one at the last column falls out): what
// realignMarks does for one character inserted, without asking where each goes.
void shiftMarksFrom(LineOrigin* origin, int col) {
  if (!origin || !origin->remembered || origin->remembered->empty()) return;
  std::vector<RememberedChar>& marks = *origin->remembered;
  if (marks.back().pos == 255 && col <= 255) {
    marks.pop_back();
    origin->rememberedChanged = true;
    if (marks.empty()) {
      origin->remembered.reset();
      return;
    }
  }
  // They are in column order: those that move are the last ones.
  for (auto m = marks.rbegin(); m != marks.rend() && m->pos >= col; ++m) m->pos++;
}

bool holdsPuts(int level, uint32_t ref) {
  for (uint8_t c : turn().touched) {
    const Queue<Put>& q = turn().put[c];
    for (size_t i = q.head; i < q.items.size(); i++)
      if (q.items[i].level == level && q.items[i].ref == ref) return true;
  }
  return false;
}

void realignPuts(int level, uint32_t ref, const Moves& moves) {
  for (uint8_t c : turn().touched) {
    Queue<Put>& q = turn().put[c];
    q.items.erase(q.items.begin(), q.items.begin() + static_cast<std::ptrdiff_t>(q.head));
    q.head = 0;
    std::erase_if(q.items, [&](Put& p) {
      if (p.level != level || p.ref != ref) return false;
      p.pos = moves(p.pos);
      return p.pos == 0;
    });
  }
}

// The columns (1-based) of the stand-ins in text[from, to).
void standInColumns(int level, std::string_view text, size_t from, size_t to, Columns& columns) {
  for (size_t k = from; k < to; k++)
    if (standIns[level].test(static_cast<uint8_t>(text[k]))) columns.push(static_cast<int>(k + 1));
}

// Pairs the stand-ins of the changed part before and after by the longest run they have in the
// same order; returns the unpaired ones of each side through the last two arguments.
void pairChangedPart(std::string_view before, std::string_view after, const Columns& was, const Columns& now,
                     Moves& moves, Columns& gone, Columns& come) {
  const size_t a = was.count, b = now.count;
  size_t i = 0, j = 0;
  if (a > 0 && b > 0) {
    // longest[i][j]: the longest common run of was[i..] and now[j..].
    static std::vector<uint8_t> longest;
    longest.assign((a + 1) * (b + 1), 0);
    auto at = [&](size_t x, size_t y) -> uint8_t& { return longest[x * (b + 1) + y]; };
    auto same = [&](size_t x, size_t y) { return before[was.at[x] - 1u] == after[now.at[y] - 1u]; };
    for (size_t x = a; x-- > 0;)
      for (size_t y = b; y-- > 0;)
        at(x, y) = same(x, y) ? static_cast<uint8_t>(at(x + 1, y + 1) + 1) : std::max(at(x + 1, y), at(x, y + 1));
    while (i < a && j < b) {
      if (same(i, j) && at(i, j) == at(i + 1, j + 1) + 1) {
        moves.pairedFrom.push(was.at[i++]);
        moves.pairedTo.push(now.at[j++]);
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        gone.push(was.at[i++]);
      } else {
        come.push(now.at[j++]);
      }
    }
  }
  for (; i < a; i++) gone.push(was.at[i]);
  for (; j < b; j++) come.push(now.at[j]);
}

void takeOut(int level, std::string_view text, int from, int to, const std::vector<RememberedChar>* marks) {
  for (int k = from; k < to; k++) {
    const auto c = static_cast<uint8_t>(text[static_cast<size_t>(k)]);
    if (!standIns[level].test(c)) continue;
    touch(c);
    turn().taken[c].items.push_back(markAt(marks, k + 1));
  }
}

}  // namespace

void startTypographyTurn() {
  current ^= 1;
  turn().clear();
  hint = {};
  tailHint = {0, -1};
  runHint = {};
  leftmostEditSinceStore = 0;
}

void reopenLastTurn() {
  turn().clear();
  current ^= 1;
}

void rememberStandIn(int level, uint8_t shown) {
  if (validLevel(level)) holdStandIn(level, shown);
}

void clearRemembered(int level) {
  if (!validLevel(level)) return;
  standIns[level].reset();
  levelsHoldingRemembered &= ~(1u << level);
}

void hintEditColumn(uint32_t ref, int col) { hint = {ref, col, Hint::Kind::EDIT}; }

void hintUnchangedBefore(uint32_t ref, int col) { hint = {ref, col, Hint::Kind::UNCHANGED_BEFORE}; }

void hintInsertedAt(uint32_t ref, int col) { hint = {ref, col, Hint::Kind::INSERTED}; }

bool followInsertion(int level, uint32_t ref, std::string_view after, int editColumn) {
  if (hint.kind != Hint::Kind::INSERTED || hint.ref != ref || !holdsRemembered(level)) return false;
  const int col = hint.col;
  // Where a blank stands for a character (a no-break space), which of the blanks around the
  // text's end are its own is for the whole comparison to decide; so is an edit elsewhere.
  if (col < 1 || col > static_cast<int>(after.size()) || editColumn != col || standIns[level].test(' ') ||
      tailHint.ref == ref || runHint.ref != 0)
    return false;
  hint = {};
  // Everything from the column on moves right by one; the character typed is put in there.
  shiftMarksFrom(changeableOriginOf(level, ref), col);
  if (!turn().touched.empty()) {
    Moves moves = shiftOnly(col - 1, col - 1);
    moves.delta = 1;
    realignPuts(level, ref, moves);
  }
  const auto c = static_cast<uint8_t>(after[static_cast<size_t>(col - 1)]);
  if (standIns[level].test(c)) {
    touch(c);
    turn().put[c].items.push_back({level, ref, col});
    pairAll();
  }
  return true;
}

void hintUntouchedTail(uint32_t ref, int tail) { tailHint = {ref, tail}; }

void hintMovedRun(uint32_t ref, int from, int to, int delta) { runHint = {ref, from, to, delta}; }

void realignRemembered(int level, uint32_t ref, std::string_view before, std::string_view after, int editColumn) {
  if (!holdsRemembered(level)) return;
  before = trimmed(before);
  after = trimmed(after);
  // A moved run is told for the store that follows at once, whatever it finds.
  const RunHint run = std::exchange(runHint, RunHint{});
  const size_t room = std::min(before.size(), after.size());
  bool known = false;
  if (hint.ref == ref && hint.col > 0) {
    known = hint.kind != Hint::Kind::EDIT && (editColumn == 0 || editColumn >= hint.col);
    editColumn = editColumn > 0 ? std::min(editColumn, hint.col) : hint.col;
    hint = {};
  }
  // The columns before the edit are compared unless the command knows them alike: a string
  // edit's column says where it began, not that nothing else changed before it.
  const size_t prefixRoom = editColumn > 0 ? std::min(room, static_cast<size_t>(editColumn - 1)) : room;
  const size_t prefix = known ? prefixRoom : commonPrefix(before, after, prefixRoom);
  size_t suffixRoom = room - prefix;
  if (tailHint.ref == ref && tailHint.col >= 0) {
    suffixRoom = std::min(suffixRoom, static_cast<size_t>(tailHint.col));
    tailHint = {0, -1};
  }
  const size_t suffix = commonSuffix(before, after, suffixRoom);
  if (prefix == before.size() && prefix == after.size()) return;
  Moves moves = shiftOnly(static_cast<int>(prefix), static_cast<int>(before.size() - suffix));
  moves.delta = static_cast<int>(after.size()) - static_cast<int>(before.size());
  Columns was, now;
  standInColumns(level, before, prefix, before.size() - suffix, was);
  standInColumns(level, after, prefix, after.size() - suffix, now);
  // Nothing remembered can stand where no stand-in does: a change at the line's end without
  // stand-ins (typing a letter there, the way a paste types) moves nothing.
  if (was.empty() && now.empty() && suffix == 0) return;
  LineOrigin* origin = changeableOriginOf(level, ref);
  const std::vector<RememberedChar>* marks = marksOf(origin);
  if (was.empty() && now.empty() && !marks && !holdsPuts(level, ref)) return;
  if (run.ref == ref) {
    // Within the changed part, and only as far as the characters are still the same.
    const int from = std::max(run.from, moves.prefix + 1);
    int to = std::min({run.to, moves.oldEnd, static_cast<int>(after.size()) - run.delta});
    for (int c = from; c <= to; c++)
      if (c + run.delta < 1 || before[static_cast<size_t>(c - 1)] != after[static_cast<size_t>(c + run.delta - 1)]) to = c - 1;
    if (from <= to) {
      moves.runFrom = from, moves.runTo = to, moves.runDelta = run.delta;
      was.eraseWithin(from, to);
      now.eraseWithin(from + run.delta, to + run.delta);
    }
  }
  Columns gone, come;
  pairChangedPart(before, after, was, now, moves, gone, come);
  for (int pos : gone) {
    const auto c = static_cast<uint8_t>(before[static_cast<size_t>(pos - 1)]);
    touch(c);
    turn().taken[c].items.push_back(markAt(marks, pos));
  }
  realignMarks(origin, moves);
  realignPuts(level, ref, moves);
  for (int pos : come) {
    const auto c = static_cast<uint8_t>(after[static_cast<size_t>(pos - 1)]);
    touch(c);
    turn().put[c].items.push_back({level, ref, pos});
  }
  // Only what was just taken out or put in can pair: the rest was paired when it came.
  if (!gone.empty() || !come.empty()) pairAll();
}

void takeOutLine(int level, uint32_t ref, std::string_view text) {
  if (!holdsRemembered(level)) return;
  text = trimmed(text);
  takeOut(level, text, 0, static_cast<int>(text.size()), marksOf(level, ref));
  realignPuts(level, ref, shiftOnly(0, 255));  // every place put in it goes
  pairAll();
}

void moveRemembered(int level, uint32_t from, uint32_t to) {
  for (uint8_t c : turn().touched)
    for (Put& p : turn().put[c].items)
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
  holdStandIn(level, shown);
  setMark(level, ref, pos, ch);
}

void forgetAt(int level, uint32_t ref, int pos) {
  if (!holdsRemembered(level)) return;
  realignMarks(changeableOriginOf(level, ref), shiftOnly(pos - 1, pos));
}

namespace {

// A line history copy's text (trailing blanks removed) and its remembered characters.
struct HistoryCopy {
  std::string text;
  std::vector<RememberedChar> marks;
};
std::array<HistoryCopy, HISTORY_DEPTH + 1> historyCopies[MAX_FILE_DEPTH + 1];

bool validSlot(int level, int slot) { return validLevel(level) && slot >= 1 && slot <= HISTORY_DEPTH; }

bool sameMarks(const std::vector<RememberedChar>& a, const std::vector<RememberedChar>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const RememberedChar& x, const RememberedChar& y) { return x.pos == y.pos && x.ch == y.ch; });
}

}  // namespace

void keepHistoryCopy(int level, int slot, uint32_t ref, std::string_view text) {
  if (!validSlot(level, slot)) return;
  HistoryCopy& copy = historyCopies[level][static_cast<size_t>(slot)];
  // The text is kept even where nothing is remembered yet: a character typed later must not
  // survive the line's coming back as it was.
  copy.text.assign(trimmed(text));
  copy.marks.clear();
  if (!holdsRemembered(level)) return;
  if (const std::vector<RememberedChar>* marks = marksOf(level, ref)) copy.marks = *marks;
}

void shiftHistoryCopies(int level) {
  if (!validLevel(level)) return;
  auto& copies = historyCopies[level];
  for (int k = 1; k < HISTORY_DEPTH; k++) std::swap(copies[static_cast<size_t>(k)], copies[static_cast<size_t>(k + 1)]);
}

void swapHistoryCopies(int level, int a, int b) {
  if (!validSlot(level, a) || !validSlot(level, b)) return;
  std::swap(historyCopies[level][static_cast<size_t>(a)], historyCopies[level][static_cast<size_t>(b)]);
}

void restoreHistoryCopy(int level, int slot, uint32_t ref, std::string_view text) {
  if (!validSlot(level, slot) || !holdsRemembered(level)) return;
  const HistoryCopy& copy = historyCopies[level][static_cast<size_t>(slot)];
  if (copy.text != trimmed(text)) return;
  LineOrigin* origin = changeableOriginOf(level, ref);
  const std::vector<RememberedChar>* now = origin ? origin->remembered.get() : nullptr;
  if (copy.marks.empty()) {
    if (now) {
      origin->remembered.reset();
      origin->rememberedChanged = true;
    }
    return;
  }
  if (now && sameMarks(*now, copy.marks)) return;
  LineOrigin& kept = originFor(level, ref);
  kept.remembered = std::make_unique<std::vector<RememberedChar>>(copy.marks);
  kept.rememberedChanged = true;
}

namespace {
std::vector<RememberedChar> lastAnswer;
}  // namespace

void setAnswerRemembered(std::vector<RememberedChar> marks) { lastAnswer = std::move(marks); }

const std::vector<RememberedChar>& answerRemembered() { return lastAnswer; }

}  // namespace zolten
