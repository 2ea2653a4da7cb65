/*
 * Runs key scripts through the headless front-end and checks what a program sees of them: keys,
 * mouse states, shift flags and time. The clock is simulated and stands still until the program
 * waits or a held button is read. Script items are played in order, so a key stays back until the
 * wait or gesture before it is over. A blocking read with the script used up halts the machine
 * with code 124.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace {

using headless::HeadlessFrontEnd;
using headless::parseKeyScript;
namespace kbd = pc::kbd;
namespace mouse = pc::mouse;

class PlatformHeadless : public ::testing::Test {
 protected:
  std::unique_ptr<HeadlessFrontEnd> fe;
  pc::MachineConfig config;

  // Settings in config count only if they are made before this call, since boot is what receives
  // them.
  void start(const char* script) {
    headless::ScriptResult r = parseKeyScript(script);
    ASSERT_EQ(r.error, "");
    fe = std::make_unique<HeadlessFrontEnd>(std::move(r.items));
    config.persistSearchRecord = false;
    config.heapKB = 64;
    pc::boot(config, fe.get());
  }
  void TearDown() override {
    // After a script that failed to parse there is no front-end and no machine was booted.
    if (fe) pc::shutdown();
  }
  static uint8_t readChar() { return uint8_t(kbd::readKey00()); }
  static int haltCode() {
    try {
      kbd::readKey00();
    } catch (const pc::MachineHalt& halt) {
      return halt.exitCode;
    }
    return -1;
  }
  // The editor's timed wait: until a key is pending or more than ms div 55 ticks passed.
  static void waitKeyOrTimeout(uint32_t ms) {
    // For 200 ms the limit is 200 / 55 = 3 ticks, and the loop needs more than 3, so it ends at
    // the fourth tick, 220 ms on. The deadline t0 + limit + 1 is the first tick that satisfies
    // this.
    uint32_t t0 = pc::clock::ticks(), limit = ms / 55;
    for (;;) {
      if (pc::clock::ticks() - t0 > limit || kbd::keyPending()) return;
      pc::waitForInput(t0 + limit + 1);
    }
  }
};

TEST_F(PlatformHeadless, KeysArriveOneAtATimeAndTheEndOfTheScriptHaltsTheMachine) {
  start("ab");
  EXPECT_TRUE(kbd::keyPending());
  EXPECT_EQ(kbd::freeSlots(), 14);  // only one key in the buffer
  EXPECT_EQ(readChar(), 'a');
  EXPECT_EQ(readChar(), 'b');
  EXPECT_FALSE(kbd::keyPending());  // asking without waiting does not end the run
  // A read that has to wait finds nothing left to wait for, which is what ends the run.
  EXPECT_EQ(haltCode(), 124);
  EXPECT_EQ(fe->nowMs(), 0u);  // no wait, no time
}

TEST_F(PlatformHeadless, AWaitMovesTheClockOnlyWhenTheEditorWaitsAndOnlyToItsDeadline) {
  start("<wait:300>x");
  EXPECT_FALSE(kbd::keyPending());
  pc::waitForInput(2);  // the editor's own timeout comes first: tick 2 is at 110 ms
  EXPECT_EQ(fe->nowMs(), 110u);
  EXPECT_EQ(pc::clock::ticks(), 2u);
  EXPECT_FALSE(kbd::keyPending());
  EXPECT_EQ(readChar(), 'x');  // the rest of the wait, then the key
  EXPECT_EQ(fe->nowMs(), 300u);
  // 300 ms are 5 whole ticks of 55 ms; the remaining 25 ms do not count yet.
  EXPECT_EQ(pc::peekDword(pc::bda::TICK_COUNT), 5u);
}

uint32_t saveAtTick = 3;
void autosave() {
  // Testing for equality stores the key on one tick only, not on each tick after it.
  if (pc::peekDword(pc::bda::TICK_COUNT) == saveAtTick) kbd::storeKey(0, 0x3C);
}

TEST_F(PlatformHeadless, AKeyFromATimerHookEndsTheWaitEarlyAndTheRestFollowsLater) {
  start("<wait:1000>q");
  pc::setVector(0x1C, autosave);
  EXPECT_EQ(kbd::readKey00(), 0x3C00);
  // The hook fires on tick 3, at 3 * 55 = 165 ms. The scripted wait is not cancelled: q still
  // arrives at 1000 ms.
  EXPECT_EQ(fe->nowMs(), 165u);
  EXPECT_EQ(readChar(), 'q');
  EXPECT_EQ(fe->nowMs(), 1000u);
}

TEST_F(PlatformHeadless, ABurstFillsTheBufferAndTheRestFollowsWhenItEmpties) {
  start("<burst>abcdefghijklmnopqrst</burst>z");
  EXPECT_TRUE(kbd::keyPending());
  // Of the twenty letters the first fifteen, a to o, fill the buffer; p to t follow once it has
  // been emptied.
  EXPECT_EQ(kbd::freeSlots(), 0);
  for (char c = 'a'; c <= 'o'; c++) EXPECT_EQ(readChar(), c);
  for (char c = 'p'; c <= 't'; c++) EXPECT_EQ(readChar(), c);
  EXPECT_EQ(readChar(), 'z');
}

TEST_F(PlatformHeadless, ClickDragAndBothShowTheirButtonsOneReadAtATime) {
  start("<click:3,4><drag:1,5,10,9><both:7,8><rclick:2,2>x");
  auto read = [] {
    // Mouse positions are in pixels, 8 to a character cell, and scripts count cells from 1: pixel
    // 16 is cell 3.
    mouse::State s = mouse::state();
    return std::tuple(s.x / 8 + 1, s.y / 8 + 1, int(s.buttons));
  };
  using T = std::tuple<int, int, int>;
  const int L = mouse::LEFT, R = mouse::RIGHT;
  std::vector<T> expected = {
      {3, 4, L},  {3, 4, 0},                // click
      {1, 5, L},  {10, 9, L}, {10, 9, 0},   // drag
      {7, 8, L},  {7, 8, L | R}, {7, 8, 0}, // both
      {2, 2, R},  {2, 2, 0},                // right click
      {2, 2, 0},                            // nothing more
  };
  for (const T& e : expected) EXPECT_EQ(read(), e);
  EXPECT_EQ(readChar(), 'x');
}

TEST_F(PlatformHeadless, AKeyWaitsUntilTheGestureBeforeItIsOver) {
  start("<click:1,1>x");
  EXPECT_EQ(mouse::state().buttons, mouse::LEFT);
  EXPECT_FALSE(kbd::keyPending());
  // This read reports the release and so finishes the click, which lets the key through.
  EXPECT_EQ(mouse::state().buttons, 0);
  EXPECT_TRUE(kbd::keyPending());
}

TEST_F(PlatformHeadless, AGestureNobodyReadsEndsAndTheScriptGoesOn) {
  start("<click:1,1>x");
  // A blocking key read does not wait for someone to poll the mouse; the click is passed over.
  EXPECT_EQ(readChar(), 'x');
  EXPECT_EQ(mouse::state().buttons, 0);
}

TEST_F(PlatformHeadless, HoldLastsForTimedWaitsUntilItsTimeIsUp) {
  start("<hold:80,1,500>x");
  int steps = 0;
  while (mouse::state().buttons == mouse::LEFT) {
    waitKeyOrTimeout(200);  // ends after 4 ticks, 220 ms
    steps++;
  }
  // The waits end at 220, 440 and 660 ms. At 440 the 500 ms hold is still on, so a third wait is
  // needed.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(fe->nowMs(), 660u);
  EXPECT_EQ(readChar(), 'x');
}

TEST_F(PlatformHeadless, HoldAlsoEndsWhenTheEditorOnlyReadsTheMouse) {
  start("<hold:10,10,50>");
  int reads = 0;
  while (mouse::state().buttons != 0) reads++;
  // Reading the mouse during a hold moves the clock itself; otherwise a loop that only polls the
  // button would never finish.
  EXPECT_EQ(reads, 50);  // one a millisecond, from 0 to 49
  EXPECT_EQ(fe->nowMs(), 50u);
}

TEST_F(PlatformHeadless, WithoutAMouseDriverMouseEventsArePassedOver) {
  config.mouse = false;
  start("<click:1,1>x");
  EXPECT_EQ(mouse::reset(), 0);
  EXPECT_EQ(readChar(), 'x');
}

TEST_F(PlatformHeadless, CapsLockAndShiftFlagsReachTheBiosDataArea) {
  start("<caps:on><SL-F3>");
  // The key has to be delivered before the flags are looked at, as they arrive together with it.
  EXPECT_TRUE(kbd::keyPending());
  EXPECT_TRUE(kbd::shiftFlags() & kbd::CAPS_ON);
  EXPECT_TRUE(kbd::shiftFlags2() & kbd::SCROLL_HELD);
}

TEST_F(PlatformHeadless, TonesAndBellsAreCounted) {
  start("");
  pc::speaker::on(440);
  pc::speaker::off();
  pc::speaker::on(440);
  pc::video::writeConsole(7);
  // Each switching on counts, even at the same pitch; switching off does not.
  EXPECT_EQ(fe->beeps(), 2);
  EXPECT_EQ(fe->bells(), 1);
}

}  // namespace
