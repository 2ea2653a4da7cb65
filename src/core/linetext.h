// String edits on a working copy of a line, with the line's limit of 255 characters.
#pragma once
#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/linestr.h"

namespace zolten {

// Inserts text at pos (1-based). A pos beyond the end pads with blanks first, so the text lands
// where the cursor is; whatever passes position 255 is cut off.
inline void insertAt(LineStr& s, int pos, std::string_view text) {
  if (pos < 1 || pos > 255 || text.empty()) return;
  noteEditColumn(pos);
  int len = s.length();
  while (len < pos - 1) s[++len] = ' ';
  int n = std::min<int>(static_cast<int>(text.size()), 255 - (pos - 1));
  int tail = std::min(len - (pos - 1), 255 - (pos - 1) - n);
  std::memmove(s.data + pos + n, s.data + pos, static_cast<size_t>(std::max(tail, 0)));
  std::memcpy(s.data + pos, text.data(), static_cast<size_t>(n));
  s.setLength(std::min(255, (pos - 1) + n + std::max(tail, 0)));
}

inline void insertAt(LineStr& s, int pos, uint8_t ch) {
  char c = static_cast<char>(ch);
  insertAt(s, pos, std::string_view(&c, 1));
}

// Removes count characters from pos (nothing beyond the end).
inline void deleteAt(LineStr& s, int pos, int count) {
  int len = s.length();
  if (pos < 1 || pos > len || count <= 0) return;
  noteEditColumn(pos);
  int removed = std::min(count, len - pos + 1);
  std::memmove(s.data + pos, s.data + pos + removed, static_cast<size_t>(len - pos - removed + 1));
  s.setLength(len - removed);
}

// Characters from..to (1-based, inclusive) as far as s has them.
inline std::string_view slice(const LineStr& s, int from, int to) {
  from = std::max(from, 1);
  to = std::min<int>(to, s.length());
  if (from > to) return s.view().substr(0, 0);  // empty, but never a null pointer for memcpy
  return s.view().substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

// A decimal number with an optional sign, as typed at a prompt; large values are capped at a
// million, not wrapped. False when the text is no number.
inline bool parseDecimal(std::string_view s, long& n) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  n = 0;
  for (; i < s.size(); i++) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = std::min(n * 10 + (s[i] - '0'), 1000000L);
  }
  if (negative) n = -n;
  return true;
}

// The position of the last blank at or before pos, 0 when there is none.
inline int lastBlankAtOrBefore(const LineStr& s, int pos) {
  for (int p = std::min<int>(pos, s.length()); p >= 1; p--)
    if (s[p] == ' ') return p;
  return 0;
}

}  // namespace zolten
