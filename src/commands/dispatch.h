// The key map: every key the main loop reads becomes one command.
#pragma once
#include <cstdint>

// Runs the command of the key in ed.keyChar / ed.keyScan; it ends by entering a main-loop stage.
void dispatchKey();
// The commands that mouse events of the main loop run: 4 scroll down at the top corner, 5 scroll
// up at the bottom corner, FCh page up, FDh page down, FFh the main menu. False when the event
// has no command (yet).
bool runMouseCommand(uint8_t event);
