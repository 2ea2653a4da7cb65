#include "screen/held_repaint.h"

#include <cstdint>

#include "core/output.h"
#include "core/state.h"
#include "screen/drawline.h"
#include "screen/held_drawing.h"
#include "screen/status.h"

namespace zolten {

void releaseTextDrawing() {
  if (!endTextDrawingHold()) return;
  // Every key held was handled with its state kept, the window's place included: the rows are
  // drawn whole for the window as it stands, and the place is left as the keys left it.
  const int16_t topLine = ed.topLine, drawnTopLine = ed.view.drawnTopLine;
  mouseHide();
  for (int n = 1; n <= ed.view.headerLineCount; n++) drawLine(ed.view.hScroll, static_cast<int16_t>(n), static_cast<uint8_t>(n + 2));
  ed.view.drawnTopLine = -1;
  redrawTextArea();
  ed.topLine = topLine;
  ed.view.drawnTopLine = drawnTopLine;
  drawStatusLine();
  mouseShow();
}

}  // namespace zolten
