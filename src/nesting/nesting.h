// The commands that open a nested text (Edit file, Help) and the one that inserts a file into
// the current text (Take file).
#pragma once

namespace zolten {

void EditFile();  // Alt-F4
void Help();      // F1, Alt-H
void TakeFile();  // Shift-F1
void EditShortsFile();  // Alt-F3: the abbreviation file, whether it exists or not

// After a successful pushFile: keeps the enclosing screen on video page 1 and starts the new
// text from the file named in ed.file.name. When its line table does not fit, the level is left
// again at once.
void startNestedText();

}  // namespace zolten
