// Keys typed ahead or pasted are handled before the screen is drawn: while more input waits, the
// main loop holds the drawing of the text window (header lines, text rows) and the status line,
// and the code that would draw them only keeps its state. What was held is drawn once, when the
// hold ends (screen/held_repaint.h).
#pragma once

namespace zolten {

bool textDrawingHeld();
void holdTextDrawing();
// Ends the hold; true when drawing was held since the last end, so that the text window and
// the status line are owed.
bool endTextDrawingHold();

}  // namespace zolten
