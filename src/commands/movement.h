// Cursor movement, scrolling and position marks. Each command moves the cursor or the view and
// ends in a main-loop stage; keeping the cursor on the screen is the main loop's placing.
#pragma once

namespace zolten {

// The cursor-down step shared by Down, Enter, typing in box-drawing mode and AddEmptyLine: on the
// last line it shows a message instead. The caller picks the stage.
void lineDown();
// Remembers topLine, curLine and curCol as the place the return command goes back to.
void storePreviousPosition();

void CursorUp();
void CursorDown();
void CursorRight();
void CursorLeft();
void LineStart();
void LineEnd();
void TabForward();
void TabBack();
void WordRight();
void WordLeft();
void AltWordRight();
void AltWordLeft();
void NextLineStart();
void NextBlankLine();
void FastUp();
void FastDown();
void StepUp();
void StepDown();
void ScreenTop();
void ScreenBottom();
void PageUp();
void PageDown();
void FileTop();
void FileBottom();
void ScrollUp();
void ScrollDown();
// The mouse wheel: WHEEL_LINES lines a notch, as ScrollDown (Ctrl-PgDn) scrolls for a notch away
// from the user (negative) and ScrollUp (Ctrl-PgUp) for one towards the user.
constexpr int WHEEL_LINES = 3;
void scrollByWheel(int notches);
void MakeTop();
void GotoBlockStart();
void ReturnToPrevious();
void GotoLineNumber();

void MarkLine1();
void MarkLine2();
void MarkLine3();
void GotoLine1();
void GotoLine2();
void GotoLine3();
void GotoLineAbove1();
void GotoLineAbove2();
void GotoLineAbove3();
void MarkPos1();
void MarkPos2();
void GotoPos1();
void GotoPos2();
void MarkColumn();
void GotoColumn();

}  // namespace zolten
