// The status line on row 1.
#pragma once

constexpr int KEPT_CELL_COLUMN = 76;
void captureKeptStatusCell();
void writeStatusLine();
