// The DOS shell and the run command: another program gets the terminal for a while, and the
// editor takes it back with the text, the cursor and the blocks as they were.
#pragma once
#include <cstdint>
#include <string>

namespace zolten {

// What the interactive interpreter shows before its prompt: the way back, in code page 866, from
// DOS 6 on (major version in the low byte); nothing before, whose interpreter cannot be told.
std::string shellReminder(uint16_t dosVersion);

// Clears the screen, runs the program (startProgram returns its exit code, -1 when it could not
// be started) with the automatic save held, and asks for the whole screen to be drawn again.
void runShell(int (*startProgram)());

void DosShell();
void RunCommand();

}  // namespace zolten
