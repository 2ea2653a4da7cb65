#include "app/timer.h"

#include "core/state.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"

namespace zolten {

namespace {

pc::InterruptHandler savedTimerVector = nullptr;

}  // namespace

void timerHandler() {
  if (savedTimerVector) savedTimerVector();
  // Another program has the terminal: its time does not count towards the next save.
  if (ed.run.autosaveHeld) return;
  ed.run.tickCount++;
  if (ed.run.tickCount >= ed.run.autosaveTicks) {
    if (ed.modified == 0) {
      ed.run.tickCount = 0;
    } else {
      pc::kbd::storeKey(0, 0x3C);
      ed.run.autosaveDue = 1;
    }
  }
}

void installTimerHandler() {
  if (ed.run.timerInstalled) return;
  savedTimerVector = pc::getVector(0x1C);
  pc::setVector(0x1C, timerHandler);
  ed.run.timerInstalled = 1;
}

void removeTimerHandler() {
  if (!ed.run.timerInstalled) return;
  pc::setVector(0x1C, savedTimerVector);
  ed.run.timerInstalled = 0;
}

}  // namespace zolten
