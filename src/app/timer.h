// The timer-tick hook: counts ticks for automatic saving and puts the save key into the keyboard
// buffer when the interval has passed while the text is modified.
#pragma once

namespace zolten {

void timerHandler();
void installTimerHandler();
// Gives the tick vector back to the hook found at installation.
void removeTimerHandler();

}  // namespace zolten
