/*
 * One flag for the whole program: repeated holds count once, and ending clears it.
 */
#include "screen/held_drawing.h"

namespace zolten {

namespace {

bool held = false;

}  // namespace

bool textDrawingHeld() { return held; }

void holdTextDrawing() { held = true; }

bool endTextDrawingHold() {
  const bool owed = held;
  held = false;
  return owed;
}

}  // namespace zolten
