// Setting the line and position marks. The prompt line sets them too, in the middle of the
// command that opened it, so setting a mark only changes the marks.
#pragma once

namespace zolten {

// Line mark k (0 to 2) on the current line.
void markLine(int k);
// Position mark k (0 or 1) at the cursor, with the window's top line.
void markPosition(int k);

}  // namespace zolten
