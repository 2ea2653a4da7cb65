// Keys of an enhanced PC keyboard and the (character, scan code) pairs its BIOS stores for them.
// A terminal reports characters and sequences; the decoder turns them into a KeyStroke (which
// key, which modifiers, which character it produced) and biosPair gives what the BIOS would have
// put into its buffer for that key, from the keyboard's table in pckeys.h.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/scancodes.h"

namespace terminal {

// Modifiers of a keystroke. The side is known only where the terminal tells it; otherwise the
// left key is assumed.
constexpr uint8_t SHIFT_L = 0x01, SHIFT_R = 0x02, CTRL_L = 0x04, CTRL_R = 0x08, ALT_L = 0x10, ALT_R = 0x20;
constexpr uint8_t ANY_SHIFT = SHIFT_L | SHIFT_R, ANY_CTRL = CTRL_L | CTRL_R, ANY_ALT = ALT_L | ALT_R;

// The lock keys as the keyboard stands: on (toggled) and held down.
struct Locks {
  bool scrollOn = false, numOn = false, capsOn = false, insertOn = false;
  bool scrollHeld = false, numHeld = false, capsHeld = false;
};
// The BIOS shift flags (40:17h) and extended shift flags (40:18h) of a key pressed with mods.
uint8_t biosShiftFlags(uint8_t mods, const Locks& locks);
uint8_t biosShiftFlags2(uint8_t mods, const Locks& locks);

// The keys by their make codes (scan code set 1).
namespace scan = pc::scan;

struct KeyStroke {
  uint8_t make = 0;    // 0: no key of the PC keyboard (a character that no key types)
  bool grey = false;   // sent with the E0 prefix: the cursor block, keypad / and keypad Enter
  uint8_t mods = 0;
  int text = -1;       // the character it produced, code page 866; -1 when not known
  // Keypad keys 47h-53h: 1 when the key gives its digit (or "."), 0 when it acts as a cursor or
  // editing key, -1 when the Num Lock state decides.
  int8_t numeric = -1;
};

struct Pair {
  uint8_t ch;
  uint8_t scan;
  bool operator==(const Pair&) const = default;
};

// The numeric keypad: the keys 47h-53h (not grey), *, -, +, and the grey / and Enter.
bool isKeypadKey(const KeyStroke& key);
// A keypad key 47h-53h as a digit 0-9 (the "." key and others: -1).
int keypadDigit(uint8_t make);
// The keypad key (not grey, 47h-53h) that carries the digit.
uint8_t keypadMakeForDigit(int digit);

// What the BIOS stores for the key: nullopt where it stores nothing (Ctrl with most digits,
// Alt with a keypad digit, which feeds the Alt-keypad entry instead). Alt wins over Ctrl, Ctrl
// over Shift. A keypad key 47h-53h whose numeric is -1 must be resolved by the caller.
std::optional<Pair> biosPair(const KeyStroke& key);

struct KeyFor {
  uint8_t make;
  bool shifted;
};
// The key that types an ASCII character on the US layout.
std::optional<KeyFor> keyForAscii(uint8_t ch);
// The key that types a code page 866 character on the Russian layout (letters and "№").
std::optional<KeyFor> keyForCyrillic(uint8_t ch);
// The keystroke of a typed character (code page 866): its key on the US layout for ASCII, on the
// Russian layout for Cyrillic, no key for the rest; Shift when the layout needs it.
KeyStroke strokeForChar(uint8_t ch, uint8_t mods = 0);
// The unshifted ASCII character of a key on the US layout (0 for keys that type none).
uint8_t usCharOf(uint8_t make, bool shifted);

}  // namespace terminal
