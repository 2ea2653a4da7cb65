// A whole run in the terminal, for main: open the terminal, boot the machine on it, run the
// editor, shut down, give the terminal back.
#pragma once
#include <functional>

#include "platform/options.h"

namespace terminal {

// Returns the exit code for the process: the editor's own; 1 when the terminal went away or
// SIGTERM came (after the recovery files were written) or when there is no terminal (with a
// message on stderr).
int runInTerminal(const pc::PlatformOptions& options, const std::function<int()>& runEditor);

}  // namespace terminal
