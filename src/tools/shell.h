// The DOS shell and the run command: another program gets the terminal for a while, and the
// editor takes it back with the text, the cursor and the blocks as they were.
#pragma once

// Clears the screen, runs the program (startProgram returns its exit code, -1 when it could not
// be started) with the automatic save held, and asks for the whole screen to be drawn again.
void runShell(int (*startProgram)());

void DosShell();
void RunCommand();
