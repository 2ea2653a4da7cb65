// Character mappings of code page 866.
#include "text/mappings.h"

#include <array>

#include "core/state.h"
#include "platform/scancodes.h"

namespace zolten {

namespace {

constexpr int LAYOUT_ROW_LENGTH = 75;

// Position i of one row is the character the same key gives on the other layout: the upper row
// of letters with Shift, then without Shift, then the shifted digits.
constexpr uint8_t LatinLayoutRow[LAYOUT_ROW_LENGTH] = {
    0x51, 0x57, 0x45, 0x52, 0x54, 0x59, 0x55, 0x49, 0x4F, 0x50, 0x7B, 0x7D, 0x41, 0x53, 0x44,
    0x46, 0x47, 0x48, 0x4A, 0x4B, 0x4C, 0x3A, 0x22, 0x5A, 0x58, 0x43, 0x56, 0x42, 0x4E, 0x4D,
    0x3C, 0x3E, 0x3F, 0x7E, 0x71, 0x77, 0x65, 0x72, 0x74, 0x79, 0x75, 0x69, 0x6F, 0x70, 0x5B,
    0x5D, 0x61, 0x73, 0x64, 0x66, 0x67, 0x68, 0x6A, 0x6B, 0x6C, 0x3B, 0x7A, 0x78, 0x63, 0x76,
    0x62, 0x6E, 0x6D, 0x2C, 0x2E, 0x2F, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x7C, 0x60, 0x27,
};
constexpr uint8_t CyrillicLayoutRow[LAYOUT_ROW_LENGTH] = {
    0x89, 0x96, 0x93, 0x8A, 0x85, 0x8D, 0x83, 0x98, 0x99, 0x87, 0x95, 0x9A, 0x94, 0x9B, 0x82,
    0x80, 0x8F, 0x90, 0x8E, 0x8B, 0x84, 0x86, 0x9D, 0x9F, 0x97, 0x91, 0x8C, 0x88, 0x92, 0x9C,
    0x81, 0x9E, 0x2C, 0xF0, 0xA9, 0xE6, 0xE3, 0xAA, 0xA5, 0xAD, 0xA3, 0xE8, 0xE9, 0xA7, 0xE5,
    0xEA, 0xE4, 0xEB, 0xA2, 0xA0, 0xAF, 0xE0, 0xAE, 0xAB, 0xA4, 0xA6, 0xEF, 0xE7, 0xE1, 0xAC,
    0xA8, 0xE2, 0xEC, 0xA1, 0xEE, 0x2E, 0x22, 0xFC, 0x3B, 0x25, 0x3A, 0x3F, 0x2F, 0xF1, 0xED,
};

using CharTable = std::array<uint8_t, 256>;

// A character that occurs twice in its source row maps by its first position.
constexpr CharTable layoutTable(const uint8_t (&from)[LAYOUT_ROW_LENGTH],
                                const uint8_t (&to)[LAYOUT_ROW_LENGTH]) {
  CharTable table{};
  std::array<bool, 256> seen{};
  for (int c = 0; c < 256; c++) table[c] = static_cast<uint8_t>(c);
  for (int i = 0; i < LAYOUT_ROW_LENGTH; i++) {
    if (seen[from[i]]) continue;
    seen[from[i]] = true;
    table[from[i]] = to[i];
  }
  return table;
}

constexpr CharTable LatinToCyrillicTable = layoutTable(LatinLayoutRow, CyrillicLayoutRow);
constexpr CharTable CyrillicToLatinTable = layoutTable(CyrillicLayoutRow, LatinLayoutRow);

bool inRange(uint8_t ch, uint8_t first, uint8_t last) { return ch >= first && ch <= last; }

// Box-drawing characters that carry a vertical stroke become "|" in code page 1251, the others "-".
bool boxWithVerticalStroke(uint8_t ch) {
  return inRange(ch, 0xB3, 0xB6) || inRange(ch, 0xB9, 0xBA) || ch == 0xC3 || inRange(ch, 0xC6, 0xC7) ||
         ch == 0xCC;
}
bool otherBoxDrawing(uint8_t ch) {
  return inRange(ch, 0xB7, 0xB8) || inRange(ch, 0xBB, 0xC2) || inRange(ch, 0xC4, 0xC5) ||
         inRange(ch, 0xC8, 0xCB) || inRange(ch, 0xCD, 0xDA);
}

}  // namespace

uint8_t upperCase866(uint8_t ch) {
  if (inRange(ch, 'a', 'z') || inRange(ch, 0xA0, 0xAF)) return static_cast<uint8_t>(ch - 0x20);
  if (inRange(ch, 0xE0, 0xEF)) return static_cast<uint8_t>(ch - 0x50);
  if (ch == 0xF1) return 0xF0;
  return ch;
}

uint8_t lowerCase866(uint8_t ch) {
  if (inRange(ch, 'A', 'Z') || inRange(ch, 0x80, 0x8F)) return static_cast<uint8_t>(ch + 0x20);
  if (inRange(ch, 0x90, 0x9F)) return static_cast<uint8_t>(ch + 0x50);
  if (ch == 0xF0) return 0xF1;
  return ch;
}

uint8_t latinToCyrillic(uint8_t ch) { return LatinToCyrillicTable[ch]; }

uint8_t cyrillicToLatin(uint8_t ch) { return CyrillicToLatinTable[ch]; }

uint8_t to1251(uint8_t ch) {
  if (inRange(ch, 0x80, 0xAF)) return static_cast<uint8_t>(ch + 0x40);
  if (inRange(ch, 0xE0, 0xEF)) return static_cast<uint8_t>(ch + 0x10);
  if (ch == 0xF0) return 0xA8;
  if (ch == 0xF1) return 0xB8;
  if (boxWithVerticalStroke(ch)) return '|';
  if (otherBoxDrawing(ch)) return '-';
  return ch;
}

uint8_t from1251(uint8_t ch) {
  if (inRange(ch, 0xC0, 0xEF)) return static_cast<uint8_t>(ch - 0x40);
  if (inRange(ch, 0xF0, 0xFF)) return static_cast<uint8_t>(ch - 0x10);
  if (ch == 0xA8) return 0xF0;
  if (ch == 0xB8) return 0xF1;
  return ch;
}

bool isCyrillicLetter(uint8_t ch) { return inRange(ch, 0x80, 0xAF) || inRange(ch, 0xE0, 0xEF); }

bool handlingShiftF3() {
  return (ed.input.keyChar == 0 && ed.input.keyScan == pc::scan::SHIFT_F3) || ed.input.keyChar == pc::scan::SHIFT_F3;
}

LineStr convertString(const LineStr& s, CharMapping mapping) {
  // Only the layout exchange of Shift-F3 stops early; the check on the mapping keeps a letter
  // "V" (also 56h) in keyChar from cutting short a case conversion of typed text.
  const bool stopAtCyrillic = mapping == latinToCyrillic && handlingShiftF3();
  LineStr out = s;
  for (int p = 1; p <= out.length(); p++) {
    if (stopAtCyrillic && isCyrillicLetter(out[p])) break;
    out[p] = mapping(out[p]);
  }
  return out;
}

}  // namespace zolten
