// Start-up, the main loop and shutdown.
#pragma once
#include <string>
#include <vector>

// Runs the editor on a DOS-style command line (parameters after the program name as the shell
// gave them, in UTF-8; the platform's long options already removed), after the user's default
// switches (no file name among them). Returns the exit code. Runs the exit handler at every end.
int runEditor(const std::vector<std::string>& params, const std::vector<std::string>& defaultSwitches = {});

// Asks a command to re-enter the main loop at a stage.
void enterStage(int stage);

void ExitEditor();
void timerHandler();
void installTimerHandler();
// Writes every modified text of the chain of nested texts to a recovery file (used when the
// terminal goes away, and from fatal signals' handlers: async-signal-safe): "<name>.save", or
// "zolten.save" for an unnamed text, numbered when the name is taken, in the state or home
// folder when the text's folder takes none. Each text gets a line of the report for standard
// error (pc::rescue::printReport). True when every modified text was written somewhere.
bool emergencySave();
