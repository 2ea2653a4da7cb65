// The scan codes of an enhanced PC keyboard by name, the one place they are spelled out: the
// key table (pckeys.cpp), both front-ends and the editor's key map read them from here.
#pragma once
#include <cstdint>

namespace pc::scan {

// Make codes (scan code set 1). The BIOS stores a key's make code as the scan code of the words
// its key gives alone, with Shift, and mostly with Ctrl and Alt. A grey key (sent with the E0
// prefix) shares the make code of its keypad twin: HOME to DEL are both the cursor keys and
// keypad 7 to keypad ".", SLASH and ENTER both the main keys and keypad / and keypad Enter.
constexpr uint8_t ESC = 0x01, DIGIT_1 = 0x02, DIGIT_2 = 0x03, DIGIT_3 = 0x04, DIGIT_4 = 0x05, DIGIT_5 = 0x06,
                  DIGIT_6 = 0x07, DIGIT_7 = 0x08, DIGIT_8 = 0x09, DIGIT_9 = 0x0A, DIGIT_0 = 0x0B,
                  MINUS = 0x0C, EQUALS = 0x0D, BACKSPACE = 0x0E, TAB = 0x0F;
constexpr uint8_t Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16, I = 0x17, O = 0x18,
                  P = 0x19, LEFT_BRACKET = 0x1A, RIGHT_BRACKET = 0x1B, ENTER = 0x1C;
constexpr uint8_t A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24, K = 0x25, L = 0x26,
                  SEMICOLON = 0x27, QUOTE = 0x28, GRAVE = 0x29, BACKSLASH = 0x2B;
constexpr uint8_t Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30, N = 0x31, M = 0x32, COMMA = 0x33,
                  PERIOD = 0x34, SLASH = 0x35, KP_STAR = 0x37, SPACE = 0x39;
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42,
                  F9 = 0x43, F10 = 0x44;
constexpr uint8_t HOME = 0x47, UP = 0x48, PGUP = 0x49, KP_MINUS = 0x4A, LEFT = 0x4B, KP_5 = 0x4C, RIGHT = 0x4D,
                  KP_PLUS = 0x4E, END = 0x4F, DOWN = 0x50, PGDN = 0x51, INS = 0x52, DEL = 0x53;
// The 102nd key, left of Z.
constexpr uint8_t KEY_102 = 0x56, F11 = 0x57, F12 = 0x58;
// The keys that store no word of their own: the shift keys and the locks. Right Ctrl and right
// Alt are CTRL_KEY and ALT_KEY sent with E0.
constexpr uint8_t CTRL_KEY = 0x1D, LEFT_SHIFT = 0x2A, RIGHT_SHIFT = 0x36, ALT_KEY = 0x38, CAPS_LOCK = 0x3A,
                  NUM_LOCK = 0x45, SCROLL_LOCK = 0x46;

// The scan codes the BIOS stores (with character 0) for combinations that have a code of their
// own. The 84-key keyboard knew those up to CTRL_PGUP; the rest came with the enhanced keyboard.
constexpr uint8_t SHIFT_F1 = 0x54, SHIFT_F2 = 0x55, SHIFT_F3 = 0x56, SHIFT_F4 = 0x57, SHIFT_F5 = 0x58,
                  SHIFT_F6 = 0x59, SHIFT_F7 = 0x5A, SHIFT_F8 = 0x5B, SHIFT_F9 = 0x5C, SHIFT_F10 = 0x5D;
constexpr uint8_t CTRL_F1 = 0x5E, CTRL_F2 = 0x5F, CTRL_F3 = 0x60, CTRL_F4 = 0x61, CTRL_F5 = 0x62,
                  CTRL_F6 = 0x63, CTRL_F7 = 0x64, CTRL_F8 = 0x65, CTRL_F9 = 0x66, CTRL_F10 = 0x67;
constexpr uint8_t ALT_F1 = 0x68, ALT_F2 = 0x69, ALT_F3 = 0x6A, ALT_F4 = 0x6B, ALT_F5 = 0x6C, ALT_F6 = 0x6D,
                  ALT_F7 = 0x6E, ALT_F8 = 0x6F, ALT_F9 = 0x70, ALT_F10 = 0x71;
constexpr uint8_t CTRL_LEFT = 0x73, CTRL_RIGHT = 0x74, CTRL_END = 0x75, CTRL_PGDN = 0x76, CTRL_HOME = 0x77;
constexpr uint8_t ALT_1 = 0x78, ALT_2 = 0x79, ALT_3 = 0x7A, ALT_4 = 0x7B, ALT_5 = 0x7C, ALT_6 = 0x7D,
                  ALT_7 = 0x7E, ALT_8 = 0x7F, ALT_9 = 0x80, ALT_0 = 0x81, ALT_MINUS = 0x82, ALT_EQUALS = 0x83,
                  CTRL_PGUP = 0x84;
// F11 and F12 store scan codes of their own, not their make codes.
constexpr uint8_t STORED_F11 = 0x85, STORED_F12 = 0x86, SHIFT_F11 = 0x87, SHIFT_F12 = 0x88, CTRL_F11 = 0x89,
                  CTRL_F12 = 0x8A, ALT_F11 = 0x8B, ALT_F12 = 0x8C;
constexpr uint8_t CTRL_UP = 0x8D, CTRL_KP_MINUS = 0x8E, CTRL_KP_5 = 0x8F, CTRL_KP_PLUS = 0x90, CTRL_DOWN = 0x91,
                  CTRL_INS = 0x92, CTRL_DEL = 0x93, CTRL_TAB = 0x94, CTRL_KP_SLASH = 0x95, CTRL_KP_STAR = 0x96;
constexpr uint8_t ALT_HOME = 0x97, ALT_UP = 0x98, ALT_PGUP = 0x99, ALT_LEFT = 0x9B, ALT_RIGHT = 0x9D,
                  ALT_END = 0x9F, ALT_DOWN = 0xA0, ALT_PGDN = 0xA1, ALT_INS = 0xA2, ALT_DEL = 0xA3,
                  ALT_KP_SLASH = 0xA4, ALT_TAB = 0xA5, ALT_KP_ENTER = 0xA6;
// Keypad / and keypad Enter store this scan code instead of their make code.
constexpr uint8_t GREY_KEYPAD = 0xE0;

// The characters that mark a word rather than type: GREY_KEY with the key's scan code for the
// grey cursor block, FILL_IN for combinations the 84-key keyboard had no code for.
constexpr uint8_t GREY_KEY = 0xE0, FILL_IN = 0xF0;

}  // namespace pc::scan
