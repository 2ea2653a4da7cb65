// From the start of the program to the first run of the main loop.
#pragma once
#include <string>
#include <vector>

// The start-up steps: settings, the command line, the line store and the text. False when the
// program must end at once (no text could be set up); ed.exitStatus then holds its exit code.
bool startUp(const std::vector<std::string>& params, const std::vector<std::string>& defaultSwitches = {});
