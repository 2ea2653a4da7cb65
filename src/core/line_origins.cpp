#include "core/line_origins.h"

#include <unordered_map>
#include <utility>

#include "core/state.h"

namespace zolten {

namespace {

std::unordered_map<uint32_t, LineOrigin> origins[MAX_FILE_DEPTH + 1];

bool validLevel(int level) { return level >= 0 && level <= MAX_FILE_DEPTH; }

// The line looked for last, found or not: the line store asks for the line being typed on
// several times a character. An origin stays where it is while others come and go, so only a
// change of that line's own entry makes the answer stale.
struct LastLookup {
  int level = -1;
  uint32_t line = 0;
  LineOrigin* origin = nullptr;
} last;

void forgetLookup(int level, uint32_t line) {
  if (last.level == level && last.line == line) last.level = -1;
}

LineOrigin* lookUp(int level, uint32_t line) {
  if (last.level == level && last.line == line) return last.origin;
  auto it = origins[level].find(line);
  last = {level, line, it == origins[level].end() ? nullptr : &it->second};
  return last.origin;
}

}  // namespace

uint64_t lineTextHash(const char* text, size_t length) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (size_t i = 0; i < length; i++) {
    hash ^= static_cast<uint8_t>(text[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

void clearOrigins(int level) {
  if (!validLevel(level)) return;
  origins[level].clear();
  if (last.level == level) last.level = -1;
}

void setOrigin(int level, uint32_t line, LineOrigin origin) {
  if (!validLevel(level)) return;
  forgetLookup(level, line);
  origins[level][line] = std::move(origin);
}

const LineOrigin* originOf(int level, uint32_t line) { return validLevel(level) ? lookUp(level, line) : nullptr; }

LineOrigin* changeableOriginOf(int level, uint32_t line) { return validLevel(level) ? lookUp(level, line) : nullptr; }

LineOrigin& originFor(int level, uint32_t line) {
  static LineOrigin none;
  if (!validLevel(level)) return none = LineOrigin{};
  if (LineOrigin* known = lookUp(level, line)) return *known;
  auto [it, made] = origins[level].try_emplace(line);
  if (made) it->second.read = false;
  last = {level, line, &it->second};
  return it->second;
}

void moveOrigin(int level, uint32_t from, uint32_t to) {
  if (!validLevel(level) || from == to) return;
  auto it = origins[level].find(from);
  if (it == origins[level].end()) return;
  forgetLookup(level, from);
  forgetLookup(level, to);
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
  if (o.raw) c.raw = std::make_unique<std::string>(*o.raw);
  if (o.remembered) c.remembered = std::make_unique<std::vector<RememberedChar>>(*o.remembered);
  c.trailingBlanks = o.trailingBlanks;
  c.end = o.end;
  c.read = o.read;
  c.rememberedChanged = o.rememberedChanged;
  return c;
}

}  // namespace zolten
