// What a line was when it was read, for the lines whose bytes a save would not give back by
// itself: trailing blanks, a line end of its own, code page 1251 signs that have no place in
// 866, UTF-8 characters edited as stand-ins. A save writes a line that was not changed exactly
// as it was read, and keeps the read bytes around the part of a changed line that was edited.
// Origins belong to a text level and follow each line's storage, not its number, so inserted
// and deleted lines move nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zolten {

enum class LineEnding : uint8_t { NONE, CR_LF, LF, CR };

// A character code page 866 lacks, remembered where its stand-in stands (see core/typography.h).
struct RememberedChar {
  uint8_t pos;  // 1-based column
  char32_t ch;
};

// What is kept is small: a line is known to be unchanged by a hash of its text, and its bytes are
// kept only where the code page would not give them back.
struct LineOrigin {
  uint64_t textHash = 0;  // of the line as read, in code page 866, trailing blanks removed
  // The bytes it was read from, without the line end, where the code page would not give them
  // back; null when the bytes are the text in its code page followed by the blanks.
  std::unique_ptr<std::string> raw;
  // The characters its stand-ins stand for, by column; null when there are none.
  std::unique_ptr<std::vector<RememberedChar>> remembered;
  uint8_t trailingBlanks = 0;
  LineEnding end = LineEnding::CR_LF;
  // False for a line that was not read from the file: its origin only carries its remembered
  // characters.
  bool read = true;
  // The remembered characters are no longer those read: the line counts as changed.
  bool rememberedChanged = false;
};

// The hash a line's text (trailing blanks removed) is compared by; no allocation, so that a
// signal handler may use it.
uint64_t lineTextHash(const char* text, size_t length);

// Levels are 0 for the first text, 1 to 16 for nested ones; lines are known by their heap
// reference.
void clearOrigins(int level);
void setOrigin(int level, uint32_t line, LineOrigin origin);
// The line looked for last, found or not (origin null): the line store asks for the line being
// typed on several times a character, so that answer is given inline. An origin stays where it
// is while others come and go; only a change of that line's own entry makes it stale, and the
// functions here forget it then.
struct OriginLookup {
  int level = -1;
  uint32_t line = 0;
  LineOrigin* origin = nullptr;
};
extern OriginLookup lastOriginLookup;
// The table's answer, remembered as the last lookup.
LineOrigin* lookUpOrigin(int level, uint32_t line);
inline LineOrigin* changeableOriginOf(int level, uint32_t line) {
  if (lastOriginLookup.level == level && lastOriginLookup.line == line) return lastOriginLookup.origin;
  return lookUpOrigin(level, line);
}
inline const LineOrigin* originOf(int level, uint32_t line) { return changeableOriginOf(level, line); }
// The line's origin, made (not read from the file) when it has none.
LineOrigin& originFor(int level, uint32_t line);
// The line's storage moved (it grew): its origin goes with it.
void moveOrigin(int level, uint32_t from, uint32_t to);
void forgetOrigin(int level, uint32_t line);
// The line's origin, taken out (the line is deleted; the undo history may keep it whole).
std::optional<LineOrigin> takeOrigin(int level, uint32_t line);
// A copy of an origin, all of it (the undo history keeps a line's origin as it was).
LineOrigin cloneOrigin(const LineOrigin& origin);

}  // namespace zolten
