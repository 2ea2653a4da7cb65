#include "term_keys.h"

#include <array>

#include "russian_layout.h"

namespace terminal {
namespace {

struct Chars {
  char plain;
  char shifted;
};

// The US layout: the characters of the typing keys, by make code.
constexpr std::array<Chars, 0x3A> US_LAYOUT = [] {
  std::array<Chars, 0x3A> t{};
  auto row = [&t](uint8_t first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i]; i++) t[first + i] = {plain[i], shifted[i]};
  };
  row(0x02, "1234567890-=", "!@#$%^&*()_+");
  row(0x10, "qwertyuiop[]", "QWERTYUIOP{}");
  row(0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~");
  row(0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?");
  t[make::SPACE] = {' ', ' '};
  return t;
}();

using pc::layout::NUMERO_SIGN;

// Letters have the BIOS's Ctrl pair (letter - 40h) and the Alt pair 00h.
bool isLetterKey(uint8_t m) {
  return (m >= 0x10 && m <= 0x19) || (m >= 0x1E && m <= 0x26) || (m >= 0x2C && m <= 0x32);
}
bool isTypingKey(uint8_t m) { return m < US_LAYOUT.size() && US_LAYOUT[m].plain != 0; }

// The Ctrl codes of the grey cursor block (also keypad 47h-53h with Ctrl).
std::optional<uint8_t> ctrlCursorCode(uint8_t m) {
  switch (m) {
    case make::HOME: return 0x77;
    case make::UP: return 0x8D;
    case make::PGUP: return 0x84;
    case make::LEFT: return 0x73;
    case make::KP_5: return 0x8F;
    case make::RIGHT: return 0x74;
    case make::END: return 0x75;
    case make::DOWN: return 0x91;
    case make::PGDN: return 0x76;
    case make::INS: return 0x92;
    case make::DEL: return 0x93;
    default: return std::nullopt;
  }
}

bool isCursorBlockKey(uint8_t m) { return m != make::KP_5 && ctrlCursorCode(m).has_value(); }

std::optional<Pair> keypadPair(const KeyStroke& k) {
  const bool alt = k.mods & ANY_ALT, ctrl = k.mods & ANY_CTRL;
  if (k.grey && k.make == make::SLASH) {
    if (alt) return Pair{0x00, 0xA4};
    if (ctrl) return Pair{0x00, 0x95};
    return Pair{'/', 0xE0};
  }
  if (k.grey && k.make == make::ENTER) {
    if (alt) return Pair{0x00, 0xA6};
    if (ctrl) return Pair{0x0A, 0xE0};
    return Pair{0x0D, 0xE0};
  }
  switch (k.make) {
    case make::KP_STAR: return alt ? Pair{0xF0, k.make} : ctrl ? Pair{0x00, 0x96} : Pair{'*', k.make};
    case make::KP_MINUS: return alt ? Pair{0xF0, k.make} : ctrl ? Pair{0x00, 0x8E} : Pair{'-', k.make};
    case make::KP_PLUS: return alt ? Pair{0xF0, k.make} : ctrl ? Pair{0x00, 0x90} : Pair{'+', k.make};
    default: break;
  }
  // 47h-53h: with Alt the digits feed the Alt-keypad entry and store nothing.
  if (alt) return std::nullopt;
  if (ctrl) return Pair{0x00, *ctrlCursorCode(k.make)};
  if (k.numeric == 1) return Pair{static_cast<uint8_t>(k.make == make::DEL ? '.' : '0' + keypadDigit(k.make)), k.make};
  if (k.make == make::KP_5) return Pair{0xF0, k.make};
  return Pair{0x00, k.make};
}

std::optional<Pair> functionKeyPair(uint8_t m, bool alt, bool ctrl, bool shift) {
  if (m >= make::F1 && m <= make::F10) {
    uint8_t scan = alt ? m + 0x2D : ctrl ? m + 0x23 : shift ? m + 0x19 : m;
    return Pair{0x00, scan};
  }
  uint8_t base = m == make::F11 ? 0x85 : 0x86;
  return Pair{0x00, static_cast<uint8_t>(base + (alt ? 6 : ctrl ? 4 : shift ? 2 : 0))};
}

std::optional<Pair> ctrlTypingPair(uint8_t m) {
  if (isLetterKey(m)) return Pair{static_cast<uint8_t>(US_LAYOUT[m].shifted - 0x40), m};
  switch (m) {
    case 0x03: return Pair{0x00, m};  // Ctrl-2
    case 0x07: return Pair{0x1E, m};  // Ctrl-6
    case make::MINUS: return Pair{0x1F, m};
    case make::LEFT_BRACKET: return Pair{0x1B, m};
    case make::RIGHT_BRACKET: return Pair{0x1D, m};
    case make::BACKSLASH: return Pair{0x1C, m};
    default: return std::nullopt;
  }
}

std::optional<Pair> altTypingPair(uint8_t m) {
  if (isLetterKey(m)) return Pair{0x00, m};
  if (m >= make::DIGIT_1 && m <= make::DIGIT_0) return Pair{0x00, static_cast<uint8_t>(m - make::DIGIT_1 + 0x78)};
  if (m == make::MINUS) return Pair{0x00, 0x82};
  if (m == make::EQUALS) return Pair{0x00, 0x83};
  if (m == make::KEY_102) return std::nullopt;
  return Pair{0xF0, m};  // the fill-ins of ` [ ] \ ; ' , . /
}

}  // namespace

bool isKeypadKey(const KeyStroke& k) {
  if (k.grey) return k.make == make::SLASH || k.make == make::ENTER;
  return (k.make >= make::HOME && k.make <= make::DEL) || k.make == make::KP_STAR;
}

int keypadDigit(uint8_t m) {
  constexpr int8_t DIGITS[] = {7, 8, 9, -1, 4, 5, 6, -1, 1, 2, 3, 0};
  if (m < make::HOME || m > make::INS) return -1;
  return DIGITS[m - make::HOME];
}

uint8_t keypadMakeForDigit(int digit) {
  constexpr uint8_t MAKES[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  return MAKES[digit];
}

std::optional<Pair> biosPair(const KeyStroke& k) {
  const bool alt = k.mods & ANY_ALT, ctrl = k.mods & ANY_CTRL, shift = k.mods & ANY_SHIFT;
  const uint8_t m = k.make;
  if (isKeypadKey(k)) return keypadPair(k);
  if (k.grey) {
    if (!isCursorBlockKey(m)) return std::nullopt;
    if (alt) return Pair{0x00, static_cast<uint8_t>(m + 0x50)};
    if (ctrl) return Pair{0xE0, *ctrlCursorCode(m)};
    return Pair{0xE0, m};
  }
  switch (m) {
    case make::ESC: return alt ? Pair{0xF0, m} : Pair{0x1B, m};
    case make::BACKSPACE: return alt ? Pair{0xF0, m} : ctrl ? Pair{0x7F, m} : Pair{0x08, m};
    case make::TAB:
      return alt ? Pair{0x00, 0xA5} : ctrl ? Pair{0x00, 0x94} : shift ? Pair{0x00, m} : Pair{0x09, m};
    case make::ENTER: return alt ? Pair{0xF0, m} : ctrl ? Pair{0x0A, m} : Pair{0x0D, m};
    case make::SPACE: return Pair{0x20, m};
    case make::F11:
    case make::F12: return functionKeyPair(m, alt, ctrl, shift);
    default: break;
  }
  if (m >= make::F1 && m <= make::F10) return functionKeyPair(m, alt, ctrl, shift);
  if (m == 0) {
    // A character no key types: only as text.
    if (alt || ctrl || k.text < 0) return std::nullopt;
    return Pair{static_cast<uint8_t>(k.text), 0};
  }
  if (!isTypingKey(m) && m != make::KEY_102) return std::nullopt;
  if (alt) return altTypingPair(m);
  if (ctrl) return ctrlTypingPair(m);
  uint8_t ch = k.text >= 0 ? static_cast<uint8_t>(k.text)
                           : static_cast<uint8_t>(m == make::KEY_102 ? (shift ? '|' : '\\') : usCharOf(m, shift));
  // р and Ё are the enhanced keyboard's marker codes: with a scan code they would be taken for
  // grey keys, so they come as the Alt-keypad entry gives them.
  if (ch == 0xE0 || ch == 0xF0) return Pair{ch, 0};
  return Pair{ch, m};
}

std::optional<KeyFor> keyForAscii(uint8_t ch) {
  for (uint8_t m = 0; m < US_LAYOUT.size(); m++) {
    if (US_LAYOUT[m].plain == 0) continue;
    if (static_cast<uint8_t>(US_LAYOUT[m].plain) == ch) return KeyFor{m, false};
    if (static_cast<uint8_t>(US_LAYOUT[m].shifted) == ch && ch != ' ') return KeyFor{m, true};
  }
  return std::nullopt;
}

std::optional<KeyFor> keyForCyrillic(uint8_t ch) {
  for (const pc::layout::CyrillicKey& k : pc::layout::RUSSIAN) {
    if (k.lower == ch) return KeyFor{k.make, false};
    if (k.upper == ch) return KeyFor{k.make, true};
  }
  if (ch == NUMERO_SIGN) return KeyFor{0x04, true};
  return std::nullopt;
}

KeyStroke strokeForChar(uint8_t ch, uint8_t mods) {
  KeyStroke k;
  k.text = ch;
  k.mods = mods;
  std::optional<KeyFor> key = ch < 0x80 ? keyForAscii(ch) : keyForCyrillic(ch);
  if (key) {
    k.make = key->make;
    if (key->shifted && !(mods & ANY_SHIFT)) k.mods |= SHIFT_L;
  }
  return k;
}

uint8_t usCharOf(uint8_t m, bool shifted) {
  if (m >= US_LAYOUT.size()) return 0;
  return static_cast<uint8_t>(shifted ? US_LAYOUT[m].shifted : US_LAYOUT[m].plain);
}

}  // namespace terminal
