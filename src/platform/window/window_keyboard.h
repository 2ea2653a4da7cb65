// The window's keyboard as an enhanced PC keyboard: key presses and releases by make code (the
// window system reports every key by its position), with the character the user's layout typed
// for it, become the BIOS key words with the shift flags of 0417h/0418h they were pressed with.
//
// The keyboard's own state lives here, as the PC keeps it: the modifier keys held on each side,
// Caps Lock, Num Lock and Scroll Lock as toggles and as held keys, Insert, and the Alt-keypad
// entry (digits on the keypad while Alt is held, entered when Alt is released). The words come
// from the same key table as the terminal's (pckeys.h through term_keys.h): Alt and Ctrl with a
// letter act on its key position whatever the layout; the characters typed are the layout's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/scancodes.h"
#include "platform/terminal/term_keys.h"

namespace window {

// A key of the PC keyboard: its make code (scan code set 1) and whether it is sent with E0.
struct PcKey {
  uint8_t make = 0;
  bool grey = false;
  bool operator==(const PcKey&) const = default;
};

// What a key typed on the user's layout: a code page 866 character, none (the key types nothing
// there, or Ctrl or Alt was held), or a character code page 866 lacks.
constexpr int TYPED_NONE = -1, TYPED_FOREIGN = -2;

class WindowKeyboard {
 public:
  // The lock states the window system has (at the start and when the window gets the keyboard
  // back: the user may have changed them in another window).
  void setLocks(bool caps, bool num, bool scroll);
  // repeat: the key is held and the window system repeats it. With typed TYPED_FOREIGN, foreign
  // is the character the layout typed: it goes in as its stand-in where the editor takes it, as
  // the terminal's typed ones do; one it does not take is counted for the refusal tone.
  void press(PcKey key, bool repeat, int typed, char32_t foreign = 0);
  void release(PcKey key);
  // Another window has the keyboard: the keys held there are released for this one.
  void focusLost();
  // Text put in as a paste: each character typed as it is (scan code 0), line ends splitting the
  // line, as the terminal's bracketed paste does.
  void paste(std::string_view cp866);
  // The same for UTF-8 text from another program: a character code page 866 lacks goes in as
  // its stand-in where the editor takes it; the others are left out, and the editor is told how
  // many once.
  void pasteUtf8(std::string_view utf8);
  // Text typed by no key of the PC keyboard (an input method's): each character as it is (scan
  // code 0), one code page 866 lacks as a typed one (see press).
  void typeText(std::string_view utf8);
  // A key typed by the front-end itself (the close button's Alt-X).
  void inject(uint8_t ch, uint8_t scan, uint8_t mods);

  bool shiftHeld() const { return held_ & terminal::ANY_SHIFT; }
  bool ctrlHeld() const { return held_ & terminal::ANY_CTRL; }
  bool altHeld() const { return held_ & terminal::ANY_ALT; }
  bool numOn() const { return numOn_; }
  uint8_t flags() const { return shiftFlags(held_); }
  uint8_t flags2() const { return shiftFlags2(held_); }

  std::deque<pc::kbd::Key> keys;
  int foreignChars = 0;  // characters code page 866 lacks, typed and refused since the front-end last looked

 private:
  bool modifierKey(PcKey key, bool press);
  bool lockKey(PcKey key, bool press, bool repeat);
  bool feedAltKeypadEntry(const terminal::KeyStroke& k);
  void finishAltKeypadEntry();
  void push(uint8_t ch, uint8_t scan, uint8_t mods);
  void typeForeign(char32_t ch);
  // A paste's keys: its number taken (returns where its keys begin), then given to its keys.
  size_t startPaste();
  void endPaste(size_t first);
  // A line end at text[i] (CR LF, LF or CR) typed as the split and the line start; i passes it.
  bool pasteLineEnd(std::string_view text, size_t& i);
  uint8_t shiftFlags(uint8_t mods) const;
  uint8_t shiftFlags2(uint8_t mods) const;

  uint8_t held_ = 0;  // terminal::SHIFT_L ... ALT_R
  bool insertOn_ = false, capsOn_ = false, numOn_ = true, scrollOn_ = false;
  bool capsHeld_ = false, numHeld_ = false, scrollHeld_ = false;
  bool altEntryActive_ = false;
  int altEntryCode_ = 0;
  uint16_t pasteNumber_ = 0;  // of the last paste
};

}  // namespace window
