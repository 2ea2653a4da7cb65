/*
 * Checks the matcher against expected places and against a plain letter-by-letter search. Fixed
 * cases go through both searches, so the plain one is itself proven before random lines use it as
 * the judge. Both return the place counted from 1, or 0 when the text does not occur, with case
 * either exact or ignored by the code page 866 rules.
 */
#include "search/matcher.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "text/mappings.h"

using namespace zolten;

namespace {

// The leftmost place where the text stands in part, compared letter by letter: what the matcher
// must find however it looks.
int referenceFind(std::string_view part, std::string_view text, bool ignoreCase) {
  // The cast keeps bytes from 80h up, the Cyrillic letters, from turning negative where char is
  // signed. Both sides are folded, so neither has to be in upper case beforehand.
  auto fold = [&](char c) {
    const auto u = static_cast<uint8_t>(c);
    return ignoreCase ? upperCase866(u) : u;
  };
  // An empty text counts as found at place 1, even in an empty part.
  if (text.empty()) return 1;
  // The sum is compared instead of a difference of sizes, which would wrap round when the text is
  // longer than the part.
  for (size_t at = 0; at + text.size() <= part.size(); at++) {
    size_t k = 0;
    while (k < text.size() && fold(part[at + k]) == fold(text[k])) k++;
    if (k == text.size()) return static_cast<int>(at) + 1;
  }
  return 0;
}

int matcherFind(std::string_view part, std::string_view text, bool ignoreCase) {
  return Matcher(LineStr(text), ignoreCase).find(part);
}

TEST(Matcher, FindsTheLeftmostOccurrence) {
  // The dots lengthen a part beyond 16 places or push the match past them. With 14 dots in front,
  // "abcd" covers places 15 to 18 and so crosses that border.
  const std::string thirtyTwo(32, '.');
  struct Case {
    const char* what;
    std::string part, text;
    bool ignoreCase;
    int at;
  } cases[] = {
      {"an empty text", "abc", "", false, 1},
      {"a text longer than the part", "ab", "abc", false, 0},
      {"one character", "xyzzy", "z", false, 3},
      {"the whole part", "abc", "abc", false, 1},
      {"at the very end", thirtyTwo + "end", "end", false, 33},
      {"across the sixteenth place", std::string(14, '.') + "abcd" + thirtyTwo, "abcd", false, 15},
      {"starting at the sixteenth place", std::string(15, '.') + "abcd" + thirtyTwo, "abcd", false, 16},
      {"starting at the seventeenth place", std::string(16, '.') + "abcd" + thirtyTwo, "abcd", false, 17},
      {"first and last letter right, middle wrong, then a match", "axxb..ayyb.axyb", "axyb", false, 12},
      {"two candidates in one step, the second matches", "aab.ab" + thirtyTwo, "ab", false, 2},
      {"the last letter out of the part", thirtyTwo + "ab", "abc", false, 0},
      {"exact case misses another case", "Hello hello", "hello", false, 7},
      {"case ignored finds the first", "Hello hello", "hello", true, 1},
      {"Cyrillic case ignored", std::string(20, ' ') + "\x8F\xE0\xA8\xA2\xA5\xE2", "\xAF\xE0\xA8\xA2\xA5\xE2", true, 21},
      {"Cyrillic exact case", std::string(20, ' ') + "\x8F\xE0\xA8\xA2\xA5\xE2", "\xAF\xE0\xA8\xA2\xA5\xE2", false, 0},
      {"blanks in the text", "one  two three", "two t", false, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matcherFind(c.part, c.text, c.ignoreCase), c.at) << c.what;
    EXPECT_EQ(referenceFind(c.part, c.text, c.ignoreCase), c.at) << c.what << " (the reference)";
  }
}

// Random lines of a few letters in both cases (so that first and last letters recur often) and
// random texts taken from them or made up.
TEST(Matcher, AgreesWithALetterByLetterSearch) {
  // The fixed seed gives the same lines on every run, so a failing round can be repeated. Plain
  // remainders are used because the standard distributions may differ between libraries.
  std::mt19937 random(20261225);
  const std::string letters = "aAbB \xA0\x80\xA1\x81\xF0\xF1\x85\xA5";  // а А б Б Ё ё Е е
  auto pick = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; i++) s += letters[random() % letters.size()];
    return s;
  };
  for (int round = 0; round < 20000; round++) {
    const std::string part = pick(random() % 256);
    std::string text;
    // The test for an empty part must come first, as the remainder by its size would otherwise
    // divide by zero.
    if (!part.empty() && random() % 2 == 0) {
      const size_t from = random() % part.size();
      // The start lies inside the part and substr stops at its end, so the text has 1 to 12
      // characters and is sure to occur.
      text = part.substr(from, 1 + random() % 12);
    } else {
      text = pick(1 + random() % 6);
    }
    for (bool ignoreCase : {false, true})
      ASSERT_EQ(matcherFind(part, text, ignoreCase), referenceFind(part, text, ignoreCase))
          << "part \"" << part << "\" text \"" << text << "\" ignoring case " << ignoreCase;
  }
}

}  // namespace
