// The keys of an enhanced (101/102-key) PC keyboard and the buffer words its BIOS stores for them.
// This is the one table both front-ends read: the key script and the terminal decoder turn their
// input into a key and a column of the table, so they cannot disagree about what a key gives.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace pc::keys {

// A buffer word: scan << 8 | character, as the BIOS stores it. NONE: it stores nothing.
constexpr int NONE = -1;
constexpr int word(uint8_t scan, uint8_t ch) { return scan << 8 | ch; }
constexpr uint8_t charOf(int word) { return static_cast<uint8_t>(word & 0xFF); }
constexpr uint8_t scanOf(int word) { return static_cast<uint8_t>(word >> 8); }

// The four words the BIOS keeps per key.
struct Words {
  int normal, shift, ctrl, alt;
};

enum class Column : uint8_t { Normal, Shift, Ctrl, Alt };

// The BIOS's precedence: Alt over Ctrl over Shift. shiftWord: Shift acts, after a lock key swapped it.
Column columnOf(bool shiftWord, bool ctrl, bool alt);
int wordIn(const Words& words, Column column);

enum class Kind : uint8_t {
  Letter,  // types a letter of the layout; Caps Lock swaps the normal and Shift words
  Symbol,  // types a digit or punctuation mark of the layout
  Keypad,  // keypad 47h-53h: normal is the cursor key, Shift the digit; Num Lock swaps them, and
           // with Alt the digits feed the Alt-keypad entry instead of storing a word
  Fixed,   // the rest: its words depend on no layout and no lock
};

struct PhysicalKey {
  uint8_t make;  // make code, scan code set 1
  bool grey;     // sent with the E0 prefix: the cursor block, keypad / and keypad Enter
  Kind kind;
  Words words;  // for Letter and Symbol keys the characters of the US layout
};

// Every key that stores words, ordered by make code (a grey key after its keypad twin).
std::span<const PhysicalKey> allKeys();
// The key with this make code; nullptr for keys that store no words (Shift, Ctrl, the locks...).
const PhysicalKey* findKey(uint8_t make, bool grey);

// Whether a key gives its Shift word: Shift held, reversed by Caps Lock for letters and by
// Num Lock for the keypad's 47h-53h.
bool givesShiftWord(const PhysicalKey& key, bool shiftHeld, bool capsOn, bool numOn);

// The word a key stores when it types a character: with the key's make code, except that р and
// Ё (E0h, F0h) come with scan 0 as the Alt-keypad entry gives them; with a scan code they would
// read as the grey-key and fill-in markers.
int typedWord(uint8_t make, uint8_t ch);

// The key that types a code page 866 character: ASCII on the US layout, Cyrillic letters and
// "№" on the Russian layout.
struct TypingKey {
  const PhysicalKey* key;
  uint8_t normal, shifted;  // the key's two characters on that layout
  bool letter;              // Caps Lock swaps them
  bool needsShift;          // the character is the shifted one
};
std::optional<TypingKey> keyTyping(uint8_t ch);
// The words of a key on the layout that types the character: its two characters, the key's
// Ctrl and Alt words (those go by the physical key whatever the layout).
Words layoutWords(const TypingKey& typing);

}  // namespace pc::keys
