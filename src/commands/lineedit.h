// Line editing: deleting characters, words and lines, adding, splitting and joining lines, and
// bringing lines back from the history and the key-undo copy.
#pragma once

namespace zolten {

void DeleteChar();       // Del
void DeleteCharLeft();   // Backspace
void AddEmptyLine();     // F3
void DuplicateLine();    // F8
void SplitLine();        // Alt-S
void JoinLines();        // Alt-J
void DeleteLine();       // Ctrl-Y
void DeleteWord();       // Alt-W
void DeleteWordLeft();   // Ctrl-Backspace
void DeleteToEnd();      // Ctrl-K
void RestoreLine();      // Shift-F10
void RestoreNextLine();  // Alt-R
void UndoLastChange();   // Alt-\, Alt-Backspace

}  // namespace zolten
