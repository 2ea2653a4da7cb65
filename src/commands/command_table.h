// The rows of the command table that the editor has built: each command's body and the stage
// it ends in when the body does not choose another.
#pragma once
#include <span>

#include "core/command.h"

std::span<const CommandRow> editorCommands();
// Installs editorCommands() as the bodies the key map, the mouse and the menus run.
void installEditorCommands();
