/*
 * Drives the emulated timer by setting the fake front end's milliseconds by hand, with one tick
 * for each full 55 ms. Ticks are checked through direct reads, the deadlines that waits hand to
 * the front end, and a hook on vector 1Ch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/machine.h"
#include "support/fake_frontend.h"

namespace {

using namespace pc;

class PlatformClock : public MachineTest {};

int hookCalls = 0, hookDepth = 0, deepestHook = 0;
void countingHook() {
  hookCalls++;
  deepestHook = std::max(deepestHook, ++hookDepth);
  clock::ticks();  // a hook that reads the clock must not run itself again
  hookDepth--;
}

TEST_F(PlatformClock, TicksFollowTheFrontEndsMillisecondsAndRunTheHookOncePerTick) {
  hookCalls = deepestHook = 0;
  EXPECT_FALSE(clock::timerHooked());
  setVector(0x1C, countingHook);
  EXPECT_TRUE(clock::timerHooked());
  // One millisecond short of the first tick; below, 388 ms holds seven full ticks (385 ms), so the
  // eighth is due at 440.
  fe.now = 54;
  EXPECT_EQ(clock::ticks(), 0u);
  fe.now = 55 * 7 + 3;
  EXPECT_EQ(clock::ticks(), 7u);
  EXPECT_EQ(peekDword(bda::TICK_COUNT), 7u);
  EXPECT_EQ(hookCalls, 7);
  EXPECT_EQ(deepestHook, 1);
  EXPECT_EQ(clock::nextTickMs(), 55u * 8);
}

TEST_F(PlatformClock, WaitingWakesForTheTimeoutAndForEveryTickWhileHooked) {
  fe.now = 100;  // tick 1
  clock::ticks();
  // The argument is an absolute tick number, not a duration: from tick 1 the deadline is 275 ms.
  waitForInput(5);
  EXPECT_EQ(fe.deadlines.back(), std::optional<uint64_t>(5 * 55));
  EXPECT_EQ(clock::ticks(), 5u);

  setVector(0x1C, countingHook);
  waitForInput(20);
  EXPECT_EQ(fe.deadlines.back(), std::optional<uint64_t>(6 * 55));  // the next tick comes first
  waitForInput();
  EXPECT_EQ(fe.deadlines.back(), std::optional<uint64_t>(7 * 55));
}

uint8_t stuffedScan = 0x3C;
void autosaveHook() { kbd::storeKey(0, stuffedScan); }

TEST_F(PlatformClock, AHookCanPutAKeyIntoTheBufferWhileTheEditorWaits) {
  setVector(0x1C, autosaveHook);
  // No key is queued, so the read must wait until the hook, run by the first tick at 55 ms, stores
  // one.
  EXPECT_EQ(kbd::readKey00(), 0x3C00);
  EXPECT_EQ(fe.now, 55u);
}

}  // namespace
