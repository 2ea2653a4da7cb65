/*
 * Searches a piece of a line for a text that the constructor has folded once. find settles an
 * empty text and a part that is too short, then passes the range of possible starts to the vector
 * or the scalar search. Both filter by the text's end characters before matchesAt compares the
 * whole, and the vector search leaves its last few starts to the scalar one.
 */
#include "search/matcher.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/mappings.h"

namespace zolten {

namespace {

const std::array<char, 256>& upperCaseTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; c++) t[c] = static_cast<char>(upperCase866(static_cast<uint8_t>(c)));
    return t;
  }();
  return table;
}

}  // namespace

Matcher::Matcher(const LineStr& text, bool ignoreCase) : exact_(!ignoreCase) {
  for (int c = 0; c < 256; c++) fold_[c] = ignoreCase ? upperCaseTable()[c] : static_cast<char>(c);
  for (uint8_t c : text.view()) pattern_ += fold_[c];
  // front and back need a non-empty string; find answers an empty text before it looks at the
  // forms.
  if (pattern_.empty()) return;
  first_ = formsOf(pattern_.front());
  last_ = formsOf(pattern_.back());
}

// Counting goes on past MAX_FORMS so that find can tell an incomplete list and take the scalar
// search.
Matcher::Forms Matcher::formsOf(char folded) const {
  Forms forms;
  for (int c = 0; c < 256; c++) {
    if (fold_[c] != folded) continue;
    if (forms.count < MAX_FORMS) forms.of[forms.count] = static_cast<char>(c);
    forms.count++;
  }
  return forms;
}

bool Matcher::matchesAt(const char* at) const {
  // The exact table is the identity, so the pattern holds the text's own bytes and needs no
  // folding here.
  if (exact_) return std::memcmp(at, pattern_.data(), pattern_.size()) == 0;
  for (size_t k = 0; k < pattern_.size(); k++)
    if (fold_[static_cast<uint8_t>(at[k])] != pattern_[k]) return false;
  return true;
}

bool Matcher::isFirst(char c) const { return fold_[static_cast<uint8_t>(c)] == pattern_.front(); }
bool Matcher::isLast(char c) const { return fold_[static_cast<uint8_t>(c)] == pattern_.back(); }

const char* Matcher::findOneByOne(const char* from, const char* stop) const {
  const size_t lastAt = pattern_.size() - 1;
  for (const char* at = from; at < stop; at++)
    if (isFirst(*at) && isLast(at[lastAt]) && matchesAt(at)) return at;
  return nullptr;
}

#if defined(__SSE2__)
namespace {

// The places among sixteen bytes that hold one of the forms.
__m128i placesOf(__m128i bytes, const char* forms, int count) {
  // There is at least one form, since the character that gave the pattern its end folds to it.
  __m128i places = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(forms[0]));
  for (int f = 1; f < count; f++) places = _mm_or_si128(places, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(forms[f])));
  return places;
}

}  // namespace

const char* Matcher::findSixteenAtATime(const char* from, const char* stop) const {
  const size_t lastAt = pattern_.size() - 1;
  const char* at = from;
  // Sixteen candidate starts a step while the last character of the sixteenth is in the part.
  for (; stop - at >= 16; at += 16) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Sixteen starts before stop keep this load inside the part: with 20 characters and a text of
    // 3, it reads offsets 2 to 17, and starts 16 and 17 are left over.
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastAt));
    unsigned candidates = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(placesOf(starts, first_.of, first_.count), placesOf(ends, last_.of, last_.count))));
    // The lowest bit is the leftmost start, and each turn clears it: 0110 becomes 0100.
    for (; candidates != 0; candidates &= candidates - 1) {
      const char* candidate = at + __builtin_ctz(candidates);
      if (matchesAt(candidate)) return candidate;
    }
  }
  return findOneByOne(at, stop);
}
#else
const char* Matcher::findSixteenAtATime(const char* from, const char* stop) const { return findOneByOne(from, stop); }
#endif

int Matcher::find(std::string_view part) const {
  const size_t m = pattern_.size();
  if (m == 0) return 1;
  if (part.size() < m) return 0;
  const char* begin = part.data();
  const char* stop = begin + (part.size() - m + 1);  // one past the last possible start
  // A character with more forms than are looked for at once is matched one place at a time.
  const bool vector = first_.count <= MAX_FORMS && last_.count <= MAX_FORMS;
  const char* hit = vector ? findSixteenAtATime(begin, stop) : findOneByOne(begin, stop);
  return hit ? static_cast<int>(hit - begin) + 1 : 0;
}

}  // namespace zolten
