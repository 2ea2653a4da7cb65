/*
 * Translates script text into keys and keys back into script text, using the same key tables both
 * ways. Parser first decodes the text into characters with their positions, then steps through
 * them; charPress() and namedPress() turn characters and tags into keys, which become items of the
 * result or join the open burst. The first error ends the parse and empties the items. In the
 * other direction keyNotation() tries spellings from the most readable on, keeps one only if those
 * same press functions give the key back, and falls back on raw bytes. Caps Lock is followed both
 * ways, since it decides which letters need Shift.
 */
#include "platform/headless/keyscript.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "platform/cp866.h"
#include "platform/pckeys.h"
#include "platform/scancodes.h"

namespace headless {
namespace {

using pc::kbd::Key;
namespace kbd = pc::kbd;
namespace scan = pc::scan;

using pc::keys::PhysicalKey;
using pc::keys::TypingKey;

constexpr bool GREY = true, MAIN = false;
// Scripts run with Num Lock on, as the BIOS starts: the keypad keys give their digits.
constexpr bool SCRIPT_NUM_LOCK = true;

// The make code alone does not tell a key: HOME with grey set is <Home>, without it <KP7>.
struct NamedKey {
  const char* name;
  uint8_t make;
  bool grey;
};

// Keys named in <...>, by their key in the keyboard's table; the printer writes these names.
constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", scan::ENTER, MAIN}, {"Esc", scan::ESC, MAIN}, {"Tab", scan::TAB, MAIN},
    {"BS", scan::BACKSPACE, MAIN}, {"Space", scan::SPACE, MAIN}, {"Ins", scan::INS, GREY},
    {"Del", scan::DEL, GREY}, {"Home", scan::HOME, GREY}, {"End", scan::END, GREY},
    {"PgUp", scan::PGUP, GREY}, {"PgDn", scan::PGDN, GREY}, {"Up", scan::UP, GREY},
    {"Down", scan::DOWN, GREY}, {"Left", scan::LEFT, GREY}, {"Right", scan::RIGHT, GREY},
    {"F1", scan::F1, MAIN}, {"F2", scan::F2, MAIN}, {"F3", scan::F3, MAIN},
    {"F4", scan::F4, MAIN}, {"F5", scan::F5, MAIN}, {"F6", scan::F6, MAIN},
    {"F7", scan::F7, MAIN}, {"F8", scan::F8, MAIN}, {"F9", scan::F9, MAIN},
    {"F10", scan::F10, MAIN}, {"F11", scan::F11, MAIN}, {"F12", scan::F12, MAIN},
    {"KPEnter", scan::ENTER, GREY}, {"KP7", scan::HOME, MAIN}, {"KP8", scan::UP, MAIN},
    {"KP9", scan::PGUP, MAIN}, {"KP4", scan::LEFT, MAIN}, {"KP5", scan::KP_5, MAIN},
    {"KP6", scan::RIGHT, MAIN}, {"KP1", scan::END, MAIN}, {"KP2", scan::DOWN, MAIN},
    {"KP3", scan::PGDN, MAIN}, {"KP0", scan::INS, MAIN}, {"KP.", scan::DEL, MAIN},
    {"KP-", scan::KP_MINUS, MAIN}, {"KP+", scan::KP_PLUS, MAIN}, {"KP*", scan::KP_STAR, MAIN},
    {"KP/", scan::SLASH, GREY},
};
// Other names the parser takes for the same keys.
constexpr NamedKey ALIASES[] = {
    {"Backspace", scan::BACKSPACE, MAIN}, {"Escape", scan::ESC, MAIN}, {"PageUp", scan::PGUP, GREY}};

// The result of findKey() is used without a test, so each row of NAMED_KEYS and ALIASES must have
// its key in the keyboard's table.
const PhysicalKey& keyOf(const NamedKey& named) { return *pc::keys::findKey(named.make, named.grey); }

constexpr const char* NO_CODE = "the keyboard gives no code for this combination";
constexpr const char* NO_KEY_FOR_PREFIX = "no key gives this character, so it cannot take C- or A-";

struct Prefixes {
  bool shift = false, rightShift = false, ctrl = false, alt = false, scrollHeld = false;
  bool any() const { return shift || rightShift || ctrl || alt || scrollHeld; }
  bool shiftHeld() const { return shift || rightShift; }
};

// A key pressed with these prefixes: its word and the shift flags it comes with.
Key pressed(int word, const Prefixes& p, bool caps) {
  Key key;
  key.ch = pc::keys::charOf(word);
  key.scan = pc::keys::scanOf(word);
  // Num Lock goes into each key, in line with SCRIPT_NUM_LOCK, by which namedPress() picks the
  // word.
  key.shift = kbd::NUM_ON | (caps ? kbd::CAPS_ON : 0);
  if (p.shift) key.shift |= kbd::LEFT_SHIFT;
  if (p.rightShift) key.shift |= kbd::RIGHT_SHIFT;
  // Ctrl and Alt are set in both flag bytes, the second saying that it is the left key. The
  // notation has no prefix for the right ones.
  if (p.ctrl) {
    key.shift |= kbd::CTRL;
    key.shift2 |= kbd::LEFT_CTRL_HELD;
  }
  if (p.alt) {
    key.shift |= kbd::ALT;
    key.shift2 |= kbd::LEFT_ALT_HELD;
  }
  if (p.scrollHeld) key.shift2 |= kbd::SCROLL_HELD;
  return key;
}

// What a script's key gives: the key, or why the keyboard gives nothing.
struct Press {
  // When this is empty, refusal holds the text that Parser::add() reports as the error.
  std::optional<Key> key;
  const char* refusal = nullptr;
};

Press press(int word, const Prefixes& p, bool caps) {
  if (word == pc::keys::NONE) return {std::nullopt, NO_CODE};
  return {pressed(word, p, caps)};
}

// Shift, Caps Lock and Num Lock are first settled into one answer for this key, shifted or not;
// Ctrl and Alt then help choose the column. If that gives NONE, press() refuses the combination.
Press namedPress(const PhysicalKey& key, const Prefixes& p, bool caps) {
  bool shiftWord = pc::keys::givesShiftWord(key, p.shiftHeld(), caps, SCRIPT_NUM_LOCK);
  return press(pc::keys::wordIn(key.words, pc::keys::columnOf(shiftWord, p.ctrl, p.alt)), p, caps);
}

// A character typed with prefixes. Its key's Shift comes with it: "A" is Shift and A. Caps Lock
// reverses that for letters: a lower-case letter then needs Shift. With Ctrl or Alt a letter
// names its key, whatever its case: <C-b> is Ctrl-B, Shift only with S-.
Press charPress(uint8_t code, const Prefixes& p, bool caps) {
  std::optional<TypingKey> typing = pc::keys::keyTyping(code);
  if (!typing) {
    // No key types it: it comes from Alt and the keypad.
    if (p.ctrl || p.alt) return {std::nullopt, NO_KEY_FOR_PREFIX};
    // Scan code 0 marks a character that came from no key; asAltEntry() looks for the same 0 on
    // the way back.
    return {pressed(pc::keys::word(0, code), p, caps)};
  }
  // With Caps Lock on, "a" has needsShift false, which differs from caps, so Shift is implied; "A"
  // has it true and needs none. For other characters caps plays no part.
  bool impliedShift = typing->letter ? typing->needsShift != caps : typing->needsShift;
  if (typing->letter && (p.ctrl || p.alt)) impliedShift = false;
  Prefixes held = p;
  // A Shift named in the script, left or right, is enough; the left one is added only when neither
  // is held.
  if (impliedShift && !p.shiftHeld()) held.shift = true;
  // For a letter Caps Lock counts again here. With it on, the Shift implied for "a" gives true !=
  // true, so the unshifted word is taken, which is the lower-case letter asked for.
  bool shiftWord = typing->letter ? held.shiftHeld() != caps : held.shiftHeld();
  return press(pc::keys::wordIn(pc::keys::layoutWords(*typing), pc::keys::columnOf(shiftWord, held.ctrl, held.alt)),
               held, caps);
}

// Folds the ASCII letters only; other bytes must be equal.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

// What the notation holds of a key: its word, the Shift, Ctrl and Alt held, Scroll Lock held.
bool sameInNotation(const Key& a, const Key& b) {
  // The lock states are left out, because a script sets Caps Lock by its own tag and not in the
  // spelling of a key.
  constexpr uint8_t HELD = kbd::LEFT_SHIFT | kbd::RIGHT_SHIFT | kbd::CTRL | kbd::ALT;
  return a.ch == b.ch && a.scan == b.scan && (a.shift & HELD) == (b.shift & HELD) &&
         (a.shift2 & kbd::SCROLL_HELD) == (b.shift2 & kbd::SCROLL_HELD);
}

// Undoes what pressed() does with the held keys. The lock bits are no prefixes and are dropped.
Prefixes prefixesOf(const Key& key) {
  Prefixes p;
  p.shift = key.shift & kbd::LEFT_SHIFT;
  p.rightShift = key.shift & kbd::RIGHT_SHIFT;
  p.ctrl = key.shift & kbd::CTRL;
  p.alt = key.shift & kbd::ALT;
  p.scrollHeld = key.shift2 & kbd::SCROLL_HELD;
  return p;
}

// The order written is fixed, so equal prefixes give equal text; the parser takes them in any
// order.
std::string prefixText(const Prefixes& p) {
  std::string text;
  if (p.ctrl) text += "C-";
  if (p.alt) text += "A-";
  if (p.shift) text += "S-";
  if (p.rightShift) text += "RS-";
  if (p.scrollHeld) text += "SL-";
  return text;
}

// A character as a script writes it (UTF-8); empty for those it cannot hold (the controls).
std::string scriptChar(uint8_t code) {
  char32_t ch = pc::cp866::toUnicode(code);
  // The way back through fromUnicode() must give the same code, or the parser would read the
  // written character as a different one.
  if (ch < 0x20 || ch == 0x7F || pc::cp866::fromUnicode(ch) != code) return {};
  std::string text;
  pc::cp866::appendUtf8(text, ch);
  return text;
}

std::string hexByte(uint8_t byte) {
  constexpr char DIGITS[] = "0123456789ABCDEF";
  return {DIGITS[byte >> 4], DIGITS[byte & 0xF]};
}

// Case does not matter for key names, so <esc> and <ESC> are the same key. Prefixes and tag
// keywords are compared exactly.
const NamedKey* findName(std::string_view name) {
  for (const NamedKey& k : NAMED_KEYS)
    if (equalsIgnoringCase(name, k.name)) return &k;
  for (const NamedKey& k : ALIASES)
    if (equalsIgnoringCase(name, k.name)) return &k;
  return nullptr;
}

// Good for one run, since run() moves the result out. text_ closes with an END entry that has the
// position after the last character, so an error at the end of the script has a place too.
class Parser {
 public:
  explicit Parser(std::string_view utf8) {
    int line = 1, column = 1;
    for (size_t i = 0; i < utf8.size();) {
      size_t start = i;
      char32_t ch = pc::cp866::decodeUtf8(utf8, i);
      // The decoder gives U+FFFD for bad bytes, but the script may also hold that character
      // itself. The bytes used up tell the two apart, and only the bad ones become INVALID.
      if (ch == 0xFFFD && utf8.substr(start, i - start) != "\xEF\xBF\xBD") ch = INVALID;
      // Columns count decoded characters and not bytes, so a two-byte letter moves the column by
      // one.
      text_.push_back({ch, line, column});
      if (ch == U'\n') {
        line++;
        column = 1;
      } else {
        column++;
      }
    }
    text_.push_back({END, line, column});
  }

  ScriptResult run() {
    while (error_.empty() && at(pos_) != END) step();
    // The error is placed at the opening tag, because the end of the text would not show which
    // burst was left open.
    if (error_.empty() && inBurst_)
      failAt(burstStart_, burst_.pasted ? "<paste> without </paste>" : "<burst> without </burst>");
    // The caller gets an error or items, not the part of a script that came before the error.
    if (!error_.empty()) result_.items.clear();
    result_.error = error_;
    return std::move(result_);
  }

 private:
  // Both values lie above the Unicode range, so they cannot be mistaken for a character of the
  // script.
  static constexpr char32_t END = 0xFFFFFFFF, INVALID = 0xFFFFFFFE;
  struct Char {
    char32_t ch;
    int line, column;
  };

  std::vector<Char> text_;
  // An index into text_, in characters and not in bytes.
  size_t pos_ = 0;
  // The state at this point of the text. It is worked into each key while parsing, so a key's
  // Shift is settled before the script runs.
  bool caps_ = false;
  bool inBurst_ = false;
  uint16_t pastes_ = 0;  // the pastes so far: the number of the current one
  size_t burstStart_ = 0;
  // Collects keys while inBurst_ is set and joins the items at the closing tag.
  ScriptItem burst_;
  ScriptResult result_;
  std::string error_;

  // Past the end this gives END, so looking one character ahead needs no test of the size.
  char32_t at(size_t i) const { return i < text_.size() ? text_[i].ch : END; }

  // Only the first error is kept. An index past the end is reported at the END entry.
  void failAt(size_t i, const std::string& message) {
    if (!error_.empty()) return;
    const Char& c = text_[std::min(i, text_.size() - 1)];
    error_ = "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": " + message;
  }

  std::string utf8(size_t from, size_t to) const {
    std::string s;
    for (size_t i = from; i < to; i++) pc::cp866::appendUtf8(s, text_[i].ch);
    return s;
  }

  // A key outside a burst is an item of its own; inside one it joins burst_. The position is used
  // only when a paste cannot hold the key.
  void addKey(const Key& key, size_t where) {
    if (inBurst_ && burst_.pasted) return addPasted(key, where);
    if (inBurst_) {
      burst_.burst.push_back(key);
      return;
    }
    ScriptItem item;
    item.kind = ScriptItem::Kind::Key;
    item.key = key;
    result_.items.push_back(item);
  }

  // Pasted text comes as a terminal's paste gives it: characters as they are, <Enter> as a line
  // end, nothing else.
  void addPasted(const Key& key, size_t where) {
    // Only the lock bits are kept. The Shift that came with an "A" belongs to typing it and is no
    // part of pasted text.
    const uint8_t locks = key.shift & (kbd::NUM_ON | kbd::CAPS_ON);
    // Every key of the paste carries its number, as the terminal's do.
    auto add = [&](Key pasted) {
      pasted.paste = pastes_;
      burst_.burst.push_back(pasted);
    };
    if (key.foreign != 0) {
      // A character 866 lacks: the front-end makes it its stand-in, or leaves it out.
      Key pasted = kbd::pastedCharacter(0, locks);
      pasted.foreign = key.foreign;
      add(pasted);
    } else if (key.ch == 0x0D && key.scan == pc::scan::ENTER && (key.shift & ~locks) == 0) {
      // One <Enter> becomes two keys with the same paste number. <S-Enter> is no line end here, as
      // the test lets no flag but the locks through.
      add(kbd::pastedLineSplit(locks));
      add(kbd::pastedLineStart(locks));
    } else if ((key.ch >= 0x20 || key.ch == 0x09) && (key.shift & (kbd::CTRL | kbd::ALT)) == 0 &&
               !(key.ch == pc::scan::GREY_KEY && key.scan != 0)) {
      // A code equal to GREY_KEY is text only with scan code 0; with any other it belongs to a
      // grey key and is refused below.
      add(kbd::pastedCharacter(key.ch, locks));
    } else {
      failAt(where, "only text and <Enter> can be pasted inside <paste>");
    }
  }

  void addItem(ScriptItem item, size_t where) {
    if (inBurst_) return failAt(where, "only keys can be typed ahead inside <burst>");
    result_.items.push_back(std::move(item));
  }

  // Each path must move pos_ on or set an error, or run() would not end. Line ends type nothing,
  // so a script can be broken over several lines; a real one is written <Enter>.
  void step() {
    char32_t ch = at(pos_);
    if (ch == U'\n' || ch == U'\r') {
      pos_++;
    } else if (ch == U'<' && at(pos_ + 1) == U'<') {
      typeChar(pos_, '<', Prefixes{});
      pos_ += 2;
    } else if (ch == U'<') {
      tag();
    } else {
      typeCharacter(pos_, ch, Prefixes{});
      pos_++;
    }
  }

  // A character written in the script, or the single-character key of a tag.
  void typeCharacter(size_t where, char32_t ch, const Prefixes& p) {
    if (ch == INVALID) return failAt(where, "the script is not valid UTF-8");
    // A tab or escape character in the text presses the named key, so prefixes work on it as they
    // do in <S-Tab>.
    if (ch == U'\t') return typeNamed(where, *pc::keys::findKey(scan::TAB, MAIN), p);
    if (ch == 0x1B) return typeNamed(where, *pc::keys::findKey(scan::ESC, MAIN), p);
    if (ch < 0x20 || ch == 0x7F) return failAt(where, "a control character cannot be typed; use <raw:CC:SS>");
    int code = pc::cp866::fromUnicode(ch);
    // Such a character can still be given with <foreign:X>.
    if (code < 0) {
      std::string shown;
      pc::cp866::appendUtf8(shown, ch);
      return failAt(where, "\"" + shown + "\" is not in code page 866");
    }
    typeChar(where, uint8_t(code), p);
  }

  void typeChar(size_t where, uint8_t code, const Prefixes& p) { add(where, charPress(code, p, caps_)); }

  void typeNamed(size_t where, const PhysicalKey& key, const Prefixes& p) { add(where, namedPress(key, p, caps_)); }

  void add(size_t where, const Press& press) {
    if (!press.key) return failAt(where, press.refusal);
    addKey(*press.key, where);
  }

  static bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

  // Reads the tag that starts at pos_. Prefixes come off first; what is left is tried as a single
  // character, a tag with a colon, a burst or paste mark and last a key name. The search for ">"
  // stops at the line end, so a stray "<" is reported where it stands.
  void tag() {
    size_t open = pos_;
    size_t close = open + 1;
    while (at(close) != U'>' && at(close) != END && at(close) != U'\n') close++;
    if (at(close) != U'>') return failAt(open, "\"<\" without \">\" (write \"<<\" for the character)");
    std::string content = utf8(open + 1, close);
    Prefixes p;
    std::string_view rest = content;
    // Starts again after each prefix found, so they can come in any order. In "<C-->" the "C-" is
    // taken off and the key is "-".
    for (bool more = true; more;) {
      more = false;
      for (auto [text, flag] : {std::pair{"RS-", &p.rightShift}, {"SL-", &p.scrollHeld}, {"S-", &p.shift},
                                {"C-", &p.ctrl}, {"A-", &p.alt}}) {
        std::string_view prefix = text;
        if (rest.size() > 0 && startsWith(rest, prefix)) {
          *flag = true;
          rest.remove_prefix(prefix.size());
          more = true;
          break;
        }
      }
    }
    // "<>>" and "<S->>": the key is ">".
    if (rest.empty() && at(close + 1) == U'>') {
      // The ">" found first was the key, so the tag ends one character later. This needs an empty
      // rest: "<a>>" is the key "a" and then a typed ">".
      close++;
      pos_ = close + 1;
      return typeChar(open, '>', p);
    }
    pos_ = close + 1;
    if (rest.empty()) return failAt(open, "no key in \"<" + content + ">\"");
    std::string_view single = rest;
    size_t i = 0;
    pc::cp866::decodeUtf8(single, i);
    if (i == single.size()) {
      // Takes the stored character, the last one before ">", and not one decoded again from
      // content, so that INVALID is still recognised and reported.
      return typeCharacter(open, text_[close - 1].ch, p);
    }
    size_t colon = rest.find(':');
    std::string_view keyword = rest.substr(0, colon);
    std::string_view args = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    // Tested ahead of the rule against prefixes, because raw takes them: keyNotation() writes
    // forms such as <C-raw:CC:SS>.
    if (keyword == "raw" && colon != std::string_view::npos) return raw(open, args, p);
    if (p.any() && colon != std::string_view::npos)
      return failAt(open, "prefixes are not allowed in \"<" + content + ">\"");
    if (colon != std::string_view::npos) return command(open, keyword, args, content);
    if (rest == "burst" || rest == "/burst" || rest == "paste" || rest == "/paste") {
      if (p.any()) return failAt(open, "prefixes are not allowed in \"<" + content + ">\"");
      return burstMark(open, rest == "burst" || rest == "paste", rest.find("paste") != std::string_view::npos);
    }
    if (const NamedKey* named = findName(rest)) return typeNamed(open, keyOf(*named), p);
    failAt(open, "unknown key \"" + std::string(rest) + "\"");
  }

  // There is one burst_, so bursts and pastes cannot nest, and a closing tag must be of the same
  // kind as the open one.
  void burstMark(size_t where, bool begin, bool paste) {
    const std::string name = paste ? "paste" : "burst";
    if (begin && inBurst_) return failAt(where, "<" + name + "> inside <" + (burst_.pasted ? "paste" : "burst") + ">");
    if (!begin && (!inBurst_ || burst_.pasted != paste)) return failAt(where, "</" + name + "> without <" + name + ">");
    inBurst_ = begin;
    if (begin) {
      burstStart_ = where;
      // Starts from a fresh item, as the one before may have been moved into the result.
      burst_ = ScriptItem{};
      burst_.kind = ScriptItem::Kind::Burst;
      burst_.pasted = paste;
      if (paste) pastes_++;
    } else if (!burst_.burst.empty()) {
      // A pair of tags with no keys between them leaves no item.
      result_.items.push_back(std::move(burst_));
    }
  }

  // Twelve digits at most keep v from overflowing before it is compared with max: even in base 16
  // it stays below 2^48. A sign is no digit, so negative numbers are refused, and so is empty
  // text.
  static std::optional<long long> number(std::string_view s, int base, long long max) {
    if (s.empty() || s.size() > 12) return std::nullopt;
    long long v = 0;
    for (char c : s) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
      if (d >= base) return std::nullopt;
      v = v * base + d;
    }
    if (v > max) return std::nullopt;
    return v;
  }

  // Empty parts are kept: "1,,2" gives three and empty text gives one. The count then shows what
  // was written, and number() refuses the empty part.
  static std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
      size_t at = s.find(separator, start);
      parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
      if (at == std::string_view::npos) return parts;
      start = at + 1;
    }
  }

  // The tag has the character first and the scan code second, while word() takes them the other
  // way round. The bytes are not looked up in the key tables, so a combination without a code of
  // its own can be given too.
  void raw(size_t where, std::string_view args, const Prefixes& p) {
    std::vector<std::string_view> parts = split(args, ':');
    std::optional<long long> ch, scan;
    if (parts.size() == 2) {
      ch = number(parts[0], 16, 0xFF);
      scan = number(parts[1], 16, 0xFF);
    }
    if (!ch || !scan) return failAt(where, "<raw:CC:SS> wants two hex bytes");
    addKey(pressed(pc::keys::word(uint8_t(*scan), uint8_t(*ch)), p, caps_), where);
  }

  void command(size_t where, std::string_view keyword, std::string_view args, const std::string& content) {
    // A day is 86,400,000 ms, which fits the uint32_t that times are cast to.
    constexpr long long MAX_CELL = 255, MAX_MS = 24LL * 3600 * 1000;
    std::vector<std::string_view> parts = split(args, ',');
    // An empty result stands for each kind of failure: wrong count, no number, out of range. This
    // works because at least one number is asked for each time.
    auto numbers = [&](size_t count, long long min, long long max) {
      std::vector<long long> values;
      if (parts.size() != count) return values;
      for (std::string_view s : parts) {
        std::optional<long long> v = number(s, 10, max);
        if (!v || *v < min) return std::vector<long long>{};
        values.push_back(*v);
      }
      return values;
    };
    ScriptItem item;
    using Kind = ScriptItem::Kind;
    if (keyword == "alt") {
      std::vector<long long> n = numbers(1, 1, 255);
      if (n.empty()) return failAt(where, "<alt:N> wants a character code from 1 to 255");
      // No prefixes are set, so the key does not carry the Alt with which such a code is entered.
      return addKey(pressed(pc::keys::word(0, uint8_t(n[0])), Prefixes{}, caps_), where);
    }
    if (keyword == "caps") {
      if (args != "on" && args != "off") return failAt(where, "<caps:on> or <caps:off>");
      // Changes how the keys that follow are parsed; the item below changes the keyboard's own
      // flag when the run gets to the same point.
      caps_ = args == "on";
      if (inBurst_) return;  // the keys typed ahead carry the state themselves
      item.kind = Kind::Caps;
      item.capsOn = caps_;
      return addItem(item, where);
    }
    if (keyword == "foreign") {
      size_t i = 0;
      const char32_t ch = pc::cp866::decodeUtf8(args, i);
      // When i stops at the end of args, exactly one character was read. One that has a code in
      // 866 is refused, as it can be written directly.
      if (args.empty() || i != args.size() || ch < 0x20 || pc::cp866::fromUnicode(ch) >= 0)
        return failAt(where, "<foreign:X> wants one character that code page 866 lacks");
      if (inBurst_) {
        // Typed ahead with the others, as a paste brings it.
        Key key;
        key.foreign = ch;
        return addKey(key, where);
      }
      item.kind = Kind::Foreign;
      item.key.foreign = ch;
      return addItem(item, where);
    }
    if (keyword == "wait") {
      std::vector<long long> n = numbers(1, 0, MAX_MS);
      if (n.empty()) return failAt(where, "<wait:MS> wants milliseconds");
      item.kind = Kind::Wait;
      item.ms = uint32_t(n[0]);
      return addItem(item, where);
    }
    if (keyword == "resize") {
      std::vector<long long> n = numbers(2, 1, MAX_CELL);
      if (n.empty()) return failAt(where, "<resize:C,R> wants the columns and rows the display has room for");
      item.kind = Kind::Resize;
      // Here col and row carry a size and not a cell.
      item.col = int(n[0]);
      item.row = int(n[1]);
      return addItem(item, where);
    }
    struct MouseTag {
      const char* name;
      Kind kind;
      size_t count;
    };
    for (MouseTag m : {MouseTag{"click", Kind::Click, 2}, {"rclick", Kind::RightClick, 2}, {"both", Kind::Both, 2},
                       {"drag", Kind::Drag, 4}, {"rdrag", Kind::RightDrag, 4}, {"hold", Kind::Hold, 3},
                       {"wheelup", Kind::WheelUp, 2}, {"wheeldown", Kind::WheelDown, 2}}) {
      if (keyword != m.name) continue;
      // One upper limit serves for all the numbers of a tag, so for a hold it must be the one for
      // time and the cells are tested again below. <hold:300,5,1000> passes here and fails at
      // cellsOk.
      std::vector<long long> n = numbers(m.count, 1, m.kind == Kind::Hold ? MAX_MS : MAX_CELL);
      bool cellsOk = !n.empty() && n[0] <= MAX_CELL && n[1] <= MAX_CELL;
      if (!cellsOk) return failAt(where, "bad numbers in \"<" + content + ">\" (cells count from 1)");
      item.kind = m.kind;
      item.col = int(n[0]);
      item.row = int(n[1]);
      if (m.count == 4) {
        item.col2 = int(n[2]);
        item.row2 = int(n[3]);
      }
      if (m.kind == Kind::Hold) item.ms = uint32_t(n[2]);
      return addItem(item, where);
    }
    failAt(where, "unknown tag \"<" + content + ">\"");
  }
};

}  // namespace

ScriptResult parseKeyScript(std::string_view utf8) { return Parser(utf8).run(); }

namespace {

// The spellings of a key, most readable first. Each is taken only when the parser would give
// the key back from it.
using Spelling = std::optional<std::string>;

std::string tag(const Prefixes& p, std::string_view name) { return "<" + prefixText(p) + std::string(name) + ">"; }

// A refused press gives false. The comparison is that of the notation, so a difference in Num Lock
// alone does not rule a spelling out.
bool gives(const Press& press, const Key& key) { return press.key && sameInNotation(*press.key, key); }

// Typed text: the character alone.
Spelling asText(const Key& key, bool caps) {
  std::string ch = scriptChar(key.ch);
  // The scan code must agree as well: "+" from the keypad is not the key that charPress() finds
  // for "+", so it is left to asNamedKey() and becomes <KP+>.
  if (ch.empty() || !gives(charPress(key.ch, Prefixes{}, caps), key)) return std::nullopt;
  // A single "<" would open a tag, so it is doubled, as step() expects.
  return key.ch == '<' ? "<<" : ch;
}

// The first row that gives the key back wins. ALIASES is not searched, so the parser's other names
// are not written.
Spelling asNamedKey(const Key& key, const Prefixes& p, bool caps) {
  for (const NamedKey& named : NAMED_KEYS)
    if (gives(namedPress(keyOf(named), p, caps), key)) return tag(p, named.name);
  return std::nullopt;
}

// The character with prefixes. The Shift the character brings is not written: <SL-*>, not <SL-S-*>.
Spelling asCharacterTag(const Key& key, const Prefixes& p, bool caps) {
  std::string ch = scriptChar(key.ch);
  if (ch.empty()) return std::nullopt;
  Prefixes unshifted = p;
  // Only the left Shift is tried without, since that is the one charPress() adds by itself. A
  // right Shift stays in the spelling.
  unshifted.shift = false;
  if (p.shift && gives(charPress(key.ch, unshifted, caps), key)) return tag(unshifted, ch);
  if (gives(charPress(key.ch, p, caps), key)) return tag(p, ch);
  return std::nullopt;
}

// Ctrl and Alt combinations, by the character of the key on the US layout: <C-a>, <A-[>.
Spelling asKeyOfCharacter(const Key& key, const Prefixes& p, bool caps) {
  // The key is found by its scan code because its character may not be writable: Ctrl-A gives code
  // 1, which scriptChar() turns down. The key's normal character is "a", and if "a" with Ctrl
  // gives the key back, the result is <C-a>.
  const PhysicalKey* physical = pc::keys::findKey(key.scan, MAIN);
  if (!physical || (physical->kind != pc::keys::Kind::Letter && physical->kind != pc::keys::Kind::Symbol))
    return std::nullopt;
  uint8_t usChar = pc::keys::charOf(physical->words.normal);
  if (!gives(charPress(usChar, p, caps), key)) return std::nullopt;
  return tag(p, scriptChar(usChar));
}

Spelling asAltEntry(const Key& key, bool caps) {
  // Code 0 is left out because <alt:N> starts at 1. The comparison is with a key without prefixes,
  // so one with Shift held does not match.
  if (key.scan != 0 || key.ch == 0 || !gives(press(pc::keys::word(0, key.ch), Prefixes{}, caps), key))
    return std::nullopt;
  return "<alt:" + std::to_string(key.ch) + ">";
}

}  // namespace

std::string keyNotation(const Key& key) {
  // Taken from the key itself, so the spelling holds only where the script has the same Caps Lock
  // state; keysNotation() sees to that with its tags.
  const bool caps = key.shift & kbd::CAPS_ON;
  const Prefixes p = prefixesOf(key);
  if (Spelling s = asText(key, caps)) return *s;
  if (Spelling s = asNamedKey(key, p, caps)) return *s;
  if (Spelling s = asCharacterTag(key, p, caps)) return *s;
  if (Spelling s = asKeyOfCharacter(key, p, caps)) return *s;
  if (Spelling s = asAltEntry(key, caps)) return *s;
  // Any character and scan code can be written this way, so each key gets some notation.
  return tag(p, "raw:" + hexByte(key.ch) + ":" + hexByte(key.scan));
}

std::string keysNotation(std::span<const Key> keys) {
  std::string script;
  // Matches the parser, which also starts with Caps Lock off. For keys with it off, on, on and
  // off, <caps:on> comes before the second and <caps:off> before the fourth. Nothing is added
  // after the last key, so text put behind the result is read in that key's state.
  bool caps = false;
  for (const Key& key : keys) {
    bool keyCaps = key.shift & kbd::CAPS_ON;
    if (keyCaps != caps) script += keyCaps ? "<caps:on>" : "<caps:off>";
    caps = keyCaps;
    script += keyNotation(key);
  }
  return script;
}

}  // namespace headless
