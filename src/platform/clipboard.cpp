/*
 * Keeps the last text in a function-local static and, once it is stored, hands that kept copy to
 * the sink if one is set.
 */
#include "platform/clipboard.h"

#include <utility>

namespace pc::clipboard {

namespace {

Sink& sink() {
  static Sink s;
  return s;
}

std::optional<std::string>& kept() {
  static std::optional<std::string> text;
  return text;
}

}  // namespace

void put(std::string utf8) {
  kept() = std::move(utf8);
  if (sink()) sink()(*kept());
}

void setSink(Sink s) { sink() = std::move(s); }

const std::optional<std::string>& last() { return kept(); }

void forget() { kept().reset(); }

}  // namespace pc::clipboard
