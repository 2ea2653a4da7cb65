// The terminal's input as an enhanced PC keyboard and a mouse: decoded events become the BIOS
// key words (character, scan code) with the shift flags of 0417h/0418h they were pressed with,
// and mouse reports become the driver's position and buttons.
//
// The keyboard's own state lives here: the lock keys, Insert, the modifier keys held (known
// exactly with the kitty protocol), the Alt-keypad entry, and the substitutes for what most
// terminals cannot send (see the README's key section):
//   F12, key         the key with Scroll Lock held
//   F11, key         the key on the numeric keypad (0-9 . + - * / Enter, and the cursor keys as
//                    the keypad's with Num Lock off); F11 F11 keeps the keypad on until the next
//                    F11; Alt with digits there is the Alt-keypad entry
//   Shift-F11, key   Ctrl with that keypad key
//   Ctrl-F12, key    the key with Ctrl and the right Shift (binds a macro)
//   Ctrl-F11, key    the key with Ctrl and the left Shift (plays a macro)
//   Shift-F12, key   the key with Ctrl (Ctrl-Tab, Ctrl-Enter, Ctrl-I ... where they come as plain keys)
//   Alt-F12, key     the key with Shift (Shift-Enter)
// The prefixes combine (F12 F11 Ins is Scroll Lock with the keypad's Ins); Esc cancels them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/terminal/term_decoder.h"
#include "platform/terminal/term_keys.h"

namespace terminal {

struct MouseReport {
  uint16_t col0 = 0, row0 = 0;  // cell, 0-based
  uint16_t buttons = 0;         // the driver's bits: 1 left, 2 right, 4 middle
  bool motion = false;          // a move with the buttons unchanged
  int8_t wheel = 0;             // a notch of the wheel: -1 up (away from the user), 1 down
};

struct Reply {
  InputEvent::Kind kind;
  int value = 0;
  std::string text;
};

class TerminalInput {
 public:
  explicit TerminalInput(Decoder::Options options) : decoder_(options) {}

  void feed(std::string_view bytes, uint64_t nowMs);
  void expire(uint64_t nowMs);
  std::optional<uint64_t> deadline() const { return decoder_.deadline(); }
  size_t heldBytes() const { return decoder_.heldBytes(); }

  // The kitty protocol's flags now in effect (0: not in use). With them, lock states come with
  // every key, and the modifier keys' own events tell left from right.
  void setKittyFlags(int flags) { kittyFlags_ = flags; }
  int kittyFlags() const { return kittyFlags_; }
  void expectStringReplies(bool expect) { decoder_.expectStringReplies(expect); }
  // The Linux console: the modifiers the kernel reports as held, and its lock flags.
  void setConsoleState(uint8_t heldMods, std::optional<uint8_t> locks);
  // The prefix keys waiting for the key they change, as a short mark for the screen (" F12 F11 ",
  // say); empty when none waits.
  std::string pendingPrefixMark() const;

  // A paste the editor refuses: its keys still queued are dropped, and so is the rest of its text
  // as it arrives, until its end mark. pasting() tells whether a paste is being typed (its keys
  // queued or its text still coming); droppingPaste() whether the rest is still awaited.
  bool pasting() const;
  void dropPaste();
  bool droppingPaste() const { return droppingPaste_; }
  void stopDroppingPaste() { droppingPaste_ = false; }
  int droppedPasteLines() const { return droppedLines_.lines(); }

  std::deque<pc::kbd::Key> keys;
  std::deque<MouseReport> mouse;
  std::deque<Reply> replies;
  int foreignChars = 0;  // characters code page 866 lacks, typed and refused since the front-end last looked
  int pasteLeftOut = 0;  // those of the paste under way, which says how many at its end

 private:
  void drain();
  void handle(const InputEvent& e);
  void onKey(const InputEvent& e);
  void onModifierKey(const InputEvent& e);
  void onLockKey(const InputEvent& e);
  void onMouse(const InputEvent& e);
  void onPaste(int value);
  void onForeign(const InputEvent& e);
  uint16_t numberOfThisPaste();
  void onFocusLost();

  bool takeSubstitutePrefix(const KeyStroke& k, bool press);
  void stepKeypadSubstitute();
  bool substitutePending() const;
  void clearSubstitutes();
  bool feedAltKeypadEntry(const KeyStroke& k);
  void finishAltKeypadEntry();
  void push(uint8_t ch, uint8_t scan, uint8_t mods, bool scrollHeld = false);
  uint8_t shiftFlags(uint8_t mods) const;
  uint8_t shiftFlags2(uint8_t mods, bool scrollHeld) const;

  Decoder decoder_;
  int kittyFlags_ = 0;

  size_t pastedAtBack_ = 0;  // the keys at the back of the queue that a paste gave
  bool droppingPaste_ = false;
  pc::kbd::PasteLineCount droppedLines_;

  bool insertOn_ = false, capsOn_ = false, numOn_ = true, scrollOn_ = false;
  bool capsHeld_ = false, numHeld_ = false, scrollHeld_ = false;
  uint8_t modifierKeysHeld_ = 0;
  bool modifierKeysKnown_ = false;

  int altEntryCode_ = 0;
  int altEntryDigits_ = 0;
  bool altEntryActive_ = false;
  bool altEntryBySubstitute_ = false;

  bool scrollNext_ = false, keypadNext_ = false, keypadLocked_ = false, ctrlKeypadNext_ = false;
  bool macroBindNext_ = false, macroPlayNext_ = false;
  bool ctrlNext_ = false, shiftNext_ = false;

  uint16_t buttons_ = 0;
  // Pastes are numbered; the characters of one carry its number, so that the editor takes the
  // paste back as one change. Anything else from the terminal ends the paste.
  uint16_t pasteNumber_ = 0;
  bool inPaste_ = false;
};

}  // namespace terminal
