#include "platform/window/window_keyboard.h"

#include "platform/cp866.h"

namespace window {
namespace {

using namespace terminal;
namespace scan = pc::scan;

bool isKeypadDigit(const KeyStroke& k) { return !k.grey && keypadDigit(k.make) >= 0; }

}  // namespace

void WindowKeyboard::setLocks(bool caps, bool num, bool scroll) {
  capsOn_ = caps;
  numOn_ = num;
  scrollOn_ = scroll;
}

void WindowKeyboard::press(PcKey key, bool repeat, int typed, char32_t foreign) {
  if (modifierKey(key, true) || lockKey(key, true, repeat)) return;
  KeyStroke k;
  k.make = key.make;
  k.grey = key.grey;
  k.mods = held_;
  if (feedAltKeypadEntry(k)) return;
  const bool shift = held_ & ANY_SHIFT, ctrl = held_ & ANY_CTRL, alt = held_ & ANY_ALT;
  if (typed == TYPED_FOREIGN && !ctrl && !alt) {
    typeForeign(foreign);
    return;
  }
  if (typed >= 0 && !ctrl && !alt) k.text = typed;
  // The keypad's 47h-53h give their digit when Num Lock and Shift disagree.
  if (!k.grey && (keypadDigit(k.make) >= 0 || k.make == scan::DEL)) k.numeric = numOn_ != shift ? 1 : 0;
  const bool actsAsIns = k.make == scan::INS && (k.grey || k.numeric == 0);
  if (actsAsIns && !ctrl && !alt && !repeat) insertOn_ = !insertOn_;
  if (std::optional<Pair> pair = biosPair(k)) push(pair->ch, pair->scan, held_);
}

void WindowKeyboard::typeForeign(char32_t ch) {
  pc::kbd::Key key{0, 0, shiftFlags(held_), shiftFlags2(held_)};
  if (ch != 0 && pc::kbd::foreignKey(ch, key))
    keys.push_back(key);
  else
    foreignChars++;
}

void WindowKeyboard::release(PcKey key) {
  if (modifierKey(key, false)) return;
  lockKey(key, false, false);
}

// The Shift, Ctrl and Alt keys; true when the key was one.
bool WindowKeyboard::modifierKey(PcKey key, bool press) {
  uint8_t bit = 0;
  if (key.make == scan::LEFT_SHIFT && !key.grey) bit = SHIFT_L;
  else if (key.make == scan::RIGHT_SHIFT && !key.grey) bit = SHIFT_R;
  else if (key.make == scan::CTRL_KEY) bit = key.grey ? CTRL_R : CTRL_L;
  else if (key.make == scan::ALT_KEY) bit = key.grey ? ALT_R : ALT_L;
  if (!bit) return false;
  if (press) {
    held_ |= bit;
    return true;
  }
  held_ &= static_cast<uint8_t>(~bit);
  if ((bit & ANY_ALT) && !(held_ & ANY_ALT)) finishAltKeypadEntry();
  return true;
}

// Caps Lock, Num Lock and Scroll Lock; true when the key was one.
bool WindowKeyboard::lockKey(PcKey key, bool press, bool repeat) {
  if (key.grey) return false;
  bool *held, *on;
  switch (key.make) {
    case scan::CAPS_LOCK: held = &capsHeld_, on = &capsOn_; break;
    case scan::NUM_LOCK: held = &numHeld_, on = &numOn_; break;
    case scan::SCROLL_LOCK: held = &scrollHeld_, on = &scrollOn_; break;
    default: return false;
  }
  if (!press) {
    *held = false;
    return true;
  }
  // With Ctrl held the lock keys are Pause and Break on the PC: they neither toggle nor count as held.
  if (held_ & ANY_CTRL) return true;
  if (!repeat) *on = !*on;
  *held = true;
  return true;
}

// Alt held with keypad digits: the digits build a character code, entered with scan code 0 when
// Alt is released. True when the key went into the entry.
bool WindowKeyboard::feedAltKeypadEntry(const KeyStroke& k) {
  if ((k.mods & ANY_ALT) && isKeypadDigit(k)) {
    altEntryActive_ = true;
    altEntryCode_ = (altEntryCode_ * 10 + keypadDigit(k.make)) % 256;
    return true;
  }
  // On the PC any other key but Space and Tab, pressed while Alt is still held, starts it over.
  if (altEntryActive_ && k.make != scan::SPACE && k.make != scan::TAB) altEntryCode_ = 0;
  return false;
}

void WindowKeyboard::finishAltKeypadEntry() {
  if (altEntryActive_ && altEntryCode_ != 0) push(static_cast<uint8_t>(altEntryCode_), 0, 0);
  altEntryActive_ = false;
  altEntryCode_ = 0;
}

void WindowKeyboard::focusLost() {
  held_ = 0;
  capsHeld_ = numHeld_ = scrollHeld_ = false;
  altEntryActive_ = false;
  altEntryCode_ = 0;
}

size_t WindowKeyboard::startPaste() {
  // The keys of one paste carry its number (never 0, which marks typed keys): the undo history
  // takes the paste back as one step.
  pasteNumber_ = static_cast<uint16_t>(pasteNumber_ == 0xFFFF ? 1 : pasteNumber_ + 1);
  return keys.size();
}

void WindowKeyboard::endPaste(size_t first) {
  for (size_t k = first; k < keys.size(); k++) keys[k].paste = pasteNumber_;
}

bool WindowKeyboard::pasteLineEnd(std::string_view text, size_t& i) {
  if (text[i] != '\r' && text[i] != '\n') return false;
  i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  // A line end splits the line at the cursor (Alt-S) and goes to the start of the new line
  // (Enter), so that the pasted lines are inserted and do not overwrite the lines below.
  push(0x00, 0x1F, ALT_L);
  push(0x0D, 0x1C, 0);
  return true;
}

void WindowKeyboard::paste(std::string_view cp866) {
  const size_t first = startPaste();
  for (size_t i = 0; i < cp866.size();) {
    if (pasteLineEnd(cp866, i)) continue;
    // Scan code 0: typed as it is, as the Alt-keypad entry gives it, so that a TAB is typed and
    // not taken for the Tab key.
    push(static_cast<uint8_t>(cp866[i++]), 0, 0);
  }
  endPaste(first);
}

void WindowKeyboard::pasteUtf8(std::string_view utf8) {
  const size_t first = startPaste();
  int leftOut = 0;
  for (size_t i = 0; i < utf8.size();) {
    if (pasteLineEnd(utf8, i)) continue;
    const char32_t ch = pc::cp866::decodeUtf8(utf8, i);
    if (const int byte = pc::cp866::fromUnicode(ch); byte >= 0) {
      push(static_cast<uint8_t>(byte), 0, 0);
      continue;
    }
    // A character 866 lacks goes in as its stand-in where the text's code page has it.
    pc::kbd::Key key{0, 0, shiftFlags(0), shiftFlags2(0)};
    if (pc::kbd::foreignKey(ch, key))
      keys.push_back(key);
    else
      leftOut++;
  }
  endPaste(first);
  if (leftOut > 0) pc::kbd::noteLeftOut(leftOut);
}

void WindowKeyboard::typeText(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const char32_t ch = pc::cp866::decodeUtf8(utf8, i);
    if (ch < 0x20 || ch == 0x7F) continue;
    if (const int byte = pc::cp866::fromUnicode(ch); byte >= 0)
      push(static_cast<uint8_t>(byte), 0, held_);
    else
      typeForeign(ch);
  }
}

void WindowKeyboard::inject(uint8_t ch, uint8_t scan, uint8_t mods) { push(ch, scan, mods); }

void WindowKeyboard::push(uint8_t ch, uint8_t scan, uint8_t mods) {
  keys.push_back({ch, scan, shiftFlags(mods), shiftFlags2(mods)});
}

uint8_t WindowKeyboard::shiftFlags(uint8_t mods) const {
  return terminal::biosShiftFlags(mods, {scrollOn_, numOn_, capsOn_, insertOn_});
}

uint8_t WindowKeyboard::shiftFlags2(uint8_t mods) const {
  return terminal::biosShiftFlags2(mods, {.scrollHeld = scrollHeld_, .numHeld = numHeld_, .capsHeld = capsHeld_});
}

}  // namespace window
