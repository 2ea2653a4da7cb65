/*
 * Turns a keystroke into the character and scan code the BIOS would store, and works back from a
 * character to the key that types it. Key lookups rest on the table in pckeys.h: biosPair finds
 * the key, lets columnOf choose one of its words from the modifiers, and splits that word in two.
 * strokeForChar goes the other way, and its result can be handed to biosPair. No state is kept
 * here, so the lock keys come in as arguments.
 */
#include "platform/terminal/term_keys.h"

#include <span>

#include "platform/keyboard.h"
#include "platform/pckeys.h"

namespace terminal {
namespace {

using pc::keys::Column;
using pc::keys::Kind;
using pc::keys::PhysicalKey;

bool typesText(const PhysicalKey& key) { return key.kind == Kind::Letter || key.kind == Kind::Symbol; }

// The column of the key's words the BIOS takes. Shift does not decide on the keypad's 47h-53h:
// numeric does, which the caller worked out from Num Lock and Shift.
Column columnOf(const PhysicalKey& key, const KeyStroke& k) {
  // Only 1 picks the digit: an unresolved -1 would quietly count as the cursor key.
  bool shiftWord = key.kind == Kind::Keypad ? k.numeric == 1 : (k.mods & ANY_SHIFT) != 0;
  return pc::keys::columnOf(shiftWord, k.mods & ANY_CTRL, k.mods & ANY_ALT);
}

// A character that no key types: only as text, as the Alt-keypad entry gives it.
std::optional<Pair> textPair(const KeyStroke& k) {
  if ((k.mods & (ANY_ALT | ANY_CTRL)) || k.text < 0) return std::nullopt;
  return Pair{static_cast<uint8_t>(k.text), 0};
}

const PhysicalKey* keypadKey(uint8_t m) {
  const PhysicalKey* key = pc::keys::findKey(m, false);
  return key && key->kind == Kind::Keypad ? key : nullptr;
}

}  // namespace

bool isKeypadKey(const KeyStroke& k) {
  // The grey cursor block shares make codes with 47h-53h, so grey must be tested before the range.
  if (k.grey) return k.make == scan::SLASH || k.make == scan::ENTER;
  return (k.make >= scan::HOME && k.make <= scan::DEL) || k.make == scan::KP_STAR;
}

int keypadDigit(uint8_t m) {
  const PhysicalKey* key = keypadKey(m);
  uint8_t digit = key ? pc::keys::charOf(key->words.shift) : 0;
  // The digit is read from the shifted word: 47h carries '7', giving 7, while '.' (2Eh) lies below
  // '0' and gives -1.
  return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

uint8_t keypadMakeForDigit(int digit) {
  for (const PhysicalKey& key : pc::keys::allKeys())
    if (key.kind == Kind::Keypad && pc::keys::charOf(key.words.shift) == '0' + digit) return key.make;
  // 0, the make code that stands for no key, tells the caller that nothing matched.
  return 0;
}

std::optional<Pair> biosPair(const KeyStroke& k) {
  if (k.make == 0 && !k.grey) return textPair(k);
  const PhysicalKey* key = pc::keys::findKey(k.make, k.grey);
  if (!key) return std::nullopt;
  Column column = columnOf(*key, k);
  int word = pc::keys::wordIn(key->words, column);
  if (word == pc::keys::NONE) return std::nullopt;
  // The terminal tells what the key typed on the layout in use; the BIOS stores that character.
  bool typed = column == Column::Normal || column == Column::Shift;
  // With Ctrl or Alt the table's word stands, whatever text the terminal sent; an unknown text
  // (-1) also leaves it.
  if (typed && typesText(*key) && k.text >= 0) word = pc::keys::typedWord(k.make, static_cast<uint8_t>(k.text));
  return Pair{pc::keys::charOf(word), pc::keys::scanOf(word)};
}

std::optional<KeyFor> keyForAscii(uint8_t ch) {
  if (ch >= 0x80) return std::nullopt;
  std::optional<pc::keys::TypingKey> typing = pc::keys::keyTyping(ch);
  if (!typing) return std::nullopt;
  return KeyFor{typing->key->make, typing->needsShift};
}

std::optional<KeyFor> keyForCyrillic(uint8_t ch) {
  if (ch < 0x80) return std::nullopt;
  std::optional<pc::keys::TypingKey> typing = pc::keys::keyTyping(ch);
  if (!typing) return std::nullopt;
  return KeyFor{typing->key->make, typing->needsShift};
}

KeyStroke strokeForChar(uint8_t ch, uint8_t mods) {
  KeyStroke k;
  k.text = ch;
  k.mods = mods;
  if (std::optional<pc::keys::TypingKey> typing = pc::keys::keyTyping(ch)) {
    k.make = typing->key->make;
    // A Shift already in mods is kept, so a right Shift does not gain a left one beside it.
    if (typing->needsShift && !(mods & ANY_SHIFT)) k.mods |= SHIFT_L;
  }
  return k;
}

uint8_t usCharOf(uint8_t m, bool shifted) {
  if (m == scan::SPACE) return ' ';
  const PhysicalKey* key = pc::keys::findKey(m, false);
  if (!key || !typesText(*key)) return 0;
  return pc::keys::charOf(shifted ? key->words.shift : key->words.normal);
}

uint8_t biosShiftFlags(uint8_t mods, const Locks& locks) {
  uint8_t f = 0;
  if (mods & SHIFT_L) f |= pc::kbd::LEFT_SHIFT;
  if (mods & SHIFT_R) f |= pc::kbd::RIGHT_SHIFT;
  if (mods & ANY_CTRL) f |= pc::kbd::CTRL;
  if (mods & ANY_ALT) f |= pc::kbd::ALT;
  if (locks.scrollOn) f |= pc::kbd::SCROLL_ON;
  if (locks.numOn) f |= pc::kbd::NUM_ON;
  if (locks.capsOn) f |= pc::kbd::CAPS_ON;
  if (locks.insertOn) f |= pc::kbd::INSERT_ON;
  return f;
}

uint8_t biosShiftFlags2(uint8_t mods, const Locks& locks) {
  uint8_t f = 0;
  // Only the left keys have bits here, so a right Ctrl shows up in biosShiftFlags alone.
  if (mods & CTRL_L) f |= pc::kbd::LEFT_CTRL_HELD;
  if (mods & ALT_L) f |= pc::kbd::LEFT_ALT_HELD;
  if (locks.scrollHeld) f |= pc::kbd::SCROLL_HELD;
  if (locks.numHeld) f |= pc::kbd::NUM_HELD;
  if (locks.capsHeld) f |= pc::kbd::CAPS_HELD;
  return f;
}

}  // namespace terminal
