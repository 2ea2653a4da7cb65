#include "keyscript.h"

#include <array>
#include <optional>

#include "cp866.h"
#include "russian_layout.h"

namespace headless {
namespace {

using pc::kbd::Key;
namespace kbd = pc::kbd;

constexpr int NONE = -1;  // the keyboard stores nothing for the combination

// The buffer words (scan << 8 | char) of one physical key.
struct KeyWords {
  int plain, shift, ctrl, alt;
};

struct NamedKey {
  const char* name;
  KeyWords words;
};

// Keys named in <...>. Grey keys carry the enhanced keyboard's E0h; keypad digits are those of
// Num Lock on.
constexpr std::array<NamedKey, 46> NAMED_KEYS = {{
    {"Enter", {0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0}},  {"Esc", {0x011B, 0x011B, 0x011B, 0x01F0}},
    {"Tab", {0x0F09, 0x0F00, 0x9400, 0xA500}},    {"BS", {0x0E08, 0x0E08, 0x0E7F, 0x0EF0}},
    {"Space", {0x3920, 0x3920, 0x3920, 0x3920}},  {"Ins", {0x52E0, 0x52E0, 0x92E0, 0xA200}},
    {"Del", {0x53E0, 0x53E0, 0x93E0, 0xA300}},    {"Home", {0x47E0, 0x47E0, 0x77E0, 0x9700}},
    {"End", {0x4FE0, 0x4FE0, 0x75E0, 0x9F00}},    {"PgUp", {0x49E0, 0x49E0, 0x84E0, 0x9900}},
    {"PgDn", {0x51E0, 0x51E0, 0x76E0, 0xA100}},   {"Up", {0x48E0, 0x48E0, 0x8DE0, 0x9800}},
    {"Down", {0x50E0, 0x50E0, 0x91E0, 0xA000}},   {"Left", {0x4BE0, 0x4BE0, 0x73E0, 0x9B00}},
    {"Right", {0x4DE0, 0x4DE0, 0x74E0, 0x9D00}},  {"F1", {0x3B00, 0x5400, 0x5E00, 0x6800}},
    {"F2", {0x3C00, 0x5500, 0x5F00, 0x6900}},     {"F3", {0x3D00, 0x5600, 0x6000, 0x6A00}},
    {"F4", {0x3E00, 0x5700, 0x6100, 0x6B00}},     {"F5", {0x3F00, 0x5800, 0x6200, 0x6C00}},
    {"F6", {0x4000, 0x5900, 0x6300, 0x6D00}},     {"F7", {0x4100, 0x5A00, 0x6400, 0x6E00}},
    {"F8", {0x4200, 0x5B00, 0x6500, 0x6F00}},     {"F9", {0x4300, 0x5C00, 0x6600, 0x7000}},
    {"F10", {0x4400, 0x5D00, 0x6700, 0x7100}},    {"F11", {0x8500, 0x8700, 0x8900, 0x8B00}},
    {"F12", {0x8600, 0x8800, 0x8A00, 0x8C00}},    {"KPEnter", {0xE00D, 0xE00D, 0xE00A, 0xA600}},
    {"KP7", {0x4737, 0x4700, 0x7700, NONE}},      {"KP8", {0x4838, 0x4800, 0x8D00, NONE}},
    {"KP9", {0x4939, 0x4900, 0x8400, NONE}},      {"KP4", {0x4B34, 0x4B00, 0x7300, NONE}},
    {"KP5", {0x4C35, 0x4CF0, 0x8F00, NONE}},      {"KP6", {0x4D36, 0x4D00, 0x7400, NONE}},
    {"KP1", {0x4F31, 0x4F00, 0x7500, NONE}},      {"KP2", {0x5032, 0x5000, 0x9100, NONE}},
    {"KP3", {0x5133, 0x5100, 0x7600, NONE}},      {"KP0", {0x5230, 0x5200, 0x9200, NONE}},
    {"KP.", {0x532E, 0x5300, 0x9300, NONE}},      {"KP-", {0x4A2D, 0x4A2D, 0x8E00, 0x4AF0}},
    {"KP+", {0x4E2B, 0x4E2B, 0x9000, 0x4EF0}},    {"KP*", {0x372A, 0x372A, 0x9600, 0x37F0}},
    {"KP/", {0xE02F, 0xE02F, 0x9500, 0xA400}},    {"Backspace", {0x0E08, 0x0E08, 0x0E7F, 0x0EF0}},
    {"Escape", {0x011B, 0x011B, 0x011B, 0x01F0}}, {"PageUp", {0x49E0, 0x49E0, 0x84E0, 0x9900}},
}};

// Non-letter keys of the main block on the US layout: scan, the two characters, Ctrl and Alt.
struct SymbolKey {
  uint8_t scan;
  char plain, shifted;
  int ctrl, alt;
};

constexpr std::array<SymbolKey, 22> SYMBOL_KEYS = {{
    {0x02, '1', '!', NONE, 0x7800},   {0x03, '2', '@', 0x0300, 0x7900}, {0x04, '3', '#', NONE, 0x7A00},
    {0x05, '4', '$', NONE, 0x7B00},   {0x06, '5', '%', NONE, 0x7C00},   {0x07, '6', '^', 0x071E, 0x7D00},
    {0x08, '7', '&', NONE, 0x7E00},   {0x09, '8', '*', NONE, 0x7F00},   {0x0A, '9', '(', NONE, 0x8000},
    {0x0B, '0', ')', NONE, 0x8100},   {0x0C, '-', '_', 0x0C1F, 0x8200}, {0x0D, '=', '+', NONE, 0x8300},
    {0x29, '`', '~', NONE, 0x29F0},   {0x1A, '[', '{', 0x1A1B, 0x1AF0}, {0x1B, ']', '}', 0x1B1D, 0x1BF0},
    {0x2B, '\\', '|', 0x2B1C, 0x2BF0}, {0x27, ';', ':', NONE, 0x27F0},  {0x28, '\'', '"', NONE, 0x28F0},
    {0x33, ',', '<', NONE, 0x33F0},   {0x34, '.', '>', NONE, 0x34F0},   {0x35, '/', '?', NONE, 0x35F0},
    {0x39, ' ', ' ', 0x3920, 0x3920},
}};

// Scan codes of the letter keys, a to z.
constexpr std::array<uint8_t, 26> LETTER_SCANS = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};


const KeyWords& namedKey(std::string_view name) {
  for (const NamedKey& k : NAMED_KEYS)
    if (k.name == name) return k.words;
  return NAMED_KEYS[0].words;
}

int word(uint8_t scan, uint8_t ch) { return scan << 8 | ch; }

// The key that types a character, and whether that character is its shifted one.
struct CharKey {
  KeyWords words;
  bool shifted = false;
  bool letter = false;
};

KeyWords latinLetterKey(int index) {
  uint8_t scan = LETTER_SCANS[index];
  return {word(scan, uint8_t('a' + index)), word(scan, uint8_t('A' + index)), word(scan, uint8_t(1 + index)),
          word(scan, 0)};
}

std::optional<CharKey> keyForChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return CharKey{latinLetterKey(ch - 'a'), false, true};
  if (ch >= 'A' && ch <= 'Z') return CharKey{latinLetterKey(ch - 'A'), true, true};
  for (const SymbolKey& k : SYMBOL_KEYS) {
    if (ch != uint8_t(k.plain) && ch != uint8_t(k.shifted)) continue;
    KeyWords w{word(k.scan, uint8_t(k.plain)), word(k.scan, uint8_t(k.shifted)), k.ctrl, k.alt};
    return CharKey{w, ch == uint8_t(k.shifted) && k.plain != k.shifted, false};
  }
  for (const pc::layout::CyrillicKey& k : pc::layout::RUSSIAN) {
    if (ch != k.lower && ch != k.upper) continue;
    // Ctrl and Alt go by the physical key, which is the Latin one at the same place.
    KeyWords latin{NONE, NONE, NONE, NONE};
    for (int i = 0; i < 26; i++)
      if (LETTER_SCANS[i] == k.make) latin = latinLetterKey(i);
    for (const SymbolKey& s : SYMBOL_KEYS)
      if (s.scan == k.make) latin = {NONE, NONE, s.ctrl, s.alt};
    // р and Ё are the enhanced keyboard's marker codes: they come with scan 0, as typed on the keypad.
    int lower = k.lower == 0xE0 ? word(0, 0xE0) : word(k.make, k.lower);
    int upper = k.upper == 0xF0 ? word(0, 0xF0) : word(k.make, k.upper);
    return CharKey{{lower, upper, latin.ctrl, latin.alt}, ch == k.upper, true};
  }
  if (ch == pc::layout::NUMERO_SIGN) return CharKey{{word(0x04, '3'), word(0x04, pc::layout::NUMERO_SIGN), NONE, 0x7A00}, true, false};
  return std::nullopt;
}

struct Prefixes {
  bool shift = false, rightShift = false, ctrl = false, alt = false, scrollHeld = false;
  bool any() const { return shift || rightShift || ctrl || alt || scrollHeld; }
};

// Shift flags of a key pressed with these prefixes.
void applyPrefixFlags(Key& key, const Prefixes& p, bool caps) {
  key.shift = kbd::NUM_ON | (caps ? kbd::CAPS_ON : 0);
  key.shift2 = 0;
  if (p.shift) key.shift |= kbd::LEFT_SHIFT;
  if (p.rightShift) key.shift |= kbd::RIGHT_SHIFT;
  if (p.ctrl) {
    key.shift |= kbd::CTRL;
    key.shift2 |= kbd::LEFT_CTRL_HELD;
  }
  if (p.alt) {
    key.shift |= kbd::ALT;
    key.shift2 |= kbd::LEFT_ALT_HELD;
  }
  if (p.scrollHeld) key.shift2 |= kbd::SCROLL_HELD;
}

// The pair a key gives: Alt over Ctrl over Shift.
int chooseWord(const KeyWords& w, const Prefixes& p, bool shiftColumn) {
  if (p.alt) return w.alt;
  if (p.ctrl) return w.ctrl;
  return shiftColumn ? w.shift : w.plain;
}

Key keyOf(int w, const Key& flags) {
  Key k = flags;
  k.ch = uint8_t(w & 0xFF);
  k.scan = uint8_t(w >> 8);
  return k;
}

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

class Parser {
 public:
  explicit Parser(std::string_view utf8) {
    int line = 1, column = 1;
    for (size_t i = 0; i < utf8.size();) {
      size_t start = i;
      char32_t ch = pc::cp866::decodeUtf8(utf8, i);
      if (ch == 0xFFFD && utf8.substr(start, i - start) != "\xEF\xBF\xBD") ch = INVALID;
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
    if (error_.empty() && inBurst_) failAt(burstStart_, "<burst> without </burst>");
    if (!error_.empty()) result_.items.clear();
    result_.error = error_;
    return std::move(result_);
  }

 private:
  static constexpr char32_t END = 0xFFFFFFFF, INVALID = 0xFFFFFFFE;
  struct Char {
    char32_t ch;
    int line, column;
  };

  std::vector<Char> text_;
  size_t pos_ = 0;
  bool caps_ = false;
  bool inBurst_ = false;
  size_t burstStart_ = 0;
  ScriptItem burst_;
  ScriptResult result_;
  std::string error_;

  char32_t at(size_t i) const { return i < text_.size() ? text_[i].ch : END; }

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

  void addKey(const Key& key) {
    if (inBurst_) {
      burst_.burst.push_back(key);
      return;
    }
    ScriptItem item;
    item.kind = ScriptItem::Kind::Key;
    item.key = key;
    result_.items.push_back(item);
  }

  void addItem(ScriptItem item, size_t where) {
    if (inBurst_) return failAt(where, "only keys can be typed ahead inside <burst>");
    result_.items.push_back(std::move(item));
  }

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
    if (ch == U'\t') return typeNamed(where, namedKey("Tab"), p);
    if (ch == 0x1B) return typeNamed(where, namedKey("Esc"), p);
    if (ch < 0x20 || ch == 0x7F) return failAt(where, "a control character cannot be typed; use <raw:CC:SS>");
    int code = pc::cp866::fromUnicode(ch);
    if (code < 0) {
      std::string shown;
      pc::cp866::appendUtf8(shown, ch);
      return failAt(where, "\"" + shown + "\" is not in code page 866");
    }
    typeChar(where, uint8_t(code), p);
  }

  void typeChar(size_t where, uint8_t code, const Prefixes& p) {
    std::optional<CharKey> key = keyForChar(code);
    Key flags;
    if (!key) {
      // No key types it: it comes from Alt and the keypad.
      if (p.ctrl || p.alt) return failAt(where, "no key gives this character, so it cannot take C- or A-");
      applyPrefixFlags(flags, p, caps_);
      return addKey(keyOf(word(0, code), flags));
    }
    // Caps Lock reverses Shift for letters: a lower-case letter then needs Shift. With Ctrl or
    // Alt a letter names its key, whatever its case: <C-b> is Ctrl-B, Shift only with S-.
    bool impliedShift = key->letter ? key->shifted != caps_ : key->shifted;
    if (key->letter && (p.ctrl || p.alt)) impliedShift = false;
    Prefixes held = p;
    if (impliedShift && !p.shift && !p.rightShift) held.shift = true;
    bool shiftHeld = held.shift || held.rightShift;
    bool shiftColumn = key->letter ? shiftHeld != caps_ : shiftHeld;
    int w = chooseWord(key->words, held, shiftColumn);
    if (w == NONE) return failAt(where, "the keyboard gives no code for this combination");
    applyPrefixFlags(flags, held, caps_);
    addKey(keyOf(w, flags));
  }

  void typeNamed(size_t where, const KeyWords& words, const Prefixes& p) {
    int w = chooseWord(words, p, p.shift || p.rightShift);
    if (w == NONE) return failAt(where, "the keyboard gives no code for this combination");
    Key flags;
    applyPrefixFlags(flags, p, caps_);
    addKey(keyOf(w, flags));
  }

  static bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

  void tag() {
    size_t open = pos_;
    size_t close = open + 1;
    while (at(close) != U'>' && at(close) != END && at(close) != U'\n') close++;
    if (at(close) != U'>') return failAt(open, "\"<\" without \">\" (write \"<<\" for the character)");
    std::string content = utf8(open + 1, close);
    Prefixes p;
    std::string_view rest = content;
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
      return typeCharacter(open, text_[close - 1].ch, p);
    }
    size_t colon = rest.find(':');
    std::string_view keyword = rest.substr(0, colon);
    std::string_view args = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (keyword == "raw" && colon != std::string_view::npos) return raw(open, args, p);
    if (p.any() && colon != std::string_view::npos)
      return failAt(open, "prefixes are not allowed in \"<" + content + ">\"");
    if (colon != std::string_view::npos) return command(open, keyword, args, content);
    if (rest == "burst" || rest == "/burst") {
      if (p.any()) return failAt(open, "prefixes are not allowed in \"<" + content + ">\"");
      return burstMark(open, rest == "burst");
    }
    for (const NamedKey& k : NAMED_KEYS)
      if (equalsIgnoringCase(rest, k.name)) return typeNamed(open, k.words, p);
    failAt(open, "unknown key \"" + std::string(rest) + "\"");
  }

  void burstMark(size_t where, bool begin) {
    if (begin == inBurst_) return failAt(where, begin ? "<burst> inside <burst>" : "</burst> without <burst>");
    inBurst_ = begin;
    if (begin) {
      burstStart_ = where;
      burst_ = ScriptItem{};
      burst_.kind = ScriptItem::Kind::Burst;
    } else if (!burst_.burst.empty()) {
      result_.items.push_back(std::move(burst_));
    }
  }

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

  static std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
      size_t at = s.find(separator, start);
      parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
      if (at == std::string_view::npos) return parts;
      start = at + 1;
    }
  }

  void raw(size_t where, std::string_view args, const Prefixes& p) {
    std::vector<std::string_view> parts = split(args, ':');
    std::optional<long long> ch, scan;
    if (parts.size() == 2) {
      ch = number(parts[0], 16, 0xFF);
      scan = number(parts[1], 16, 0xFF);
    }
    if (!ch || !scan) return failAt(where, "<raw:CC:SS> wants two hex bytes");
    Key flags;
    applyPrefixFlags(flags, p, caps_);
    addKey(keyOf(word(uint8_t(*scan), uint8_t(*ch)), flags));
  }

  void command(size_t where, std::string_view keyword, std::string_view args, const std::string& content) {
    constexpr long long MAX_CELL = 255, MAX_MS = 24LL * 3600 * 1000;
    std::vector<std::string_view> parts = split(args, ',');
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
      Key flags;
      applyPrefixFlags(flags, Prefixes{}, caps_);
      return addKey(keyOf(word(0, uint8_t(n[0])), flags));
    }
    if (keyword == "caps") {
      if (args != "on" && args != "off") return failAt(where, "<caps:on> or <caps:off>");
      caps_ = args == "on";
      if (inBurst_) return;  // the keys typed ahead carry the state themselves
      item.kind = Kind::Caps;
      item.capsOn = caps_;
      return addItem(item, where);
    }
    if (keyword == "foreign") {
      size_t i = 0;
      const char32_t ch = pc::cp866::decodeUtf8(args, i);
      if (args.empty() || i != args.size() || ch < 0x20 || pc::cp866::fromUnicode(ch) >= 0)
        return failAt(where, "<foreign:X> wants one character that code page 866 lacks");
      item.kind = Kind::Foreign;
      return addItem(item, where);
    }
    if (keyword == "wait") {
      std::vector<long long> n = numbers(1, 0, MAX_MS);
      if (n.empty()) return failAt(where, "<wait:MS> wants milliseconds");
      item.kind = Kind::Wait;
      item.ms = uint32_t(n[0]);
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

}  // namespace headless
