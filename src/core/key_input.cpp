// Reading keys from the BIOS keyboard buffer. The keys of the enhanced keyboard that the BIOS
// service would change or drop (grey keys, keypad Enter, scan codes above 7Fh) are taken straight
// from the buffer so that they keep their raw codes.
#include "core/key_input.h"

#include "core/state.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/scancodes.h"

namespace zolten {

namespace {

struct AltPunctuation {
  uint8_t scan;
  uint8_t ch;
};
// Alt with [ ] ; ' , . gives the Latin punctuation whatever keyboard layout is active; Alt-F10
// gives code 0.
constexpr AltPunctuation AltPunctuationTable[] = {
    {pc::scan::LEFT_BRACKET, '{'}, {pc::scan::RIGHT_BRACKET, '}'}, {pc::scan::SEMICOLON, ';'},
    {pc::scan::QUOTE, '\''},        {pc::scan::COMMA, ','},          {pc::scan::PERIOD, '.'},
    {pc::scan::ALT_F10, 0},
};

bool isRawReadKey(uint8_t ch, uint8_t scan) {
  return ch == pc::scan::GREY_KEY || ch == pc::scan::FILL_IN || ch == 0x0D || (ch == 0 && scan > pc::scan::ALT_8);
}

uint16_t bufferHead() { return pc::peekWord(pc::bda::KBD_HEAD); }
uint16_t bufferTail() { return pc::peekWord(pc::bda::KBD_TAIL); }

// Takes the key at the head out of the buffer without the BIOS service. Keys the keystroke buffer
// stuffed in are taken one by one; otherwise the keys typed ahead behind it go with it.
void takeRawKey() {
  if (ed.input.stuffedKeys == 1) {
    uint16_t head = static_cast<uint16_t>(bufferHead() + 2);
    if (head >= pc::bda::KBD_BUFFER_END) head = pc::bda::KBD_BUFFER_START;
    pc::pokeWord(pc::bda::KBD_HEAD, head);
  } else {
    pc::pokeWord(pc::bda::KBD_HEAD, bufferTail());
  }
}

}  // namespace

bool keyPending() { return pc::kbd::keyPending(); }

namespace {

bool lastFromReplay = false;

}  // namespace

bool lastKeyReplayed() { return lastFromReplay; }

KeyCode readKey() {
  while (!keyPending()) pc::waitForInput();
  // The wheel scrolls only the text, between keys; turned while a question, prompt or menu was
  // waiting for this key, it does nothing.
  pc::mouse::takeWheel();
  const uint16_t word = pc::kbd::peekHeadWord();
  lastFromReplay = ed.input.stuffedKeys == 1;
  ed.input.keyChar = static_cast<uint8_t>(word);
  ed.input.keyScan = static_cast<uint8_t>(word >> 8);
  if (isRawReadKey(ed.input.keyChar, ed.input.keyScan)) {
    takeRawKey();
  } else {
    const uint16_t key = pc::kbd::readKey00();
    ed.input.keyChar = static_cast<uint8_t>(key);
    ed.input.keyScan = static_cast<uint8_t>(key >> 8);
  }
  if (ed.input.stuffedKeys == 1 && bufferHead() == bufferTail()) ed.input.stuffedKeys = 0;
  return {ed.input.keyChar, ed.input.keyScan};
}

void waitKeyOrTimeout(uint16_t ms) {
  const uint32_t start = pc::clock::ticks();
  const uint32_t limit = ms / pc::clock::MS_PER_TICK;
  for (;;) {
    // Unsigned difference: a tick count that was reset at midnight ends the wait instead of
    // prolonging it.
    if (pc::clock::ticks() - start > limit) return;
    if (keyPending()) return;
    pc::waitForInput(start + limit + 1);
  }
}

bool isAltPunctuation(uint8_t scan) {
  for (const AltPunctuation& entry : AltPunctuationTable)
    if (scan == entry.scan) return true;
  return false;
}

void translateAltPunctuation() {
  for (const AltPunctuation& entry : AltPunctuationTable) {
    if (ed.input.keyChar == entry.scan) {
      ed.input.keyChar = entry.ch;
      return;
    }
  }
}

}  // namespace zolten
