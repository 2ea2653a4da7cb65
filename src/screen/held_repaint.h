// The end of held drawing (screen/held_drawing.h): the text window and the status line drawn
// again from the text as it is, leaving the editor's state as it was.
#pragma once

namespace zolten {

// Ends a hold; when drawing was held, draws the header lines, the text rows and the status line.
void releaseTextDrawing();

}  // namespace zolten
