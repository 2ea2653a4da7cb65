// The status line on row 1.
#pragma once

namespace zolten {

constexpr int KEPT_CELL_COLUMN = 76;
void captureKeptStatusCell();
// Rebuilds row 1 in the scratch line and draws it.
void drawStatusLine();
void writeStatusLine();  // the main loop's name for drawStatusLine

}  // namespace zolten
