// Key scripts: the text that drives a headless run, turned into a list of items.
//
// Any character stands for the key that types it (Latin on the US layout, Cyrillic on the
// Russian layout, capitals and shifted symbols with left Shift, Caps Lock reversing that for
// letters; р and Ё as codes E0h/F0h with scan 0); newlines are ignored; "<<" is "<".
// <KEY> with prefixes S- RS- C- A- SL- names a key: a single character, Enter Esc Tab BS Space
// Ins Del Home End PgUp PgDn Up Down Left Right F1..F12, KPEnter KP0..KP9 KP. KP+ KP- KP* KP/.
// <raw:CC:SS> (hex pair, prefixes give its flags), <alt:N> (decimal, scan 0), <caps:on|off>,
// <wait:MS>, <burst>...</burst>, and mouse events at 1-based cells: <click:C,R> <rclick:C,R>
// <drag:C1,R1,C2,R2> <rdrag:C1,R1,C2,R2> <both:C,R> <hold:C,R,MS>, and one notch of the wheel
// <wheelup:C,R> <wheeldown:C,R>. <resize:C,R>: the display now has room for C columns and R rows
// (a window resized by its user), taken by the editor where it next waits for a key with nothing
// before it. <foreign:X> types X, a character code page 866 lacks: as its
// stand-in where the editor takes it, else the keyboard refuses it (inside <burst> it is pasted
// and left out); a literal one is an error, so that a script cannot have one by mistake.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace headless {

struct ScriptItem {
  enum class Kind { Key, Burst, Wait, Caps, Click, RightClick, Drag, RightDrag, Both, Hold, WheelUp, WheelDown, Foreign,
                    Resize };
  Kind kind = Kind::Key;
  pc::kbd::Key key;                  // Key
  std::vector<pc::kbd::Key> burst;   // Burst: typed ahead together
  bool pasted = false;               // Burst: pasted text, one key at a time as a terminal's paste
  uint32_t ms = 0;                   // Wait, Hold
  bool capsOn = false;               // Caps
  int col = 0, row = 0;              // mouse events: the (first) cell, 1-based; Resize: the room
  int col2 = 0, row2 = 0;            // Drag, RightDrag: where the button is released
};

struct ScriptResult {
  std::vector<ScriptItem> items;
  std::string error;  // "line L, column C: what is wrong"; empty when the script is good
};

ScriptResult parseKeyScript(std::string_view utf8);

// A key written in the notation above, so that parsing it gives the key back: "a", "<<",
// "<C-S-F5>", "<A-x>", "<alt:97>", and <raw:CC:SS> with its prefixes where nothing better exists.
// The key is read as typed with the Caps Lock state of its flags. The notation holds which
// Shift, Ctrl and Alt were held and Scroll Lock held; not the lock states, nor the side of Ctrl
// and Alt, so those are left out.
std::string keyNotation(const pc::kbd::Key& key);
// Keys as a script: <caps:on> and <caps:off> where their Caps Lock state changes (a script starts
// with it off).
std::string keysNotation(std::span<const pc::kbd::Key> keys);

}  // namespace headless
