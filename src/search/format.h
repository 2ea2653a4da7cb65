// Paragraph format: joining a paragraph's lines and breaking them again at the format width,
// in justified mode widening the gaps so that every line but the last ends at the margin.
#pragma once

namespace zolten {

// A paragraph mode.
constexpr unsigned char PARAGRAPH_JUSTIFIED = 1;
constexpr unsigned char PARAGRAPH_RAGGED = 7;
// Word steps after which a line that takes no more blanks is given up.
constexpr int JUSTIFY_STEP_LIMIT = 255;

// Reformats the paragraph at or below the cursor in ed.paragraphMode; the cursor ends on the
// line below it, at the left margin.
void formatParagraph();
// Widens the gaps of line n, one blank at a time from the left gap to the right one, until its
// text ends in column rightMargin.
void justifyLine(int n, int rightMargin);

void FormatJustified();  // Ctrl-F
void FormatRagged();     // ScrollLock-F

}  // namespace zolten
