#include "app/timer.h"

#include "core/state.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"

namespace {

pc::InterruptHandler savedTimerVector = nullptr;

}  // namespace

void timerHandler() {
  if (savedTimerVector) savedTimerVector();
  // Another program has the terminal: its time does not count towards the next save.
  if (ed.autosaveHeld) return;
  ed.tickCount++;
  if (ed.tickCount >= ed.autosaveTicks) {
    if (ed.modified == 0) {
      ed.tickCount = 0;
    } else {
      pc::kbd::storeKey(0, 0x3C);
      ed.autosaveDue = 1;
    }
  }
}

void installTimerHandler() {
  if (ed.timerInstalled) return;
  savedTimerVector = pc::getVector(0x1C);
  pc::setVector(0x1C, timerHandler);
  ed.timerInstalled = 1;
}

void removeTimerHandler() {
  if (!ed.timerInstalled) return;
  pc::setVector(0x1C, savedTimerVector);
  ed.timerInstalled = 0;
}
