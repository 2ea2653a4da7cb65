#include "platform/keyboard.h"

#include <utility>

#include "platform/frontend.h"
#include "platform/internal.h"
#include "platform/lowmem.h"
#include "platform/machine.h"
#include "platform/scancodes.h"

namespace pc::kbd {
namespace {

constexpr uint32_t BDA_SEGMENT_BASE = 0x400;
constexpr uint32_t BUFFER_START_PTR = 0x480;  // 0040:0080, start offset of the buffer
constexpr uint32_t BUFFER_END_PTR = 0x482;    // 0040:0082, one past its end

uint16_t head() { return peekWord(bda::KBD_HEAD); }
uint16_t tail() { return peekWord(bda::KBD_TAIL); }

// Offsets outside the standard buffer (the editor writes head and tail itself) are brought
// back into it, so that a stray value can never address memory outside the slots.
uint16_t normalized(uint16_t offset) {
  if (offset < bda::KBD_BUFFER_START || offset >= bda::KBD_BUFFER_END) return bda::KBD_BUFFER_START;
  return static_cast<uint16_t>(offset & ~1u);
}

uint16_t nextSlot(uint16_t offset) {
  offset = static_cast<uint16_t>(normalized(offset) + 2);
  return offset >= bda::KBD_BUFFER_END ? bda::KBD_BUFFER_START : offset;
}

uint16_t wordAt(uint16_t offset) { return peekWord(BDA_SEGMENT_BASE + normalized(offset)); }

// The shift state each stored key was pressed with, beside its slot: the flags in the BIOS data
// area become those of the key the editor takes, also for keys typed ahead.
struct SlotFlags {
  uint8_t shift = 0, shift2 = 0;
  uint16_t paste = 0;
  char32_t foreign = 0;
};
uint16_t lastPaste = 0;
SlotFlags slotFlags[(bda::KBD_BUFFER_END - bda::KBD_BUFFER_START) / 2];

SlotFlags& flagsOfSlot(uint16_t offset) { return slotFlags[(normalized(offset) - bda::KBD_BUFFER_START) / 2]; }

char32_t foreignTaken = 0;
ForeignStandIn foreignStandIn = nullptr;
int leftOut = 0;

void takeFlagsOf(uint16_t offset) {
  const SlotFlags& f = flagsOfSlot(offset);
  lastPaste = f.paste;
  pokeByte(bda::SHIFT_FLAGS, f.shift);
  pokeByte(bda::SHIFT_FLAGS2, f.shift2);
  foreignTaken = f.foreign;
}

bool store(uint16_t word, SlotFlags flags) {
  uint16_t t = normalized(tail());
  uint16_t after = nextSlot(t);
  if (after == normalized(head())) return false;
  pokeWord(BDA_SEGMENT_BASE + t, word);
  flagsOfSlot(t) = flags;
  pokeWord(bda::KBD_TAIL, after);
  return true;
}

uint16_t take() {
  uint16_t h = normalized(head());
  uint16_t word = wordAt(h);
  takeFlagsOf(h);
  pokeWord(bda::KBD_HEAD, nextSlot(h));
  return word;
}

void waitForKey() {
  while (!keyPending()) waitForInput();
}

// Function 00h's view of a stored pair; false for the pairs it throws away.
bool viewAs84Key(uint16_t& word) {
  uint8_t ch = static_cast<uint8_t>(word);
  uint8_t scan = static_cast<uint8_t>(word >> 8);
  if (scan == 0) return true;  // Alt-keypad characters, р and Ё included
  if (ch == pc::scan::FILL_IN) return false;
  if (scan == pc::scan::GREY_KEYPAD) scan = ch == '/' ? pc::scan::SLASH : pc::scan::ENTER;  // keypad / and Enter
  else if (scan > pc::scan::CTRL_PGUP) return false;  // the last code of the 84-key keyboard
  if (ch == pc::scan::GREY_KEY) ch = 0;
  word = static_cast<uint16_t>(scan << 8 | ch);
  return true;
}

}  // namespace

uint16_t pasteOfLastKey() { return lastPaste; }

bool bufferHasKey() { return normalized(head()) != normalized(tail()); }

bool keyPending() {
  if (!bufferHasKey()) frontEnd().pollInput();
  return bufferHasKey();
}

uint16_t peekHeadWord() {
  takeFlagsOf(head());
  return wordAt(head());
}

// Keys stored by software (the timer's F2, the keystroke buffer) carry the state of the moment.
bool storeKey(uint8_t ch, uint8_t scan) {
  return store(static_cast<uint16_t>(scan << 8 | ch), {shiftFlags(), shiftFlags2(), 0});
}

uint16_t readKey00() {
  for (;;) {
    waitForKey();
    uint16_t word = take();
    if (viewAs84Key(word)) return word;
  }
}

uint16_t readKey10() {
  waitForKey();
  uint16_t word = take();
  if ((word & 0xFF) == pc::scan::FILL_IN && (word >> 8) != 0) word &= 0xFF00;
  return word;
}

uint8_t shiftFlags() { return peekByte(bda::SHIFT_FLAGS); }
uint8_t shiftFlags2() { return peekByte(bda::SHIFT_FLAGS2); }

void setShiftFlags(uint8_t flags, uint8_t flags2) {
  pokeByte(bda::SHIFT_FLAGS, flags);
  pokeByte(bda::SHIFT_FLAGS2, flags2);
}

void flush() { pokeWord(bda::KBD_HEAD, tail()); }

Key pastedCharacter(uint8_t ch, uint8_t shift) { return {ch, 0, shift, 0}; }
Key pastedLineSplit(uint8_t shift) { return {0x00, scan::S, static_cast<uint8_t>(shift | ALT), LEFT_ALT_HELD}; }
Key pastedLineStart(uint8_t shift) { return {0x0D, scan::ENTER, shift, 0}; }

void PasteLineCount::add(const Key& key) {
  if (key.ch == 0x0D && key.scan == scan::ENTER) return;  // the second half of a line end, counted with its Alt-S
  if (key.ch == 0x00 && key.scan == scan::S)
    lineEnd();
  else
    character();
}

std::optional<int> dropPaste() {
  std::optional<int> lines = frontEnd().dropPaste();
  // The front-end hands over one key at a time: what waits in the buffer is the paste's next.
  if (lines) flush();
  return lines;
}

bool deliverKey(const Key& key) {
  if (bufferHasKey()) return false;
  return typeAhead(key);
}

bool typeAhead(const Key& key) {
  if (!store(static_cast<uint16_t>(key.scan << 8 | key.ch), {key.shift, key.shift2, key.paste, key.foreign})) return false;
  // The keyboard's state is that of the last key pressed until the editor takes a key.
  pokeByte(bda::SHIFT_FLAGS, key.shift);
  pokeByte(bda::SHIFT_FLAGS2, key.shift2);
  return true;
}

int freeSlots() {
  int used = (normalized(tail()) - normalized(head()) + (bda::KBD_BUFFER_END - bda::KBD_BUFFER_START)) %
             (bda::KBD_BUFFER_END - bda::KBD_BUFFER_START) / 2;
  return (bda::KBD_BUFFER_END - bda::KBD_BUFFER_START) / 2 - 1 - used;
}

void refuseCharacter() {
  // The pitch of the editor's refusal tone (timer divisor 676); the keyboard cannot hold it for
  // a length of its own, so it is one short tone.
  constexpr unsigned REFUSAL_HZ = 1193182 / 676;
  frontEnd().toneOn(REFUSAL_HZ);
  frontEnd().toneOff();
}

void setForeignStandIn(ForeignStandIn standIn) { foreignStandIn = standIn; }

bool foreignKey(char32_t ch, Key& key) {
  const int shown = foreignStandIn ? foreignStandIn(ch) : -1;
  if (shown < 0) return false;
  key.ch = static_cast<uint8_t>(shown);
  key.scan = 0;
  key.foreign = ch;
  return true;
}

char32_t foreignOfKey() { return foreignTaken; }

void noteLeftOut(int count) { leftOut += count; }

bool leftOutWaiting() { return leftOut > 0; }

int takeLeftOut() { return std::exchange(leftOut, 0); }

void saveBufferArea(uint8_t area[BUFFER_AREA_SIZE], uint8_t flags[16][2], char32_t foreign[16]) {
  for (int i = 0; i < BUFFER_AREA_SIZE; i++) area[i] = peekByte(bda::KBD_HEAD + i);
  for (int slot = 0; slot < 16; slot++) {
    flags[slot][0] = slotFlags[slot].shift;
    flags[slot][1] = slotFlags[slot].shift2;
    foreign[slot] = slotFlags[slot].foreign;
  }
}

void loadBufferArea(const uint8_t area[BUFFER_AREA_SIZE], const uint8_t (*flags)[2], const char32_t* foreign) {
  for (int i = 0; i < BUFFER_AREA_SIZE; i++) pokeByte(bda::KBD_HEAD + i, area[i]);
  for (int slot = 0; slot < 16; slot++) {
    slotFlags[slot] = flags ? SlotFlags{flags[slot][0], flags[slot][1], 0} : SlotFlags{shiftFlags(), shiftFlags2(), 0};
    slotFlags[slot].foreign = foreign ? foreign[slot] : 0;
  }
}

}  // namespace pc::kbd

void pc::internal::resetKeyboard() {
  pokeWord(bda::KBD_HEAD, bda::KBD_BUFFER_START);
  pokeWord(bda::KBD_TAIL, bda::KBD_BUFFER_START);
  pokeWord(kbd::BUFFER_START_PTR, bda::KBD_BUFFER_START);
  pokeWord(kbd::BUFFER_END_PTR, bda::KBD_BUFFER_END);
  kbd::setShiftFlags(kbd::NUM_ON, 0);  // the BIOS switches Num Lock on at start
}
