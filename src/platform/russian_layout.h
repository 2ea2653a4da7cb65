// The Russian (ЙЦУКЕН) layout on a PC keyboard: which key types which Cyrillic letter. The PC
// key table (pckeys) reads it for both front-ends, so that a Cyrillic letter gets the scan code of
// its key whatever the source.
#pragma once
#include <cstdint>

#include "platform/scancodes.h"

namespace pc::layout {

struct CyrillicKey {
  uint8_t make;   // the key's scan code
  uint8_t lower;  // code page 866
  uint8_t upper;
};

inline constexpr CyrillicKey RUSSIAN[] = {
    {scan::Q, 0xA9, 0x89}, {scan::W, 0xE6, 0x96}, {scan::E, 0xE3, 0x93}, {scan::R, 0xAA, 0x8A},
    {scan::T, 0xA5, 0x85}, {scan::Y, 0xAD, 0x8D}, {scan::U, 0xA3, 0x83}, {scan::I, 0xE8, 0x98},
    {scan::O, 0xE9, 0x99}, {scan::P, 0xA7, 0x87}, {scan::LEFT_BRACKET, 0xE5, 0x95}, {scan::RIGHT_BRACKET, 0xEA, 0x9A},
    {scan::A, 0xE4, 0x94}, {scan::S, 0xEB, 0x9B}, {scan::D, 0xA2, 0x82}, {scan::F, 0xA0, 0x80},
    {scan::G, 0xAF, 0x8F}, {scan::H, 0xE0, 0x90}, {scan::J, 0xAE, 0x8E}, {scan::K, 0xAB, 0x8B},
    {scan::L, 0xA4, 0x84}, {scan::SEMICOLON, 0xA6, 0x86}, {scan::QUOTE, 0xED, 0x9D}, {scan::GRAVE, 0xF1, 0xF0},
    {scan::Z, 0xEF, 0x9F}, {scan::X, 0xE7, 0x97}, {scan::C, 0xE1, 0x91}, {scan::V, 0xAC, 0x8C},
    {scan::B, 0xA8, 0x88}, {scan::N, 0xE2, 0x92}, {scan::M, 0xEC, 0x9C}, {scan::COMMA, 0xA1, 0x81},
    {scan::PERIOD, 0xEE, 0x9E},
};

inline constexpr uint8_t NUMERO_SIGN = 0xFC;  // "№", Shift-3 on the Russian layout

}  // namespace pc::layout
