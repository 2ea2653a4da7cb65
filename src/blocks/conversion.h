// Block conversion and fill: a character mapping applied to the marked block, or to the word at
// the cursor when nothing is marked, and the fill of a rectangle with one character.
#pragma once

#include "text/mappings.h"

namespace zolten {

// Applies mapping to the line block, the rectangle or the word at the cursor. For the layout
// exchange of Shift-F3 the first Cyrillic letter stops the conversion (of each line of a line
// block; of the whole command otherwise).
void convertBlock(CharMapping mapping);

void LatinToCyrillic();
void CyrillicToLatin();
void BlockToUpper();
void BlockToLower();
void FillBlock();

}  // namespace zolten
