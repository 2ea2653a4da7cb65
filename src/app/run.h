// The whole run of the editor: start-up, the main loop and the exit handler.
#pragma once
#include <string>
#include <vector>

// Runs the editor on a DOS-style command line (parameters after the program name as the shell
// gave them, in UTF-8; the platform's long options already removed), after the user's default
// switches (no file name among them). Returns the exit code. Runs the exit handler at every end.
int runEditor(const std::vector<std::string>& params, const std::vector<std::string>& defaultSwitches = {});
