// Finding a search text in a piece of a line, with or without regard to letter case.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/linestr.h"

namespace zolten {

// Compares characters through a folding table: the identity for the exact case, upper case when
// case is ignored. Candidates are the places where the text's first and last characters (in any
// of their forms) stand the right distance apart, found sixteen places at a time where the
// processor can; only those are compared whole, so a search through a whole text looks at each
// character about once.
class Matcher {
 public:
  Matcher(const LineStr& text, bool ignoreCase);

  // The 1-based position of the leftmost occurrence in part, 0 when there is none (1 for an
  // empty text).
  int find(std::string_view part) const;

 private:
  static constexpr int MAX_FORMS = 4;
  struct Forms {
    char of[MAX_FORMS] = {};
    int count = 0;  // of all the forms: those past MAX_FORMS are not kept
  };
  bool exact_;
  std::array<char, 256> fold_{};
  std::string pattern_;
  Forms first_, last_;  // the characters that fold to the text's first and last

  Forms formsOf(char folded) const;
  bool matchesAt(const char* at) const;
  bool isFirst(char c) const;
  bool isLast(char c) const;
  // From the candidate start `from` on, one at a time; stop is one past the last possible start.
  const char* findOneByOne(const char* from, const char* stop) const;
  const char* findSixteenAtATime(const char* from, const char* stop) const;
};

}  // namespace zolten
