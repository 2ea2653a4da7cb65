// From the start of the program to the first run of the main loop.
#pragma once
#include <string>
#include <vector>

#include "app/cmdline.h"

namespace zolten {

// The start-up steps: settings, the user's default switches, the command line's, the line store
// and the text (nullptr, or one without a path: an unnamed one) at its place. False when the
// program must end at once (no text could be set up); ed.run.exitStatus then holds its exit code.
bool startUp(const std::vector<std::string>& switches, const TextArgument* text,
             const std::vector<std::string>& defaultSwitches = {});

}  // namespace zolten
