// LineStr: a length-prefixed string of at most 255 bytes in code page 866.
// Byte 0 is the length; characters are at positions 1 to length.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp866.h"

namespace zolten {

struct LineStr {
  uint8_t data[256] = {};

  LineStr() = default;
  explicit LineStr(std::string_view text) { assign(text); }

  uint8_t length() const { return data[0]; }
  void setLength(int n) { data[0] = static_cast<uint8_t>(std::clamp(n, 0, 255)); }
  // 1-based character access; position 0 is the length byte.
  uint8_t& operator[](int pos) { return data[pos]; }
  uint8_t operator[](int pos) const { return data[pos]; }
  // The character at pos, or a blank beyond the length.
  uint8_t at(int pos) const { return pos >= 1 && pos <= length() ? data[pos] : ' '; }

  void assign(std::string_view text) {
    size_t n = std::min<size_t>(text.size(), 255);
    std::memcpy(data + 1, text.data(), n);
    data[0] = static_cast<uint8_t>(n);
  }
  std::string_view view() const { return {reinterpret_cast<const char*>(data + 1), length()}; }
  std::string str() const { return std::string(view()); }
  // Appends as much as fits within 255 characters.
  void append(std::string_view text) {
    size_t n = std::min<size_t>(text.size(), 255 - length());
    std::memcpy(data + 1 + length(), text.data(), n);
    data[0] = static_cast<uint8_t>(length() + n);
  }
  void append(uint8_t ch) {
    if (length() < 255) {
      data[length() + 1] = ch;
      data[0]++;
    }
  }
  bool operator==(const LineStr& other) const { return view() == other.view(); }
};

// The leftmost column a string edit (insertAt, deleteAt) touched since a line was last stored:
// where the store may stop comparing the line before and after from its start, so that the
// characters it keeps are the ones the edit did not touch even among alike ones
// (core/typography.h).
inline int leftmostEditSinceStore = 0;
inline void noteEditColumn(int pos) {
  if (leftmostEditSinceStore == 0 || pos < leftmostEditSinceStore) leftmostEditSinceStore = pos;
}

// A code page 866 literal: the editor's texts are written in the sources as UTF-8 and converted
// once, at first use.
inline std::string cp(std::string_view utf8) { return pc::cp866::fromUtf8(utf8); }

}  // namespace zolten
