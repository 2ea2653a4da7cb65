// A whole run in a window, for main: open the window, boot the machine on it, run the editor,
// shut down, close the window.
#pragma once
#include <functional>

#include "platform/options.h"

namespace window {

// Returns the exit code for the process: the editor's own; 1 or 3 after SIGTERM or SIGHUP (see
// window_frontend.h); 1 with a message on stderr when no window can be opened.
int runInWindow(const pc::PlatformOptions& options, const std::function<int()>& runEditor);

}  // namespace window
