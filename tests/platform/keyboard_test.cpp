/*
 * Checks the keyboard buffer from both ends: keys are stored directly, delivered by the front-end
 * or typed ahead, and then read through two functions that show the same stored pair differently.
 * The shift flags follow the keys, so a program sees the state that belongs to the key it is
 * looking at. When the buffer is empty, a poll asks the front-end once, while a blocking read
 * keeps waiting through it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "support/fake_frontend.h"

namespace {

using namespace pc;

class PlatformKeyboard : public MachineTest {};

// Packs a key the way the buffer holds it, scan code in the high byte: 'a' with scan 0x1E is
// 0x1E61.
uint16_t pair(uint8_t ch, uint8_t scan) { return static_cast<uint16_t>(scan << 8 | ch); }

TEST_F(PlatformKeyboard, HoldsFifteenKeysAndWrapsAroundTheEnd) {
  for (int round = 0; round < 3; round++) {  // each round starts further along the ring
    int stored = 0;
    while (kbd::storeKey(static_cast<uint8_t>('a' + stored), 0x1E)) stored++;
    EXPECT_EQ(stored, 15);
    EXPECT_EQ(kbd::freeSlots(), 0);
    for (int i = 0; i < 10; i++) EXPECT_EQ(kbd::readKey10(), pair(uint8_t('a' + i), 0x1E));
    // This is the sixteenth key of the round in a buffer that holds fifteen, so it needs the room
    // the ten reads made. It must still come out behind the five older keys.
    EXPECT_TRUE(kbd::storeKey('z', 0x2C));
    for (int i = 10; i < 15; i++) EXPECT_EQ(kbd::readKey10(), pair(uint8_t('a' + i), 0x1E));
    EXPECT_EQ(kbd::readKey10(), pair('z', 0x2C));
    EXPECT_FALSE(kbd::bufferHasKey());
    uint16_t head = peekWord(bda::KBD_HEAD);
    EXPECT_GE(head, bda::KBD_BUFFER_START);
    // The end is exclusive: a head standing on it would read a word outside the ring.
    EXPECT_LT(head, bda::KBD_BUFFER_END);
  }
}

TEST_F(PlatformKeyboard, Function00ShowsThe84KeyView) {
  struct Case {
    uint16_t stored;
    uint16_t seen;  // 0: discarded
  } cases[] = {
      {pair(0x0D, 0xE0), pair(0x0D, 0x1C)},  // keypad Enter
      {pair(0x0A, 0xE0), pair(0x0A, 0x1C)},  // Ctrl-keypad Enter
      {pair(0x2F, 0xE0), pair(0x2F, 0x35)},  // keypad /
      {pair(0xE0, 0x48), pair(0x00, 0x48)},  // grey Up
      {pair(0xE0, 0x00), pair(0xE0, 0x00)},  // р, scan 0
      {pair(0xF0, 0x00), pair(0xF0, 0x00)},  // Ё, scan 0
      {pair(0x00, 0x84), pair(0x00, 0x84)},  // Ctrl-PgUp on the keypad: still 84-key
      {pair(0x00, 0x85), 0},                 // F11
      {pair(0xE0, 0x92), 0},                 // Ctrl-Ins
      {pair(0x00, 0xA1), 0},                 // Alt-PgDn
      {pair(0xF0, 0x1A), 0},                 // fill-in Alt-[
      {pair(0x61, 0x1E), pair(0x61, 0x1E)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.stored);
    // Where the stored key was not discarded, the x of the previous case is still in the buffer
    // and would be read first.
    kbd::flush();
    kbd::storeKey(uint8_t(c.stored), uint8_t(c.stored >> 8));
    kbd::storeKey('x', 0x2D);  // what a discarded key leaves to be read
    EXPECT_EQ(kbd::readKey00(), c.seen ? c.seen : pair('x', 0x2D));
  }
}

TEST_F(PlatformKeyboard, Function10KeepsPairsButClearsFillIns) {
  kbd::storeKey(0xF0, 0x1A);
  kbd::storeKey(0xE0, 0x48);
  kbd::storeKey(0xF0, 0x00);
  // F0 with a scan code marks a fill-in and loses its character, while F0 with scan 0 is a typed
  // letter and stays. E0 48 also stays whole here, though function 00 shows it as 00 48.
  EXPECT_EQ(kbd::readKey10(), pair(0x00, 0x1A));
  EXPECT_EQ(kbd::readKey10(), pair(0xE0, 0x48));
  EXPECT_EQ(kbd::readKey10(), pair(0xF0, 0x00));
}

TEST_F(PlatformKeyboard, DeliverOnlyIntoAnEmptyBufferAndTakeTheKeysFlags) {
  kbd::Key shiftedA{'A', 0x1E, kbd::LEFT_SHIFT | kbd::CAPS_ON, kbd::SCROLL_HELD};
  EXPECT_TRUE(kbd::deliverKey(shiftedA));
  EXPECT_EQ(kbd::shiftFlags(), kbd::LEFT_SHIFT | kbd::CAPS_ON);
  EXPECT_EQ(kbd::shiftFlags2(), kbd::SCROLL_HELD);
  // One waiting key is enough to refuse the next, although the buffer has room for fifteen. The
  // front-end has to offer the key again later.
  EXPECT_FALSE(kbd::deliverKey({'b', 0x30, 0, 0}));
  EXPECT_EQ(kbd::shiftFlags(), kbd::LEFT_SHIFT | kbd::CAPS_ON);  // the refused key changed nothing
  EXPECT_EQ(kbd::readKey10(), pair('A', 0x1E));
  EXPECT_TRUE(kbd::deliverKey({'b', 0x30, 0, 0}));
}

TEST_F(PlatformKeyboard, KeysTypedAheadKeepTheirOwnFlags) {
  kbd::typeAhead({0x00, 0x39, kbd::CTRL, kbd::LEFT_CTRL_HELD});  // Ctrl-Space
  kbd::typeAhead({'a', 0x1E, 0, 0});
  EXPECT_EQ(kbd::shiftFlags(), 0) << "until a key is taken, the state is the last key's";
  EXPECT_EQ(kbd::peekHeadWord(), pair(0x00, 0x39));
  // The flags change at the peek already, so a program that tests for Ctrl before it takes the key
  // gets the right answer.
  EXPECT_EQ(kbd::shiftFlags(), kbd::CTRL) << "looking at a key gives its flags";
  EXPECT_EQ(kbd::shiftFlags2(), kbd::LEFT_CTRL_HELD);
  EXPECT_EQ(kbd::readKey10(), pair(0x00, 0x39));
  EXPECT_EQ(kbd::shiftFlags(), kbd::CTRL);
  EXPECT_EQ(kbd::readKey00(), pair('a', 0x1E));
  EXPECT_EQ(kbd::shiftFlags(), 0);
}

TEST_F(PlatformKeyboard, KeyPendingAsksTheFrontEndOnlyWhenEmpty) {
  fe.key('q', 0x10);
  fe.key('w', 0x11);
  EXPECT_TRUE(kbd::keyPending());
  EXPECT_TRUE(kbd::keyPending());  // the second key waits behind the first
  // The second call found q still in the buffer and did not fetch w.
  EXPECT_EQ(fe.queue.size(), 1u);
  EXPECT_EQ(kbd::readKey00(), pair('q', 0x10));
  EXPECT_EQ(kbd::readKey00(), pair('w', 0x11));
  EXPECT_FALSE(kbd::keyPending());
}

TEST_F(PlatformKeyboard, ReadingWaitsThroughTheFrontEndUntilAKeyComes) {
  for (int i = 0; i < 3; i++) fe.wait(100);  // three waits with nothing typed
  fe.key('k', 0x25);
  EXPECT_EQ(kbd::readKey00(), pair('k', 0x25));
  // Three waits of 100 ms passed inside a single read; the key itself takes no time.
  EXPECT_EQ(fe.now, 300u);
  for (const auto& deadline : fe.deadlines) EXPECT_FALSE(deadline.has_value());  // nothing to wake up for
}

}  // namespace
