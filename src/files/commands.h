// The save commands of the File menu.
#pragma once

namespace zolten {

void SaveFile();     // F2: also sets exitStatus 0 and resets the autosave counter
void SaveToDrive();  // Alt-F2
void SaveBlock();    // Shift-F2

}  // namespace zolten
