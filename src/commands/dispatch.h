// The dispatch: every key the main loop reads becomes one command.
#pragma once
#include <cstdint>

#include "core/command.h"
#include "core/state.h"

namespace zolten {

// Runs the command of the key (it is left in ed.input.keyChar / ed.input.keyScan, where the commands look
// at it, as a menu leaves the code of the key it stands for); the command ends by entering a
// main-loop stage.
void dispatchKey(KeyCode key);
// The commands of the main loop's mouse events: scroll down at the top corner, up at the bottom
// corner, a page up or down from row 2, the main menu. False when the event has no command (yet).
bool runMouseCommand(uint8_t event);
// The command the last key ran (TypeCharacter for a character typed as it is), NONE when it ran
// none: the undo history joins some commands that follow each other into one step.
Cmd dispatchedCommand();

}  // namespace zolten
