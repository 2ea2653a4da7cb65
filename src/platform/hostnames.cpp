#include "platform/hostnames.h"

#include <climits>
#include <map>

#include "platform/cp866.h"

namespace pc::dos {
namespace {

constexpr std::string_view CUT_MARK = "...";
constexpr char STAND_IN = '?';

// Shown name -> host path. Only names the command line or the standard input brought in are
// kept: a handful per run.
std::map<std::string, std::string, std::less<>>& bindings() {
  static std::map<std::string, std::string, std::less<>> table;
  return table;
}

// The path in code page 866, one character for each it holds.
std::string shownCharacters(std::string_view path) {
  std::string out;
  for (size_t i = 0; i < path.size();) {
    const size_t start = i;
    const char32_t ch = cp866::decodeUtf8(path, i);
    const bool malformed = ch == U'\uFFFD' && path.substr(start, i - start) != "\xEF\xBF\xBD";
    const int byte = malformed ? -1 : cp866::fromUnicode(ch);
    out += byte >= 0 ? static_cast<char>(byte) : STAND_IN;
  }
  return out;
}

// A DOS name reads "\" as a separator and "X:" at its start as a drive: a host path with either
// must not be read as a DOS name.
bool readsAsOtherPath(std::string_view name) {
  return name.find('\\') != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
}

// The shown name of a long path: its end behind the cut mark (and a number when that end is
// already taken by another path).
std::string shortened(const std::string& shown, int variant) {
  std::string mark = variant == 0 ? "" : std::string(CUT_MARK) + std::to_string(variant) + "~";
  if (mark.size() + shown.size() <= MAX_DOS_NAME) return mark + shown;
  if (variant == 0) mark = CUT_MARK;
  return mark + shown.substr(shown.size() - (MAX_DOS_NAME - mark.size()));
}

}  // namespace

std::string nameForHostPath(std::string_view hostPath) {
  if (hostPath.empty() || hostPath.size() >= PATH_MAX || hostPath.find('\0') != std::string_view::npos) return {};
  const std::string exact = cp866::fromUtf8(hostPath);
  if (exact.size() <= MAX_DOS_NAME && cp866::toUtf8(exact) == hostPath && !readsAsOtherPath(exact)) return exact;
  const std::string shown = shownCharacters(hostPath);
  for (int variant = 0;; variant++) {
    std::string name = shortened(shown, variant);
    auto [at, added] = bindings().try_emplace(name, hostPath);
    if (added || at->second == hostPath) return name;
  }
}

std::optional<std::string> boundHostPath(std::string_view name) {
  auto at = bindings().find(name);
  if (at == bindings().end()) return std::nullopt;
  return at->second;
}

std::string hostArgument(std::string_view argument) {
  if (std::optional<std::string> path = boundHostPath(argument)) return *path;
  return cp866::toUtf8(argument);
}

}  // namespace pc::dos
