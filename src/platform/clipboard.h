// The system clipboard, as far as the editor writes to it: the editor puts text there (UTF-8);
// the front-end that runs installs a sink that hands it on (the window system's clipboard, a
// terminal's OSC 52). The last text put is kept, so that a test or the headless runner can see it
// without a front-end of its own.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace pc::clipboard {

using Sink = std::function<void(const std::string& utf8)>;

// Puts the text on the clipboard: kept as the last text, then given to the sink if one is set.
void put(std::string utf8);
// The front-end's way out; an empty sink keeps the text here only.
void setSink(Sink sink);
// The text last put, nullopt when nothing was put since the start (or the last forget).
const std::optional<std::string>& last();
// Nothing put yet (a new run on the same machine).
void forget();

}  // namespace pc::clipboard
