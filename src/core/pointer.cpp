/*
 * Forwards pointer calls to pc::mouse only while ed.mousePresent is nonzero.
 */
#include "core/pointer.h"

#include "core/state.h"
#include "platform/mouse.h"

void mouseShow() {
  if (ed.mousePresent != 0) pc::mouse::show();
}

void mouseHide() {
  if (ed.mousePresent != 0) pc::mouse::hide();
}
