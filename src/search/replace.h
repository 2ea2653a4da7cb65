// Replacing occurrences of a text in the whole text or in the line block, with or without a
// question at each, and replacing by the pairs of lines of a file, in either order.
#pragma once

namespace zolten {

void Replace();                 // F6
void ReplaceFromFile();         // Shift-F8: each pair's first line by its second
void ReplaceFromFileReverse();  // Alt-F8: each pair's second line by its first

// A run that asks at each occurrence hands control to the main loop (replacePending), which
// shows the occurrence and then comes back here to ask and go on.
void resumeReplaceRun();

}  // namespace zolten
