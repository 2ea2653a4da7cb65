#include "text/marks.h"

#include <algorithm>
#include <cstdint>

#include "core/state.h"

void markLine(int k) { ed.lineMarks[k] = static_cast<uint16_t>(ed.curLine); }

void markPosition(int k) {
  ed.posMarkCol[k] = static_cast<uint8_t>(std::clamp<int>(ed.curCol, 1, 255));
  ed.posMarkLine[k] = static_cast<uint16_t>(ed.curLine);
  ed.posMarkTop[k] = static_cast<uint16_t>(ed.topLine);
}
