/*
 * Forwards pointer show and hide to the driver only while ed.mousePresent is nonzero.
 */
#include "screen/pointer.h"

#include "core/state.h"
#include "mouse.h"

void mouseShow() {
  if (ed.mousePresent != 0) pc::mouse::show();
}

void mouseHide() {
  if (ed.mousePresent != 0) pc::mouse::hide();
}
