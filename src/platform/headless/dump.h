// The dump of a headless run: the displayed page and what the editor adds, as JSON.
//   { "cols": 80, "rows": 25, "page": 0,
//     "cursor": {"col": 5, "row": 3, "visible": true},     1-based
//     "text": ["...", ...],    one string per screen row, cells as UTF-8 glyphs
//     "attr": ["0707...", ...],  two upper-case hex digits per cell
//     "state": {...}, "lines": [...],    given by the caller as ready JSON
//     "beeps": 0, "bells": 0,
//     "exit": null }           the editor's exit code, null when it did not end
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/headless/headless.h"

namespace headless {

struct DumpExtras {
  std::string stateJson = "{}";
  std::string linesJson = "[]";
  std::optional<int> exitCode;
};

// A JSON string literal (with its quotes) for UTF-8 text.
std::string jsonString(std::string_view utf8);

std::string dumpJson(const HeadlessFrontEnd& frontEnd, const DumpExtras& extras);
// False when the file could not be written.
bool writeDump(const std::string& path, const HeadlessFrontEnd& frontEnd, const DumpExtras& extras);

}  // namespace headless
