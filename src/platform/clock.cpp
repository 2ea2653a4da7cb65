#include "platform/clock.h"

#include <optional>

#include "platform/frontend.h"
#include "platform/internal.h"
#include "platform/lowmem.h"
#include "platform/machine.h"

namespace pc::clock {
namespace {

// The BIOS's own handler behind vector 1Ch: it does nothing.
void biosTimerHook() {}

uint64_t ticksRun = 0;  // ticks for which vector 1Ch has been called
bool inHook = false;

}  // namespace

uint64_t nowMs() { return frontEnd().nowMs(); }

uint32_t ticks() {
  if (inHook) return peekDword(bda::TICK_COUNT);
  uint64_t due = nowMs() / MS_PER_TICK;
  // A hook may end the run by throwing; the guard must not stay set behind it.
  struct HookGuard {
    HookGuard() { inHook = true; }
    ~HookGuard() { inHook = false; }
  } guard;
  while (ticksRun < due) {
    ticksRun++;
    pokeDword(bda::TICK_COUNT, peekDword(bda::TICK_COUNT) + 1);
    callVector(0x1C);
  }
  return peekDword(bda::TICK_COUNT);
}

bool timerHooked() {
  InterruptHandler hook = getVector(0x1C);
  return hook != nullptr && hook != biosTimerHook;
}

uint64_t nextTickMs() { return (ticksRun + 1) * MS_PER_TICK; }

}  // namespace pc::clock

namespace pc {

void internal::resetClock() {
  clock::ticksRun = frontEnd().nowMs() / clock::MS_PER_TICK;
  clock::inHook = false;
  pokeDword(bda::TICK_COUNT, 0);
  setVector(0x1C, clock::biosTimerHook);
}

void waitForInput(std::optional<uint32_t> untilTick) {
  std::optional<uint64_t> deadline;
  if (untilTick) {
    // The tick count may have been set by someone else; count from where it stands now.
    uint32_t now = clock::ticks();
    uint32_t ahead = *untilTick > now ? *untilTick - now : 0;
    deadline = clock::ticksRun * clock::MS_PER_TICK + uint64_t{ahead} * clock::MS_PER_TICK;
  }
  if (clock::timerHooked()) {
    uint64_t next = clock::nextTickMs();
    if (!deadline || next < *deadline) deadline = next;
  }
  frontEnd().waitInput(deadline);
  clock::ticks();
}

}  // namespace pc
