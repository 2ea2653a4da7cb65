#include "platform/pckeys.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "platform/russian_layout.h"

namespace pc::keys {
namespace {

constexpr Kind LETTER = Kind::Letter, SYMBOL = Kind::Symbol, KEYPAD = Kind::Keypad, FIXED = Kind::Fixed;
constexpr bool GREY = true, MAIN = false;

// The words as the enhanced keyboard's BIOS stores them (scan << 8 | character): normal, Shift,
// Ctrl, Alt. Char E0h marks the grey cursor block, scan E0h keypad / and Enter; char F0h is the
// fill-in for combinations the 84-key keyboard had no code for.
constexpr PhysicalKey KEYS[] = {
    {0x01, MAIN, FIXED, {0x011B, 0x011B, 0x011B, 0x01F0}},   // Esc
    {0x02, MAIN, SYMBOL, {0x0231, 0x0221, NONE, 0x7800}},    // 1 !
    {0x03, MAIN, SYMBOL, {0x0332, 0x0340, 0x0300, 0x7900}},  // 2 @
    {0x04, MAIN, SYMBOL, {0x0433, 0x0423, NONE, 0x7A00}},    // 3 #
    {0x05, MAIN, SYMBOL, {0x0534, 0x0524, NONE, 0x7B00}},    // 4 $
    {0x06, MAIN, SYMBOL, {0x0635, 0x0625, NONE, 0x7C00}},    // 5 %
    {0x07, MAIN, SYMBOL, {0x0736, 0x075E, 0x071E, 0x7D00}},  // 6 ^
    {0x08, MAIN, SYMBOL, {0x0837, 0x0826, NONE, 0x7E00}},    // 7 &
    {0x09, MAIN, SYMBOL, {0x0938, 0x092A, NONE, 0x7F00}},    // 8 *
    {0x0A, MAIN, SYMBOL, {0x0A39, 0x0A28, NONE, 0x8000}},    // 9 (
    {0x0B, MAIN, SYMBOL, {0x0B30, 0x0B29, NONE, 0x8100}},    // 0 )
    {0x0C, MAIN, SYMBOL, {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}},  // - _
    {0x0D, MAIN, SYMBOL, {0x0D3D, 0x0D2B, NONE, 0x8300}},    // = +
    {0x0E, MAIN, FIXED, {0x0E08, 0x0E08, 0x0E7F, 0x0EF0}},   // Backspace
    {0x0F, MAIN, FIXED, {0x0F09, 0x0F00, 0x9400, 0xA500}},   // Tab
    {0x10, MAIN, LETTER, {0x1071, 0x1051, 0x1011, 0x1000}},  // Q
    {0x11, MAIN, LETTER, {0x1177, 0x1157, 0x1117, 0x1100}},  // W
    {0x12, MAIN, LETTER, {0x1265, 0x1245, 0x1205, 0x1200}},  // E
    {0x13, MAIN, LETTER, {0x1372, 0x1352, 0x1312, 0x1300}},  // R
    {0x14, MAIN, LETTER, {0x1474, 0x1454, 0x1414, 0x1400}},  // T
    {0x15, MAIN, LETTER, {0x1579, 0x1559, 0x1519, 0x1500}},  // Y
    {0x16, MAIN, LETTER, {0x1675, 0x1655, 0x1615, 0x1600}},  // U
    {0x17, MAIN, LETTER, {0x1769, 0x1749, 0x1709, 0x1700}},  // I
    {0x18, MAIN, LETTER, {0x186F, 0x184F, 0x180F, 0x1800}},  // O
    {0x19, MAIN, LETTER, {0x1970, 0x1950, 0x1910, 0x1900}},  // P
    {0x1A, MAIN, SYMBOL, {0x1A5B, 0x1A7B, 0x1A1B, 0x1AF0}},  // [ {
    {0x1B, MAIN, SYMBOL, {0x1B5D, 0x1B7D, 0x1B1D, 0x1BF0}},  // ] }
    {0x1C, MAIN, FIXED, {0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0}},   // Enter
    {0x1C, GREY, FIXED, {0xE00D, 0xE00D, 0xE00A, 0xA600}},   // keypad Enter
    {0x1E, MAIN, LETTER, {0x1E61, 0x1E41, 0x1E01, 0x1E00}},  // A
    {0x1F, MAIN, LETTER, {0x1F73, 0x1F53, 0x1F13, 0x1F00}},  // S
    {0x20, MAIN, LETTER, {0x2064, 0x2044, 0x2004, 0x2000}},  // D
    {0x21, MAIN, LETTER, {0x2166, 0x2146, 0x2106, 0x2100}},  // F
    {0x22, MAIN, LETTER, {0x2267, 0x2247, 0x2207, 0x2200}},  // G
    {0x23, MAIN, LETTER, {0x2368, 0x2348, 0x2308, 0x2300}},  // H
    {0x24, MAIN, LETTER, {0x246A, 0x244A, 0x240A, 0x2400}},  // J
    {0x25, MAIN, LETTER, {0x256B, 0x254B, 0x250B, 0x2500}},  // K
    {0x26, MAIN, LETTER, {0x266C, 0x264C, 0x260C, 0x2600}},  // L
    {0x27, MAIN, SYMBOL, {0x273B, 0x273A, NONE, 0x27F0}},    // ; :
    {0x28, MAIN, SYMBOL, {0x2827, 0x2822, NONE, 0x28F0}},    // ' "
    {0x29, MAIN, SYMBOL, {0x2960, 0x297E, NONE, 0x29F0}},    // ` ~
    {0x2B, MAIN, SYMBOL, {0x2B5C, 0x2B7C, 0x2B1C, 0x2BF0}},  // \ |
    {0x2C, MAIN, LETTER, {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}},  // Z
    {0x2D, MAIN, LETTER, {0x2D78, 0x2D58, 0x2D18, 0x2D00}},  // X
    {0x2E, MAIN, LETTER, {0x2E63, 0x2E43, 0x2E03, 0x2E00}},  // C
    {0x2F, MAIN, LETTER, {0x2F76, 0x2F56, 0x2F16, 0x2F00}},  // V
    {0x30, MAIN, LETTER, {0x3062, 0x3042, 0x3002, 0x3000}},  // B
    {0x31, MAIN, LETTER, {0x316E, 0x314E, 0x310E, 0x3100}},  // N
    {0x32, MAIN, LETTER, {0x326D, 0x324D, 0x320D, 0x3200}},  // M
    {0x33, MAIN, SYMBOL, {0x332C, 0x333C, NONE, 0x33F0}},    // , <
    {0x34, MAIN, SYMBOL, {0x342E, 0x343E, NONE, 0x34F0}},    // . >
    {0x35, MAIN, SYMBOL, {0x352F, 0x353F, NONE, 0x35F0}},    // / ?
    {0x35, GREY, FIXED, {0xE02F, 0xE02F, 0x9500, 0xA400}},   // keypad /
    {0x37, MAIN, FIXED, {0x372A, 0x372A, 0x9600, 0x37F0}},   // keypad *
    {0x39, MAIN, FIXED, {0x3920, 0x3920, 0x3920, 0x3920}},   // Space
    {0x3B, MAIN, FIXED, {0x3B00, 0x5400, 0x5E00, 0x6800}},   // F1
    {0x3C, MAIN, FIXED, {0x3C00, 0x5500, 0x5F00, 0x6900}},   // F2
    {0x3D, MAIN, FIXED, {0x3D00, 0x5600, 0x6000, 0x6A00}},   // F3
    {0x3E, MAIN, FIXED, {0x3E00, 0x5700, 0x6100, 0x6B00}},   // F4
    {0x3F, MAIN, FIXED, {0x3F00, 0x5800, 0x6200, 0x6C00}},   // F5
    {0x40, MAIN, FIXED, {0x4000, 0x5900, 0x6300, 0x6D00}},   // F6
    {0x41, MAIN, FIXED, {0x4100, 0x5A00, 0x6400, 0x6E00}},   // F7
    {0x42, MAIN, FIXED, {0x4200, 0x5B00, 0x6500, 0x6F00}},   // F8
    {0x43, MAIN, FIXED, {0x4300, 0x5C00, 0x6600, 0x7000}},   // F9
    {0x44, MAIN, FIXED, {0x4400, 0x5D00, 0x6700, 0x7100}},   // F10
    {0x47, MAIN, KEYPAD, {0x4700, 0x4737, 0x7700, NONE}},    // keypad 7 Home
    {0x47, GREY, FIXED, {0x47E0, 0x47E0, 0x77E0, 0x9700}},   // Home
    {0x48, MAIN, KEYPAD, {0x4800, 0x4838, 0x8D00, NONE}},    // keypad 8 Up
    {0x48, GREY, FIXED, {0x48E0, 0x48E0, 0x8DE0, 0x9800}},   // Up
    {0x49, MAIN, KEYPAD, {0x4900, 0x4939, 0x8400, NONE}},    // keypad 9 PgUp
    {0x49, GREY, FIXED, {0x49E0, 0x49E0, 0x84E0, 0x9900}},   // PgUp
    {0x4A, MAIN, FIXED, {0x4A2D, 0x4A2D, 0x8E00, 0x4AF0}},   // keypad -
    {0x4B, MAIN, KEYPAD, {0x4B00, 0x4B34, 0x7300, NONE}},    // keypad 4 Left
    {0x4B, GREY, FIXED, {0x4BE0, 0x4BE0, 0x73E0, 0x9B00}},   // Left
    {0x4C, MAIN, KEYPAD, {0x4CF0, 0x4C35, 0x8F00, NONE}},    // keypad 5
    {0x4D, MAIN, KEYPAD, {0x4D00, 0x4D36, 0x7400, NONE}},    // keypad 6 Right
    {0x4D, GREY, FIXED, {0x4DE0, 0x4DE0, 0x74E0, 0x9D00}},   // Right
    {0x4E, MAIN, FIXED, {0x4E2B, 0x4E2B, 0x9000, 0x4EF0}},   // keypad +
    {0x4F, MAIN, KEYPAD, {0x4F00, 0x4F31, 0x7500, NONE}},    // keypad 1 End
    {0x4F, GREY, FIXED, {0x4FE0, 0x4FE0, 0x75E0, 0x9F00}},   // End
    {0x50, MAIN, KEYPAD, {0x5000, 0x5032, 0x9100, NONE}},    // keypad 2 Down
    {0x50, GREY, FIXED, {0x50E0, 0x50E0, 0x91E0, 0xA000}},   // Down
    {0x51, MAIN, KEYPAD, {0x5100, 0x5133, 0x7600, NONE}},    // keypad 3 PgDn
    {0x51, GREY, FIXED, {0x51E0, 0x51E0, 0x76E0, 0xA100}},   // PgDn
    {0x52, MAIN, KEYPAD, {0x5200, 0x5230, 0x9200, NONE}},    // keypad 0 Ins
    {0x52, GREY, FIXED, {0x52E0, 0x52E0, 0x92E0, 0xA200}},   // Ins
    {0x53, MAIN, KEYPAD, {0x5300, 0x532E, 0x9300, NONE}},    // keypad . Del
    {0x53, GREY, FIXED, {0x53E0, 0x53E0, 0x93E0, 0xA300}},   // Del
    {0x56, MAIN, SYMBOL, {0x565C, 0x567C, NONE, NONE}},      // the 102nd key, \ | left of Z
    {0x57, MAIN, FIXED, {0x8500, 0x8700, 0x8900, 0x8B00}},   // F11
    {0x58, MAIN, FIXED, {0x8600, 0x8800, 0x8A00, 0x8C00}},   // F12
};

// Where each (grey, make) is in KEYS, plus one; 0 where no key is.
constexpr std::array<uint8_t, 512> KEY_INDEX = [] {
  std::array<uint8_t, 512> index{};
  for (size_t i = 0; i < std::size(KEYS); i++) index[KEYS[i].grey * 256 + KEYS[i].make] = static_cast<uint8_t>(i + 1);
  return index;
}();

constexpr uint8_t MARKER_GREY = 0xE0, MARKER_FILL_IN = 0xF0;

std::optional<TypingKey> usKeyTyping(uint8_t ch) {
  // Space types a space on every layout; its words are fixed.
  if (ch == ' ') return TypingKey{findKey(0x39, false), ' ', ' ', false, false};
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
  if (ch == pc::layout::NUMERO_SIGN) return TypingKey{findKey(0x04, false), '3', ch, false, true};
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
  if (ch == MARKER_GREY || ch == MARKER_FILL_IN) return word(0, ch);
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
