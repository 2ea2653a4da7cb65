/*
 * Translates a key's physical position, as SDL reports it, into the make code and E0 flag that
 * WindowKeyboard takes for presses and releases. The lookup runs through one constant table and
 * keeps no state, so a key gives the same PcKey when it goes down and when it comes up. Neither
 * the user's layout nor Num Lock plays a part here: the typed character reaches WindowKeyboard
 * separately, and the choice between a keypad digit and a cursor key is made there.
 */
#include "platform/window/window_keymap.h"

#include "platform/scancodes.h"

namespace window {
namespace {

using namespace pc::scan;

// The keypad's keys carry the make codes of the cursor keys they stand for with Num Lock off (7 is
// HOME), the grey cursor keys the same codes sent with E0.
struct Entry {
  // The search key; each scan code stands in one row, so the order of the rows does not affect the
  // result.
  SDL_Scancode code;
  uint8_t make;
  // True for a key sent with E0. WindowKeyboard tells right Ctrl and Alt from left by it, and
  // gives keypad digits only to keys without it: with Num Lock on and no Shift, KP_7 (HOME, false)
  // types 7, while the grey Home (HOME, true) stays a cursor key.
  bool grey;
};

// Several positions may share a make code: BACKSLASH and NONUSHASH both give BACKSLASH, KP_PERIOD
// and KP_COMMA both give DEL, so the table cannot be read backwards to one SDL key. Both Shift
// keys and the three lock keys must stay false, since WindowKeyboard does not recognise them with
// the grey flag set.
constexpr Entry KEYS[] = {
    {SDL_SCANCODE_ESCAPE, ESC, false},     {SDL_SCANCODE_1, DIGIT_1, false},
    {SDL_SCANCODE_2, DIGIT_2, false},          {SDL_SCANCODE_3, DIGIT_3, false},
    {SDL_SCANCODE_4, DIGIT_4, false},          {SDL_SCANCODE_5, DIGIT_5, false},
    {SDL_SCANCODE_6, DIGIT_6, false},          {SDL_SCANCODE_7, DIGIT_7, false},
    {SDL_SCANCODE_8, DIGIT_8, false},          {SDL_SCANCODE_9, DIGIT_9, false},
    {SDL_SCANCODE_0, DIGIT_0, false},          {SDL_SCANCODE_MINUS, MINUS, false},
    {SDL_SCANCODE_EQUALS, EQUALS, false},     {SDL_SCANCODE_BACKSPACE, BACKSPACE, false},
    {SDL_SCANCODE_TAB, TAB, false},        {SDL_SCANCODE_Q, Q, false},
    {SDL_SCANCODE_W, W, false},          {SDL_SCANCODE_E, E, false},
    {SDL_SCANCODE_R, R, false},          {SDL_SCANCODE_T, T, false},
    {SDL_SCANCODE_Y, Y, false},          {SDL_SCANCODE_U, U, false},
    {SDL_SCANCODE_I, I, false},          {SDL_SCANCODE_O, O, false},
    {SDL_SCANCODE_P, P, false},          {SDL_SCANCODE_LEFTBRACKET, LEFT_BRACKET, false},
    {SDL_SCANCODE_RIGHTBRACKET, RIGHT_BRACKET, false}, {SDL_SCANCODE_RETURN, ENTER, false},
    {SDL_SCANCODE_LCTRL, CTRL_KEY, false},      {SDL_SCANCODE_A, A, false},
    {SDL_SCANCODE_S, S, false},          {SDL_SCANCODE_D, D, false},
    {SDL_SCANCODE_F, F, false},          {SDL_SCANCODE_G, G, false},
    {SDL_SCANCODE_H, H, false},          {SDL_SCANCODE_J, J, false},
    {SDL_SCANCODE_K, K, false},          {SDL_SCANCODE_L, L, false},
    {SDL_SCANCODE_SEMICOLON, SEMICOLON, false},  {SDL_SCANCODE_APOSTROPHE, QUOTE, false},
    {SDL_SCANCODE_GRAVE, GRAVE, false},      {SDL_SCANCODE_LSHIFT, LEFT_SHIFT, false},
    {SDL_SCANCODE_BACKSLASH, BACKSLASH, false},  {SDL_SCANCODE_NONUSHASH, BACKSLASH, false},
    {SDL_SCANCODE_Z, Z, false},          {SDL_SCANCODE_X, X, false},
    {SDL_SCANCODE_C, C, false},          {SDL_SCANCODE_V, V, false},
    {SDL_SCANCODE_B, B, false},          {SDL_SCANCODE_N, N, false},
    {SDL_SCANCODE_M, M, false},          {SDL_SCANCODE_COMMA, COMMA, false},
    {SDL_SCANCODE_PERIOD, PERIOD, false},     {SDL_SCANCODE_SLASH, SLASH, false},
    {SDL_SCANCODE_RSHIFT, RIGHT_SHIFT, false},     {SDL_SCANCODE_KP_MULTIPLY, KP_STAR, false},
    {SDL_SCANCODE_LALT, ALT_KEY, false},       {SDL_SCANCODE_SPACE, SPACE, false},
    {SDL_SCANCODE_CAPSLOCK, CAPS_LOCK, false},   {SDL_SCANCODE_F1, F1, false},
    {SDL_SCANCODE_F2, F2, false},         {SDL_SCANCODE_F3, F3, false},
    {SDL_SCANCODE_F4, F4, false},         {SDL_SCANCODE_F5, F5, false},
    {SDL_SCANCODE_F6, F6, false},         {SDL_SCANCODE_F7, F7, false},
    {SDL_SCANCODE_F8, F8, false},         {SDL_SCANCODE_F9, F9, false},
    {SDL_SCANCODE_F10, F10, false},        {SDL_SCANCODE_NUMLOCKCLEAR, NUM_LOCK, false},
    {SDL_SCANCODE_SCROLLLOCK, SCROLL_LOCK, false}, {SDL_SCANCODE_KP_7, HOME, false},
    {SDL_SCANCODE_KP_8, UP, false},       {SDL_SCANCODE_KP_9, PGUP, false},
    {SDL_SCANCODE_KP_MINUS, KP_MINUS, false},   {SDL_SCANCODE_KP_4, LEFT, false},
    {SDL_SCANCODE_KP_5, KP_5, false},       {SDL_SCANCODE_KP_6, RIGHT, false},
    {SDL_SCANCODE_KP_PLUS, KP_PLUS, false},    {SDL_SCANCODE_KP_1, END, false},
    {SDL_SCANCODE_KP_2, DOWN, false},       {SDL_SCANCODE_KP_3, PGDN, false},
    {SDL_SCANCODE_KP_0, INS, false},       {SDL_SCANCODE_KP_PERIOD, DEL, false},
    {SDL_SCANCODE_KP_COMMA, DEL, false},   {SDL_SCANCODE_NONUSBACKSLASH, KEY_102, false},
    {SDL_SCANCODE_F11, F11, false},        {SDL_SCANCODE_F12, F12, false},
    {SDL_SCANCODE_KP_ENTER, ENTER, true},    {SDL_SCANCODE_RCTRL, CTRL_KEY, true},
    {SDL_SCANCODE_KP_DIVIDE, SLASH, true},   {SDL_SCANCODE_RALT, ALT_KEY, true},
    {SDL_SCANCODE_HOME, HOME, true},        {SDL_SCANCODE_UP, UP, true},
    {SDL_SCANCODE_PAGEUP, PGUP, true},      {SDL_SCANCODE_LEFT, LEFT, true},
    {SDL_SCANCODE_RIGHT, RIGHT, true},       {SDL_SCANCODE_END, END, true},
    {SDL_SCANCODE_DOWN, DOWN, true},        {SDL_SCANCODE_PAGEDOWN, PGDN, true},
    {SDL_SCANCODE_INSERT, INS, true},      {SDL_SCANCODE_DELETE, DEL, true},
};

}  // namespace

std::optional<PcKey> pcKeyOf(SDL_Scancode code) {
  // A linear search that ends at the first match: SDL_SCANCODE_KP_ENTER passes the RETURN row
  // (ENTER, false) and comes back as ENTER with grey true.
  for (const Entry& e : KEYS)
    if (e.code == code) return PcKey{e.make, e.grey};
  // Empty rather than a default PcKey, which would look like a key with make code 0.
  return std::nullopt;
}

}  // namespace window
