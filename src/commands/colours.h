// The colour dialog (Ctrl-F10): control characters typed into the text, and colour marks for a
// word, a line or the rest of a line, chosen in pickers drawn by the line renderer.
#pragma once
#include <cstdint>
#include <string>

namespace zolten {

enum ColourScope : uint8_t {
  SCOPE_SYMBOL = 1,  // a control character at the cursor
  SCOPE_WORD = 2,    // the word under the cursor
  SCOPE_LINE = 3,    // the whole row
  SCOPE_TO_END = 4,  // from the cursor to the end of the row
};

// The mark for foreground f (0-15) on background g (0-7, plus 8 for blinking), written so that
// no value is 13, which a line cannot hold.
std::string colourMark(ColourScope scope, uint8_t foreground, uint8_t background);

void Colours();

}  // namespace zolten
