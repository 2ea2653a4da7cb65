// Writing the text, or a part of it, to a file or device.
#pragma once

// The save command's work: writes the whole text to ed.fileName (asking for a name when it has
// none). failFlag above 0 when the text was not saved; it then stays modified.
void saveFile();
void SaveFile();     // F2: also sets exitStatus 0 and resets the autosave counter
void SaveToDrive();  // Alt-F2
void SaveBlock();    // Shift-F2
