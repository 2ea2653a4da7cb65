// Block marking: the line block and the rectangular block, their commands and the extensions that
// the cursor keys run while a Shift key is held. At most one block is marked at a time.
#pragma once

namespace zolten {

// Tells the user that the operation needs a block and none (of its kind) is marked;
// failFlag FAIL_REFUSED.
void reportNoBlock();
// Clears the bounds of either kind, nothing else (no message line, no redraw).
void removeBlockMarking();
// Removes the marking as the Unmark command does: the message line (with the block size) is
// cleared, and the text area is fully redrawn when the block began above the current line.
void unmarkBlock();

bool lineBlockMarked();
bool rectBlockMarked();
// A rectangular block that lies on the current line alone.
bool rectOnCurrentLineOnly();

// Marks a one-line block, or grows the marked one to reach the current line; a rectangle becomes
// a line block over its lines.
void markLineBlock();
// Grows the rectangle (or starts a one-cell one) to include the cell (curLine, col); col is taken
// one to the left when it lies beyond the current line. A marked line block grows instead.
void markRectCorner(int col);

// The extensions the cursor keys run with Shift held, before (Up, Down) or instead of (Right,
// Left) their move. The caller redraws the whole text area afterwards.
void extendBlockUp();
void extendBlockDown();
void extendBlockRight();
void extendBlockLeft();

// The marking commands.
void MarkLineBlock();
void MarkRectFree();
void MarkRectWord();
void MarkRectWordOnly();
void MarkRectToEnd();
void MarkRectLine();
void Unmark();

}  // namespace zolten
