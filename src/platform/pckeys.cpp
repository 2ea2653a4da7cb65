#include "platform/pckeys.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "platform/russian_layout.h"
#include "platform/scancodes.h"

namespace pc::keys {
namespace {

// The table names its keys by their scan codes.
using namespace pc::scan;

constexpr Kind LETTER = Kind::Letter, SYMBOL = Kind::Symbol, KEYPAD = Kind::Keypad, FIXED = Kind::Fixed;
constexpr bool GREY = true, MAIN = false;

// The words of a key that stores its make code with every character; NONE where it stores nothing.
constexpr Words ownWords(uint8_t make, int normal, int shift, int ctrl, int alt) {
  auto own = [make](int ch) { return ch == NONE ? NONE : word(make, static_cast<uint8_t>(ch)); };
  return {own(normal), own(shift), own(ctrl), own(alt)};
}
// A letter: its small and capital letter, with Ctrl its control character, with Alt code 0.
constexpr Words letterWords(uint8_t make, char small) {
  const auto ch = static_cast<uint8_t>(small);
  return {word(make, ch), word(make, static_cast<uint8_t>(ch - 0x20)), word(make, ch & 0x1F), word(make, 0)};
}
// A function key: code 0 with a scan code for each of the four.
constexpr Words functionKeyWords(uint8_t normal, uint8_t shift, uint8_t ctrl, uint8_t alt) {
  return {word(normal, 0), word(shift, 0), word(ctrl, 0), word(alt, 0)};
}
// A keypad key 47h-53h: the cursor or editing key (code 0), with Shift its digit, with Ctrl a scan
// code of its own; with Alt it feeds the Alt-keypad entry.
constexpr Words keypadWords(uint8_t make, char digit, uint8_t ctrl) {
  return {word(make, 0), word(make, static_cast<uint8_t>(digit)), word(ctrl, 0), NONE};
}
// A key of the grey cursor block: its twin's scan codes marked with GREY_KEY, with Alt a scan code
// of its own.
constexpr Words greyKeyWords(uint8_t make, uint8_t ctrl, uint8_t alt) {
  return {word(make, GREY_KEY), word(make, GREY_KEY), word(ctrl, GREY_KEY), word(alt, 0)};
}

// The words as the enhanced keyboard's BIOS stores them (scan << 8 | character): normal, Shift,
// Ctrl, Alt. GREY_KEY marks the grey cursor block, GREY_KEYPAD keypad / and Enter; FILL_IN stands
// for combinations the 84-key keyboard had no code for.
constexpr PhysicalKey KEYS[] = {
    {ESC, MAIN, FIXED, ownWords(ESC, 0x1B, 0x1B, 0x1B, FILL_IN)},
    {DIGIT_1, MAIN, SYMBOL, {word(DIGIT_1, '1'), word(DIGIT_1, '!'), NONE, word(ALT_1, 0)}},
    {DIGIT_2, MAIN, SYMBOL, {word(DIGIT_2, '2'), word(DIGIT_2, '@'), word(DIGIT_2, 0), word(ALT_2, 0)}},
    {DIGIT_3, MAIN, SYMBOL, {word(DIGIT_3, '3'), word(DIGIT_3, '#'), NONE, word(ALT_3, 0)}},
    {DIGIT_4, MAIN, SYMBOL, {word(DIGIT_4, '4'), word(DIGIT_4, '$'), NONE, word(ALT_4, 0)}},
    {DIGIT_5, MAIN, SYMBOL, {word(DIGIT_5, '5'), word(DIGIT_5, '%'), NONE, word(ALT_5, 0)}},
    {DIGIT_6, MAIN, SYMBOL, {word(DIGIT_6, '6'), word(DIGIT_6, '^'), word(DIGIT_6, 0x1E), word(ALT_6, 0)}},
    {DIGIT_7, MAIN, SYMBOL, {word(DIGIT_7, '7'), word(DIGIT_7, '&'), NONE, word(ALT_7, 0)}},
    {DIGIT_8, MAIN, SYMBOL, {word(DIGIT_8, '8'), word(DIGIT_8, '*'), NONE, word(ALT_8, 0)}},
    {DIGIT_9, MAIN, SYMBOL, {word(DIGIT_9, '9'), word(DIGIT_9, '('), NONE, word(ALT_9, 0)}},
    {DIGIT_0, MAIN, SYMBOL, {word(DIGIT_0, '0'), word(DIGIT_0, ')'), NONE, word(ALT_0, 0)}},
    {MINUS, MAIN, SYMBOL, {word(MINUS, '-'), word(MINUS, '_'), word(MINUS, 0x1F), word(ALT_MINUS, 0)}},
    {EQUALS, MAIN, SYMBOL, {word(EQUALS, '='), word(EQUALS, '+'), NONE, word(ALT_EQUALS, 0)}},
    {BACKSPACE, MAIN, FIXED, ownWords(BACKSPACE, 0x08, 0x08, 0x7F, FILL_IN)},
    {TAB, MAIN, FIXED, {word(TAB, 0x09), word(TAB, 0), word(CTRL_TAB, 0), word(ALT_TAB, 0)}},
    {Q, MAIN, LETTER, letterWords(Q, 'q')},
    {W, MAIN, LETTER, letterWords(W, 'w')},
    {E, MAIN, LETTER, letterWords(E, 'e')},
    {R, MAIN, LETTER, letterWords(R, 'r')},
    {T, MAIN, LETTER, letterWords(T, 't')},
    {Y, MAIN, LETTER, letterWords(Y, 'y')},
    {U, MAIN, LETTER, letterWords(U, 'u')},
    {I, MAIN, LETTER, letterWords(I, 'i')},
    {O, MAIN, LETTER, letterWords(O, 'o')},
    {P, MAIN, LETTER, letterWords(P, 'p')},
    {LEFT_BRACKET, MAIN, SYMBOL, ownWords(LEFT_BRACKET, '[', '{', 0x1B, FILL_IN)},
    {RIGHT_BRACKET, MAIN, SYMBOL, ownWords(RIGHT_BRACKET, ']', '}', 0x1D, FILL_IN)},
    {ENTER, MAIN, FIXED, ownWords(ENTER, 0x0D, 0x0D, 0x0A, FILL_IN)},
    {ENTER, GREY, FIXED, {word(GREY_KEYPAD, 0x0D), word(GREY_KEYPAD, 0x0D), word(GREY_KEYPAD, 0x0A), word(ALT_KP_ENTER, 0)}},  // keypad Enter
    {A, MAIN, LETTER, letterWords(A, 'a')},
    {S, MAIN, LETTER, letterWords(S, 's')},
    {D, MAIN, LETTER, letterWords(D, 'd')},
    {F, MAIN, LETTER, letterWords(F, 'f')},
    {G, MAIN, LETTER, letterWords(G, 'g')},
    {H, MAIN, LETTER, letterWords(H, 'h')},
    {J, MAIN, LETTER, letterWords(J, 'j')},
    {K, MAIN, LETTER, letterWords(K, 'k')},
    {L, MAIN, LETTER, letterWords(L, 'l')},
    {SEMICOLON, MAIN, SYMBOL, ownWords(SEMICOLON, ';', ':', NONE, FILL_IN)},
    {QUOTE, MAIN, SYMBOL, ownWords(QUOTE, '\'', '"', NONE, FILL_IN)},
    {GRAVE, MAIN, SYMBOL, ownWords(GRAVE, '`', '~', NONE, FILL_IN)},
    {BACKSLASH, MAIN, SYMBOL, ownWords(BACKSLASH, '\\', '|', 0x1C, FILL_IN)},
    {Z, MAIN, LETTER, letterWords(Z, 'z')},
    {X, MAIN, LETTER, letterWords(X, 'x')},
    {C, MAIN, LETTER, letterWords(C, 'c')},
    {V, MAIN, LETTER, letterWords(V, 'v')},
    {B, MAIN, LETTER, letterWords(B, 'b')},
    {N, MAIN, LETTER, letterWords(N, 'n')},
    {M, MAIN, LETTER, letterWords(M, 'm')},
    {COMMA, MAIN, SYMBOL, ownWords(COMMA, ',', '<', NONE, FILL_IN)},
    {PERIOD, MAIN, SYMBOL, ownWords(PERIOD, '.', '>', NONE, FILL_IN)},
    {SLASH, MAIN, SYMBOL, ownWords(SLASH, '/', '?', NONE, FILL_IN)},
    {SLASH, GREY, FIXED, {word(GREY_KEYPAD, '/'), word(GREY_KEYPAD, '/'), word(CTRL_KP_SLASH, 0), word(ALT_KP_SLASH, 0)}},  // keypad /
    {KP_STAR, MAIN, FIXED, {word(KP_STAR, '*'), word(KP_STAR, '*'), word(CTRL_KP_STAR, 0), word(KP_STAR, FILL_IN)}},  // keypad *
    {SPACE, MAIN, FIXED, ownWords(SPACE, ' ', ' ', ' ', ' ')},
    {F1, MAIN, FIXED, functionKeyWords(F1, SHIFT_F1, CTRL_F1, ALT_F1)},
    {F2, MAIN, FIXED, functionKeyWords(F2, SHIFT_F2, CTRL_F2, ALT_F2)},
    {F3, MAIN, FIXED, functionKeyWords(F3, SHIFT_F3, CTRL_F3, ALT_F3)},
    {F4, MAIN, FIXED, functionKeyWords(F4, SHIFT_F4, CTRL_F4, ALT_F4)},
    {F5, MAIN, FIXED, functionKeyWords(F5, SHIFT_F5, CTRL_F5, ALT_F5)},
    {F6, MAIN, FIXED, functionKeyWords(F6, SHIFT_F6, CTRL_F6, ALT_F6)},
    {F7, MAIN, FIXED, functionKeyWords(F7, SHIFT_F7, CTRL_F7, ALT_F7)},
    {F8, MAIN, FIXED, functionKeyWords(F8, SHIFT_F8, CTRL_F8, ALT_F8)},
    {F9, MAIN, FIXED, functionKeyWords(F9, SHIFT_F9, CTRL_F9, ALT_F9)},
    {F10, MAIN, FIXED, functionKeyWords(F10, SHIFT_F10, CTRL_F10, ALT_F10)},
    {HOME, MAIN, KEYPAD, keypadWords(HOME, '7', CTRL_HOME)},  // keypad 7 Home
    {HOME, GREY, FIXED, greyKeyWords(HOME, CTRL_HOME, ALT_HOME)},
    {UP, MAIN, KEYPAD, keypadWords(UP, '8', CTRL_UP)},  // keypad 8 Up
    {UP, GREY, FIXED, greyKeyWords(UP, CTRL_UP, ALT_UP)},
    {PGUP, MAIN, KEYPAD, keypadWords(PGUP, '9', CTRL_PGUP)},  // keypad 9 PgUp
    {PGUP, GREY, FIXED, greyKeyWords(PGUP, CTRL_PGUP, ALT_PGUP)},
    {KP_MINUS, MAIN, FIXED, {word(KP_MINUS, '-'), word(KP_MINUS, '-'), word(CTRL_KP_MINUS, 0), word(KP_MINUS, FILL_IN)}},  // keypad -
    {LEFT, MAIN, KEYPAD, keypadWords(LEFT, '4', CTRL_LEFT)},  // keypad 4 Left
    {LEFT, GREY, FIXED, greyKeyWords(LEFT, CTRL_LEFT, ALT_LEFT)},
    {KP_5, MAIN, KEYPAD, {word(KP_5, FILL_IN), word(KP_5, '5'), word(CTRL_KP_5, 0), NONE}},  // keypad 5
    {RIGHT, MAIN, KEYPAD, keypadWords(RIGHT, '6', CTRL_RIGHT)},  // keypad 6 Right
    {RIGHT, GREY, FIXED, greyKeyWords(RIGHT, CTRL_RIGHT, ALT_RIGHT)},
    {KP_PLUS, MAIN, FIXED, {word(KP_PLUS, '+'), word(KP_PLUS, '+'), word(CTRL_KP_PLUS, 0), word(KP_PLUS, FILL_IN)}},  // keypad +
    {END, MAIN, KEYPAD, keypadWords(END, '1', CTRL_END)},  // keypad 1 End
    {END, GREY, FIXED, greyKeyWords(END, CTRL_END, ALT_END)},
    {DOWN, MAIN, KEYPAD, keypadWords(DOWN, '2', CTRL_DOWN)},  // keypad 2 Down
    {DOWN, GREY, FIXED, greyKeyWords(DOWN, CTRL_DOWN, ALT_DOWN)},
    {PGDN, MAIN, KEYPAD, keypadWords(PGDN, '3', CTRL_PGDN)},  // keypad 3 PgDn
    {PGDN, GREY, FIXED, greyKeyWords(PGDN, CTRL_PGDN, ALT_PGDN)},
    {INS, MAIN, KEYPAD, keypadWords(INS, '0', CTRL_INS)},  // keypad 0 Ins
    {INS, GREY, FIXED, greyKeyWords(INS, CTRL_INS, ALT_INS)},
    {DEL, MAIN, KEYPAD, keypadWords(DEL, '.', CTRL_DEL)},  // keypad . Del
    {DEL, GREY, FIXED, greyKeyWords(DEL, CTRL_DEL, ALT_DEL)},
    {KEY_102, MAIN, SYMBOL, ownWords(KEY_102, '\\', '|', NONE, NONE)},  // the 102nd key, \ | left of Z
    {F11, MAIN, FIXED, functionKeyWords(STORED_F11, SHIFT_F11, CTRL_F11, ALT_F11)},
    {F12, MAIN, FIXED, functionKeyWords(STORED_F12, SHIFT_F12, CTRL_F12, ALT_F12)},
};

// Where each (grey, make) is in KEYS, plus one; 0 where no key is.
constexpr std::array<uint8_t, 512> KEY_INDEX = [] {
  std::array<uint8_t, 512> index{};
  for (size_t i = 0; i < std::size(KEYS); i++) index[KEYS[i].grey * 256 + KEYS[i].make] = static_cast<uint8_t>(i + 1);
  return index;
}();

std::optional<TypingKey> usKeyTyping(uint8_t ch) {
  // Space types a space on every layout; its words are fixed.
  if (ch == ' ') return TypingKey{findKey(SPACE, false), ' ', ' ', false, false};
  for (const PhysicalKey& k : KEYS) {
    if (k.kind != Kind::Letter && k.kind != Kind::Symbol) continue;
    uint8_t normal = charOf(k.words.normal), shifted = charOf(k.words.shift);
    if (ch == normal || ch == shifted) return TypingKey{&k, normal, shifted, k.kind == Kind::Letter, ch == shifted};
  }
  return std::nullopt;
}

std::optional<TypingKey> russianKeyTyping(uint8_t ch) {
  for (const pc::layout::CyrillicKey& c : pc::layout::RUSSIAN)
    if (ch == c.lower || ch == c.upper) return TypingKey{findKey(c.make, false), c.lower, c.upper, true, ch == c.upper};
  // Shift-3 of the Russian layout; its other characters are those of the US layout.
  if (ch == pc::layout::NUMERO_SIGN) return TypingKey{findKey(DIGIT_3, false), '3', ch, false, true};
  return std::nullopt;
}

}  // namespace

Column columnOf(bool shiftWord, bool ctrl, bool alt) {
  if (alt) return Column::Alt;
  if (ctrl) return Column::Ctrl;
  return shiftWord ? Column::Shift : Column::Normal;
}

int wordIn(const Words& words, Column column) {
  switch (column) {
    case Column::Normal: return words.normal;
    case Column::Shift: return words.shift;
    case Column::Ctrl: return words.ctrl;
    case Column::Alt: return words.alt;
  }
  return NONE;
}

std::span<const PhysicalKey> allKeys() { return KEYS; }

const PhysicalKey* findKey(uint8_t make, bool grey) {
  uint8_t at = KEY_INDEX[grey * 256 + make];
  return at ? &KEYS[at - 1] : nullptr;
}

bool givesShiftWord(const PhysicalKey& key, bool shiftHeld, bool capsOn, bool numOn) {
  if (key.kind == Kind::Letter) return shiftHeld != capsOn;
  if (key.kind == Kind::Keypad) return shiftHeld != numOn;
  return shiftHeld;
}

int typedWord(uint8_t make, uint8_t ch) {
  if (ch == GREY_KEY || ch == FILL_IN) return word(0, ch);
  return word(make, ch);
}

std::optional<TypingKey> keyTyping(uint8_t ch) {
  if (ch < 0x80) return usKeyTyping(ch);
  return russianKeyTyping(ch);
}

Words layoutWords(const TypingKey& typing) {
  uint8_t make = typing.key->make;
  return {typedWord(make, typing.normal), typedWord(make, typing.shifted), typing.key->words.ctrl,
          typing.key->words.alt};
}

}  // namespace pc::keys
