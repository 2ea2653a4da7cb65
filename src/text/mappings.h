// Character mappings of code page 866: letter case for both alphabets, the exchange between the
// Latin and the Cyrillic keyboard layout, and the exchange with code page 1251.
#pragma once
#include <cstdint>

#include "core/linestr.h"

namespace zolten {

uint8_t upperCase866(uint8_t ch);
uint8_t lowerCase866(uint8_t ch);
// The character the same key gives on the other keyboard layout; unchanged when the key has none.
uint8_t latinToCyrillic(uint8_t ch);
uint8_t cyrillicToLatin(uint8_t ch);
uint8_t to1251(uint8_t ch);
uint8_t from1251(uint8_t ch);

using CharMapping = uint8_t (*)(uint8_t);

// А..п and р..я; Ё and ё are not counted, so that a text already in Cyrillic is recognised by its
// ordinary letters only.
bool isCyrillicLetter(uint8_t ch);
// Whether the key being handled is Shift-F3, typed directly (character 0, scan 56h) or chosen
// from the menu, which puts the key code 56h into keyChar.
bool handlingShiftF3();

// The mapping applied to each character, first to last. While Shift-F3 is being handled the
// Latin-to-Cyrillic conversion stops at the first Cyrillic letter, which with everything after it
// is kept: the part already typed in the right layout is left alone.
LineStr convertString(const LineStr& s, CharMapping mapping);

}  // namespace zolten
