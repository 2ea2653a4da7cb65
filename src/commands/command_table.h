// The command table: each command's body with the stage of its row in core/command.h.
#pragma once
#include <span>

#include "core/command.h"

namespace zolten {

std::span<const CommandRow> editorCommands();
// Installs editorCommands() as the bodies the key map, the mouse and the menus run.
void installEditorCommands();

}  // namespace zolten
