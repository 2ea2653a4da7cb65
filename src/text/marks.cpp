/*
 * Copies the cursor's place into the mark slot k, which must be a valid index, overwriting what
 * the slot held.
 */
#include "text/marks.h"

#include <algorithm>
#include <cstdint>

#include "core/state.h"

namespace zolten {

void markLine(int k) { ed.marks.lineMarks[k] = static_cast<uint16_t>(ed.curLine); }

void markPosition(int k) {
  // The column is stored in one byte, so 300 is kept as 255.
  ed.marks.posMarkCol[k] = static_cast<uint8_t>(std::clamp<int>(ed.curCol, 1, 255));
  ed.marks.posMarkLine[k] = static_cast<uint16_t>(ed.curLine);
  ed.marks.posMarkTop[k] = static_cast<uint16_t>(ed.topLine);
}

}  // namespace zolten
