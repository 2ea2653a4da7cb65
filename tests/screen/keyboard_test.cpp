// Reading keys: the raw-read kinds, the BIOS service for the rest, typed-ahead keys, stuffed keys,
// the timed wait and the Alt punctuation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/key_input.h"
#include "core/output.h"
#include "core/state.h"
#include "platform/keyboard.h"
#include "screen/mouse_input.h"
#include "support/fake_frontend.h"
#include "support/screen_fixture.h"

using namespace zolten;

namespace {

class KeyInputTest : public ScreenTest {};

TEST_F(KeyInputTest, KeyKinds) {
  // What is read equals what is stored, except for the keypad slash, whose scan code E0h becomes
  // 35h. A character of E0h is not enough to tell a grey key: with scan code 0 it is the letter р,
  // with 48h it is grey Up.
  struct Case {
    const char* name;
    uint8_t ch, scan;            // as stored in the buffer
    uint8_t keyChar, keyScan;    // as read
  } cases[] = {
      {"Enter on the keypad", 0x0D, 0xE0, 0x0D, 0xE0},
      {"Enter on the main keyboard", 0x0D, 0x1C, 0x0D, 0x1C},
      {"grey Up", 0xE0, 0x48, 0xE0, 0x48},
      {"grey Delete", 0xE0, 0x53, 0xE0, 0x53},
      {"Alt-PageDown", 0x00, 0xA1, 0x00, 0xA1},
      {"Ctrl-Ins", 0x00, 0x92, 0x00, 0x92},
      {"Alt-Backspace fill-in", 0xF0, 0x0E, 0xF0, 0x0E},
      {"letter р from the keypad", 0xE0, 0x00, 0xE0, 0x00},
      {"letter Ё", 0xF0, 0x00, 0xF0, 0x00},
      {"plain letter", 'a', 0x1E, 'a', 0x1E},
      {"F1", 0x00, 0x3B, 0x00, 0x3B},
      {"keypad slash through the BIOS service", '/', 0xE0, '/', 0x35},
  };
  for (const Case& c : cases) {
    fe.key(c.ch, c.scan);
    readKey();
    EXPECT_EQ(ed.input.keyChar, c.keyChar) << c.name;
    EXPECT_EQ(ed.input.keyScan, c.keyScan) << c.name;
    EXPECT_FALSE(pc::kbd::bufferHasKey()) << c.name;
  }
}

// A grey key read raw empties the buffer, so "a" and "b" are lost. The tests below show the two
// exceptions: ordinary keys typed ahead, and keys read while stuffedKeys is set.
TEST_F(KeyInputTest, RawKeyDiscardsTheKeysTypedAfterIt) {
  ASSERT_TRUE(pc::kbd::storeKey(0xE0, 0x50));
  ASSERT_TRUE(pc::kbd::storeKey('a', 0x1E));
  ASSERT_TRUE(pc::kbd::storeKey('b', 0x30));
  readKey();
  EXPECT_EQ(ed.input.keyChar, 0xE0);
  EXPECT_EQ(ed.input.keyScan, 0x50);
  EXPECT_FALSE(keyPending());
}

TEST_F(KeyInputTest, OrdinaryKeysTypedAheadAreReadOneByOne) {
  const char* keys = "abc";
  // All three share one scan code, as only the character is compared.
  for (const char* k = keys; *k; k++) ASSERT_TRUE(pc::kbd::storeKey(static_cast<uint8_t>(*k), 0x1E));
  for (const char* k = keys; *k; k++) {
    ASSERT_TRUE(keyPending());
    readKey();
    EXPECT_EQ(ed.input.keyChar, static_cast<uint8_t>(*k));
  }
  EXPECT_FALSE(keyPending());
}

TEST_F(KeyInputTest, StuffedKeysAreAllReadAcrossTheBufferEnd) {
  // Start near the end of the buffer so that the raw reads wrap round to its start.
  for (int i = 0; i < 14; i++) {
    // Each key is read straight after it is stored, so the buffer stays nearly empty while its
    // position moves on. After 14 of them "a" takes slot 15, grey Up slot 16, and the next key
    // wraps to slot 1.
    ASSERT_TRUE(pc::kbd::storeKey('x', 0x2D));
    readKey();
  }
  // The grey key lands in the last slot.
  const uint8_t stuffed[][2] = {{'a', 0x1E}, {0xE0, 0x48}, {0x00, 0xA1}, {0x0D, 0xE0}, {'b', 0x30}};
  for (const auto& k : stuffed) ASSERT_TRUE(pc::kbd::storeKey(k[0], k[1]));
  // Without the flag the first raw key would throw away those stored after it.
  ed.input.stuffedKeys = 1;
  for (const auto& k : stuffed) {
    ASSERT_TRUE(keyPending());
    readKey();
    EXPECT_EQ(ed.input.keyChar, k[0]);
    EXPECT_EQ(ed.input.keyScan, k[1]);
  }
  EXPECT_EQ(ed.input.stuffedKeys, 0) << "cleared when the buffer is empty";
  EXPECT_FALSE(keyPending());
}

TEST_F(KeyInputTest, StuffedFlagStaysWhileKeysRemain) {
  ASSERT_TRUE(pc::kbd::storeKey(0xE0, 0x48));
  ASSERT_TRUE(pc::kbd::storeKey('a', 0x1E));
  ed.input.stuffedKeys = 1;
  readKey();
  // The flag must outlast this raw read: "a" is still waiting and would otherwise be discarded.
  EXPECT_EQ(ed.input.stuffedKeys, 1);
  readKey();
  EXPECT_EQ(ed.input.stuffedKeys, 0);
}

TEST_F(KeyInputTest, ReadKeyWaitsForTheNextKey) {
  // The pause is queued ahead of the key, so the buffer is empty when readKey is called; fe.now
  // shows that it waited the full 500 ms.
  fe.wait(500);
  fe.key('z', 0x2C);
  readKey();
  EXPECT_EQ(ed.input.keyChar, 'z');
  EXPECT_EQ(fe.now, 500u);
}

TEST_F(KeyInputTest, WaitKeyOrTimeoutCountsTicks) {
  struct Case {
    uint16_t ms;
    uint64_t endsAt;
  } cases[] = {{2000, 37 * 55}, {200, 4 * 55}, {54, 1 * 55}, {0, 1 * 55}};
  for (const Case& c : cases) {
    const uint64_t start = fe.now;  // always on a tick boundary here
    waitKeyOrTimeout(c.ms);
    EXPECT_EQ(fe.now - start, c.endsAt) << c.ms << " ms";
  }
}

TEST_F(KeyInputTest, WaitKeyOrTimeoutEndsAtAKeyAndLeavesIt) {
  fe.wait(300);
  fe.key('q', 0x10);
  waitKeyOrTimeout(2000);
  EXPECT_EQ(fe.now, 300u);
  // An ASSERT, since readKey waits for a key and the buffer must still hold the one that ended the
  // wait.
  ASSERT_TRUE(pc::kbd::bufferHasKey());
  readKey();
  EXPECT_EQ(ed.input.keyChar, 'q');
}

TEST_F(KeyInputTest, AltPunctuation) {
  struct Case {
    uint8_t scan, ch;
  } cases[] = {{0x1A, '{'}, {0x1B, '}'}, {0x27, ';'}, {0x28, '\''}, {0x33, ','}, {0x34, '.'}, {0x71, 0}};
  for (const Case& c : cases) {
    // The scan code is passed in keyChar, not keyScan, and is replaced there by the character; 71h
    // becomes 0.
    ed.input.keyChar = c.scan;
    translateAltPunctuation();
    EXPECT_EQ(ed.input.keyChar, c.ch) << int(c.scan);
  }
  ed.input.keyChar = 0x1E;
  translateAltPunctuation();
  EXPECT_EQ(ed.input.keyChar, 0x1E) << "other scan codes stay";
}

}  // namespace
