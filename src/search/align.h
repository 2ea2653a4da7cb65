// Aligning the current line between the margins, the line-length limit and the format width.
#pragma once

namespace zolten {

// Moves the current line's text so that its first non-blank character stands in column t;
// blanks are typed (the callers run in insert mode), so a line that passes the right margin
// wraps as typing does. The cursor keeps its column; a blank line is left as it is.
void alignLineTo(int t);
// The column AlignCenter starts the text of a line in, from its first non-blank column f, its
// text end last and the right margin. A text too wide to be centred starts in column 1.
int centredColumn(int f, int last, int rightMargin);

void AlignLeft();       // Ctrl-L
void AlignRight();      // Ctrl-R
void AlignCenter();     // Ctrl-C
void AlignToCursor();   // Alt-A
void LimitLength();     // Shift-Enter
void SetFormatWidth();  // menu only

}  // namespace zolten
