/*
 * Keeps the origins of lines in one map per nesting level, keyed by line number; a line without an
 * entry has no known origin. The last lookup is remembered beside the maps as a pointer into them,
 * so whatever erases or replaces an entry must drop or renew it first.
 */
#include "core/line_origins.h"

#include <unordered_map>
#include <utility>

#include "core/state.h"

namespace zolten {

OriginLookup lastOriginLookup;

namespace {

std::unordered_map<uint32_t, LineOrigin> origins[MAX_FILE_DEPTH + 1];

bool validLevel(int level) { return level >= 0 && level <= MAX_FILE_DEPTH; }

OriginLookup& last = lastOriginLookup;

// Forgotten whole: no level a caller passes, valid or not, matches it then.
void forgetLookup(int level, uint32_t line) {
  if (last.level == level && last.line == line) last = {};
}

}  // namespace

uint64_t lineTextHash(const char* text, size_t length) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  // The cast keeps bytes above 7Fh from being sign-extended where char is signed, which would
  // change the hash.
  for (size_t i = 0; i < length; i++) {
    hash ^= static_cast<uint8_t>(text[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

void clearOrigins(int level) {
  if (!validLevel(level)) return;
  origins[level].clear();
  if (last.level == level) last = {};
}

void setOrigin(int level, uint32_t line, LineOrigin origin) {
  if (!validLevel(level)) return;
  forgetLookup(level, line);
  origins[level][line] = std::move(origin);
}

LineOrigin* lookUpOrigin(int level, uint32_t line) {
  if (!validLevel(level)) return nullptr;
  auto it = origins[level].find(line);
  // A miss is remembered too, as a null pointer, so adding an entry for that line must also drop
  // or renew the lookup. Rehashing does not move map elements, so a remembered pointer lasts until
  // its entry is erased.
  last = {level, line, it == origins[level].end() ? nullptr : &it->second};
  return last.origin;
}

LineOrigin& originFor(int level, uint32_t line) {
  static LineOrigin none;
  // A bad level gets a shared scratch origin, reset on each such call, so writes to it reach no
  // map.
  if (!validLevel(level)) return none = LineOrigin{};
  if (LineOrigin* known = changeableOriginOf(level, line)) return *known;
  auto [it, made] = origins[level].try_emplace(line);
  if (made) it->second.read = false;
  last = {level, line, &it->second};
  return it->second;
}

void moveOrigin(int level, uint32_t from, uint32_t to) {
  if (!validLevel(level) || from == to) return;
  auto it = origins[level].find(from);
  if (it == origins[level].end()) return;
  // Both lines are forgotten: the entry of one goes away, and the other may be remembered as a
  // miss.
  forgetLookup(level, from);
  forgetLookup(level, to);
  // Moved out before the erase destroys the entry; an origin already at the target line is
  // overwritten.
  LineOrigin origin = std::move(it->second);
  origins[level].erase(it);
  origins[level][to] = std::move(origin);
}

void forgetOrigin(int level, uint32_t line) {
  if (!validLevel(level)) return;
  forgetLookup(level, line);
  origins[level].erase(line);
}

std::optional<LineOrigin> takeOrigin(int level, uint32_t line) {
  if (!validLevel(level)) return std::nullopt;
  auto it = origins[level].find(line);
  if (it == origins[level].end()) return std::nullopt;
  forgetLookup(level, line);
  std::optional<LineOrigin> origin(std::move(it->second));
  origins[level].erase(it);
  return origin;
}

// Every field is copied: one added to LineOrigin must be added here too.
static_assert(sizeof(LineOrigin) == 32, "cloneOrigin copies every field of LineOrigin");

LineOrigin cloneOrigin(const LineOrigin& o) {
  LineOrigin c;
  c.textHash = o.textHash;
  // The text and the remembered characters are owned through pointers, so the clone gets its own
  // copies; a null pointer stays null.
  if (o.raw) c.raw = std::make_unique<std::string>(*o.raw);
  if (o.remembered) c.remembered = std::make_unique<std::vector<RememberedChar>>(*o.remembered);
  c.trailingBlanks = o.trailingBlanks;
  c.end = o.end;
  c.read = o.read;
  c.rememberedChanged = o.rememberedChanged;
  return c;
}

}  // namespace zolten
