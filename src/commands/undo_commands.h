// The undo history's commands: every change taken back step by step, and done again.
#pragma once

namespace zolten {

void Undo();  // Alt-Y
void Redo();  // Alt-D

}  // namespace zolten
