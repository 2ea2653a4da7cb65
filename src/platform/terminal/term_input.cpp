#include "platform/terminal/term_input.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/mouse.h"

namespace terminal {
namespace {

constexpr int KITTY_REPORTS_ALL_KEYS = 8;
constexpr int ALT_ENTRY_SUBSTITUTE_DIGITS = 3;

bool isMainDigit(const KeyStroke& k) { return !k.grey && k.make >= scan::DIGIT_1 && k.make <= scan::DIGIT_0; }

bool isKeypadDigit(const KeyStroke& k) { return !k.grey && keypadDigit(k.make) >= 0; }

// The keypad key a main-keyboard key stands for while the keypad substitute is on.
std::optional<KeyStroke> asKeypadKey(const KeyStroke& k) {
  KeyStroke kp;
  kp.mods = k.mods & ~ANY_SHIFT;  // + and * need Shift on the main keyboard, not on the keypad
  if (k.grey && (keypadDigit(k.make) >= 0 || k.make == scan::DEL)) {
    // The grey cursor keys have their twins on the keypad, where Num Lock is off.
    kp = k;
    kp.grey = false;
    kp.numeric = 0;
    return kp;
  }
  if (!k.grey && k.make == scan::ENTER) {
    kp.make = scan::ENTER;
    kp.grey = true;
    return kp;
  }
  // A digit or a point typed for the keypad is the keypad's digit or point, whatever state of
  // Num Lock the terminal reports (kitty sends the real keyboard's, often off).
  int ch = k.text >= 0 ? k.text : usCharOf(k.make, k.mods & ANY_SHIFT);
  if (ch >= '0' && ch <= '9') {
    kp.make = keypadMakeForDigit(ch - '0');
    kp.numeric = 1;
    return kp;
  }
  switch (ch) {
    case '.':
    case ',':
      kp.make = scan::DEL;
      kp.numeric = 1;
      return kp;
    case '+': kp.make = scan::KP_PLUS; return kp;
    case '-': kp.make = scan::KP_MINUS; return kp;
    case '*': kp.make = scan::KP_STAR; return kp;
    case '/':
      kp.make = scan::SLASH;
      kp.grey = true;
      return kp;
    default: return std::nullopt;
  }
}

// With the side of each modifier the terminal reported, as far as the modifier keys' own events
// tell it.
uint8_t withKnownSides(uint8_t mods, uint8_t held) {
  for (uint8_t group : {ANY_SHIFT, ANY_CTRL, ANY_ALT}) {
    if ((mods & group) && (held & group)) mods = static_cast<uint8_t>((mods & ~group) | (held & group));
  }
  return mods;
}

}  // namespace

void TerminalInput::feed(std::string_view bytes, uint64_t nowMs) {
  decoder_.feed(bytes, nowMs);
  drain();
}

void TerminalInput::expire(uint64_t nowMs) {
  decoder_.expire(nowMs);
  drain();
}

void TerminalInput::drain() {
  std::deque<InputEvent>& events = decoder_.events();
  while (!events.empty()) {
    handle(events.front());
    events.pop_front();
  }
  if (droppingPaste_ && !decoder_.inPaste()) droppingPaste_ = false;
}

void TerminalInput::setConsoleState(uint8_t heldMods, std::optional<uint8_t> locks) {
  decoder_.setHeldModifiers(heldMods);
  if (!locks) return;
  capsOn_ = *locks & LOCK_CAPS;
  numOn_ = *locks & LOCK_NUM;
  scrollOn_ = *locks & LOCK_SCROLL;
}

void TerminalInput::handle(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  const bool pasted = e.kind == Kind::PASTE_CHAR || (e.kind == Kind::FOREIGN_CHAR && e.pasted);
  if (!pasted) inPaste_ = false;
  switch (e.kind) {
    case Kind::KEY: onKey(e); return;
    case Kind::MODIFIER_KEY: onModifierKey(e); return;
    case Kind::LOCK_KEY: onLockKey(e); return;
    case Kind::MOUSE: onMouse(e); return;
    case Kind::PASTE_CHAR: onPaste(e.value); return;
    case Kind::FOCUS_OUT: onFocusLost(); return;
    case Kind::FOCUS_IN: return;
    case Kind::FOREIGN_CHAR: onForeign(e); return;
    case Kind::PASTE_END: pc::kbd::noteLeftOut(std::exchange(pasteLeftOut, 0)); return;
    default: replies.push_back({e.kind, e.value, e.text}); return;
  }
}

void TerminalInput::onKey(const InputEvent& e) {
  if (kittyFlags_ && e.locks) {
    capsOn_ = *e.locks & LOCK_CAPS;
    numOn_ = *e.locks & LOCK_NUM;
  }
  if (e.eventType == InputEvent::RELEASE) return;  // a release stores nothing
  KeyStroke k = e.key;
  if (modifierKeysKnown_) k.mods = withKnownSides(k.mods, modifierKeysHeld_);

  if (takeSubstitutePrefix(k, e.eventType == InputEvent::PRESS)) return;
  if (substitutePending() && k.make == scan::ESC && !k.grey && k.mods == 0) {
    clearSubstitutes();
    return;
  }
  bool scrollHeld = scrollHeld_ || scrollNext_;
  bool keypad = keypadNext_ || keypadLocked_ || ctrlKeypadNext_ ||
                (altEntryActive_ && altEntryBySubstitute_ && isMainDigit(k) && (k.mods & ANY_ALT));
  if (keypad) {
    if (std::optional<KeyStroke> kp = asKeypadKey(k)) {
      bool fromSubstitute = !isKeypadKey(k);
      k = *kp;
      if (ctrlKeypadNext_) k.mods |= CTRL_L;
      if (fromSubstitute && isKeypadDigit(k) && (k.mods & ANY_ALT) && !altEntryActive_) altEntryBySubstitute_ = true;
    }
  }
  if (macroBindNext_) k.mods = static_cast<uint8_t>((k.mods & ~(ANY_SHIFT | ANY_CTRL)) | CTRL_L | SHIFT_R);
  if (macroPlayNext_) k.mods = static_cast<uint8_t>((k.mods & ~(ANY_SHIFT | ANY_CTRL)) | CTRL_L | SHIFT_L);
  if (ctrlNext_ && !(k.mods & ANY_CTRL)) k.mods |= CTRL_L;
  if (shiftNext_ && !(k.mods & ANY_SHIFT)) k.mods |= SHIFT_L;
  scrollNext_ = keypadNext_ = ctrlKeypadNext_ = macroBindNext_ = macroPlayNext_ = ctrlNext_ = shiftNext_ = false;

  if (feedAltKeypadEntry(k)) return;

  const bool shift = k.mods & ANY_SHIFT, ctrl = k.mods & ANY_CTRL, alt = k.mods & ANY_ALT;
  if (k.numeric < 0 && isKeypadDigit(k)) k.numeric = numOn_ != shift ? 1 : 0;
  if (k.numeric < 0 && !k.grey && k.make == scan::DEL) k.numeric = numOn_ != shift ? 1 : 0;
  bool actsAsIns = k.make == scan::INS && (k.grey || k.numeric == 0);
  if (actsAsIns && !ctrl && !alt && e.eventType == InputEvent::PRESS) insertOn_ = !insertOn_;

  std::optional<Pair> pair = biosPair(k);
  if (!pair) return;
  push(pair->ch, pair->scan, k.mods, scrollHeld);
}

// Takes the substitute keys (acting on a press, not on autorepeat); true when the key was one.
bool TerminalInput::takeSubstitutePrefix(const KeyStroke& k, bool press) {
  if (k.grey || (k.make != scan::F11 && k.make != scan::F12)) return false;
  const bool f11 = k.make == scan::F11;
  switch (k.mods) {
    case 0:
      if (press && !f11) scrollNext_ = true;
      if (press && f11) stepKeypadSubstitute();
      return true;
    case SHIFT_L:
    case SHIFT_R:
      if (press) (f11 ? ctrlKeypadNext_ : ctrlNext_) = true;
      return true;
    case ALT_L:
    case ALT_R:
      if (f11) return false;
      if (press) shiftNext_ = true;
      return true;
    case CTRL_L:
    case CTRL_R:
      if (press) (f11 ? macroPlayNext_ : macroBindNext_) = true;
      return true;
    default: return false;
  }
}

// F11 once: the next key is on the keypad; twice: the keypad stays on; once more: off.
void TerminalInput::stepKeypadSubstitute() {
  if (keypadLocked_) {
    keypadLocked_ = keypadNext_ = false;
  } else if (keypadNext_) {
    keypadLocked_ = true;
    keypadNext_ = false;
  } else {
    keypadNext_ = true;
  }
}

std::string TerminalInput::pendingPrefixMark() const {
  std::string mark;
  const std::pair<bool, const char*> prefixes[] = {
      {scrollNext_, "F12"},       {keypadNext_, "F11"},         {keypadLocked_, "F11 F11"},
      {ctrlKeypadNext_, "S-F11"}, {macroBindNext_, "C-F12"},    {macroPlayNext_, "C-F11"},
      {ctrlNext_, "S-F12"},       {shiftNext_, "A-F12"},
  };
  for (const auto& [pending, name] : prefixes)
    if (pending) mark += std::string(" ") + name;
  return mark.empty() ? mark : mark + " ";
}

bool TerminalInput::substitutePending() const {
  return scrollNext_ || keypadNext_ || keypadLocked_ || ctrlKeypadNext_ || macroBindNext_ || macroPlayNext_ ||
         ctrlNext_ || shiftNext_;
}

void TerminalInput::clearSubstitutes() {
  scrollNext_ = keypadNext_ = keypadLocked_ = ctrlKeypadNext_ = macroBindNext_ = macroPlayNext_ = false;
  ctrlNext_ = shiftNext_ = false;
}

// Alt held with keypad digits: the digits build a character code, entered with scan code 0 when
// Alt is released (kitty) or, for the substitute, after three digits or at the next other key.
// True when the key went into the entry.
bool TerminalInput::feedAltKeypadEntry(const KeyStroke& k) {
  const bool alt = k.mods & ANY_ALT;
  if (alt && isKeypadDigit(k)) {
    altEntryActive_ = true;
    altEntryCode_ = (altEntryCode_ * 10 + keypadDigit(k.make)) % 256;
    altEntryDigits_++;
    if (altEntryBySubstitute_ && altEntryDigits_ >= ALT_ENTRY_SUBSTITUTE_DIGITS) finishAltKeypadEntry();
    return true;
  }
  if (!altEntryActive_) return false;
  if (altEntryBySubstitute_) {
    finishAltKeypadEntry();
    return false;
  }
  // On the PC any other key but Space and Tab, pressed while Alt is still held, starts it over.
  if (k.make != scan::SPACE && k.make != scan::TAB) {
    altEntryCode_ = 0;
    altEntryDigits_ = 0;
  }
  return false;
}

void TerminalInput::finishAltKeypadEntry() {
  if (altEntryActive_ && altEntryCode_ != 0) push(static_cast<uint8_t>(altEntryCode_), 0, 0);
  altEntryActive_ = altEntryBySubstitute_ = false;
  altEntryCode_ = altEntryDigits_ = 0;
}

void TerminalInput::onModifierKey(const InputEvent& e) {
  modifierKeysKnown_ = kittyFlags_ & KITTY_REPORTS_ALL_KEYS;
  if (kittyFlags_ && e.locks) {
    capsOn_ = *e.locks & LOCK_CAPS;
    numOn_ = *e.locks & LOCK_NUM;
  }
  if (e.eventType == InputEvent::RELEASE) {
    modifierKeysHeld_ &= static_cast<uint8_t>(~e.which);
    if ((e.which & ANY_ALT) && !(modifierKeysHeld_ & ANY_ALT)) finishAltKeypadEntry();
  } else {
    modifierKeysHeld_ |= e.which;
  }
}

void TerminalInput::onLockKey(const InputEvent& e) {
  bool& held = e.which == LOCK_CAPS ? capsHeld_ : e.which == LOCK_NUM ? numHeld_ : scrollHeld_;
  if (e.eventType == InputEvent::RELEASE) {
    held = false;
    return;
  }
  // With Ctrl held the lock keys are Pause and Break on the PC: they neither toggle nor count as held.
  if (modifierKeysHeld_ & ANY_CTRL) return;
  if (e.eventType == InputEvent::PRESS) {
    if (e.which == LOCK_SCROLL) scrollOn_ = !scrollOn_;
    if (e.which == LOCK_CAPS) capsOn_ = !capsOn_;
    if (e.which == LOCK_NUM) numOn_ = !numOn_;
  }
  held = true;
}

void TerminalInput::onMouse(const InputEvent& e) {
  if (e.wheel) {
    // Buttons 64 and 65 are the wheel turned up and down (66 and 67, tilted sideways, are not
    // used); a notch leaves the buttons as they are.
    if (e.release || e.button > 1) return;
    mouse.push_back({static_cast<uint16_t>(e.col > 0 ? e.col - 1 : 0), static_cast<uint16_t>(e.row > 0 ? e.row - 1 : 0),
                     buttons_, false, static_cast<int8_t>(e.button == 0 ? -1 : 1)});
    return;
  }
  static constexpr uint16_t BUTTON_BITS[] = {pc::mouse::LEFT, pc::mouse::MIDDLE, pc::mouse::RIGHT, 0};
  const uint16_t bit = BUTTON_BITS[e.button];
  bool motion = e.motion;
  if (!motion) {
    if (e.release) buttons_ &= static_cast<uint16_t>(~bit);
    else buttons_ |= bit;
  }
  MouseReport r{static_cast<uint16_t>(e.col > 0 ? e.col - 1 : 0), static_cast<uint16_t>(e.row > 0 ? e.row - 1 : 0),
                buttons_, motion};
  // Moves one after another need only the last one; a press or release is kept where it happened.
  if (motion && !mouse.empty() && mouse.back().motion && mouse.back().buttons == r.buttons) {
    mouse.back() = r;
    return;
  }
  mouse.push_back(r);
}

void TerminalInput::onPaste(int value) {
  if (droppingPaste_) {
    if (value == '\r') droppedLines_.lineEnd();
    else droppedLines_.character();
    return;
  }
  const uint16_t number = numberOfThisPaste();
  const size_t pastedBefore = std::min(pastedAtBack_, keys.size());
  if (value == '\r') {
    // A line end splits the line at the cursor (Alt-S) and goes to the start of the new line
    // (Enter), so that the pasted lines are inserted and do not overwrite the lines below.
    push(0x00, scan::S, ALT_L);
    push(0x0D, scan::ENTER, 0);
    keys.end()[-2].paste = keys.end()[-1].paste = number;
    pastedAtBack_ = pastedBefore + 2;
    return;
  }
  // Scan code 0: the character is typed as it is, as the Alt-keypad entry gives it, so that a
  // TAB is typed and not taken for the Tab key and a "\" or a blank is not taken for the
  // abbreviation keys.
  push(static_cast<uint8_t>(value), 0, 0);
  keys.back().paste = number;
  pastedAtBack_ = pastedBefore + 1;
}

// The first character of a paste, whether typed as it is or as a stand-in, opens its number.
uint16_t TerminalInput::numberOfThisPaste() {
  if (!inPaste_) {
    inPaste_ = true;
    // Never 0, which marks typed keys.
    pasteNumber_ = static_cast<uint16_t>(pasteNumber_ == 0xFFFF ? 1 : pasteNumber_ + 1);
  }
  return pasteNumber_;
}

bool TerminalInput::pasting() const { return std::min(pastedAtBack_, keys.size()) > 0 || decoder_.inPaste(); }

void TerminalInput::dropPaste() {
  droppedLines_ = pc::kbd::PasteLineCount{};
  const size_t pasted = std::min(pastedAtBack_, keys.size());
  for (size_t i = keys.size() - pasted; i < keys.size(); i++) droppedLines_.add(keys[i]);
  keys.resize(keys.size() - pasted);
  pastedAtBack_ = 0;
  droppingPaste_ = decoder_.inPaste();
}

// A character 866 lacks is typed as its stand-in where the editor takes it. One it does not take
// is refused with the tone when typed; a paste leaves it out and tells at its end how many.
void TerminalInput::onForeign(const InputEvent& e) {
  if (e.pasted && droppingPaste_) {
    droppedLines_.character();
    return;
  }
  pc::kbd::Key key{0, 0, shiftFlags(0), shiftFlags2(0, false), 0};
  if (pc::kbd::foreignKey(static_cast<char32_t>(e.value), key)) {
    const size_t pastedBefore = std::min(pastedAtBack_, keys.size());
    // A pasted stand-in is a key of its paste, so that the paste stays one change.
    if (e.pasted) key.paste = numberOfThisPaste();
    keys.push_back(key);
    pastedAtBack_ = e.pasted ? pastedBefore + 1 : 0;
    return;
  }
  if (e.pasted)
    pasteLeftOut++;
  else
    foreignChars++;
}

void TerminalInput::onFocusLost() {
  // Releases the terminal will not report once another window has the keyboard.
  modifierKeysHeld_ = 0;
  capsHeld_ = numHeld_ = scrollHeld_ = false;
  if (buttons_ != 0) {
    buttons_ = 0;
    MouseReport r = mouse.empty() ? MouseReport{} : mouse.back();
    r.buttons = 0;
    r.motion = false;
    mouse.push_back(r);
  }
}

void TerminalInput::push(uint8_t ch, uint8_t scan, uint8_t mods, bool scrollHeld) {
  pastedAtBack_ = 0;
  keys.push_back({ch, scan, shiftFlags(mods), shiftFlags2(mods, scrollHeld)});
}

uint8_t TerminalInput::shiftFlags(uint8_t mods) const {
  return biosShiftFlags(mods, {scrollOn_, numOn_, capsOn_, insertOn_});
}

uint8_t TerminalInput::shiftFlags2(uint8_t mods, bool scrollHeld) const {
  return biosShiftFlags2(mods, {.scrollHeld = scrollHeld, .numHeld = numHeld_, .capsHeld = capsHeld_});
}

}  // namespace terminal
