#include "platform/terminal/term_decoder.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/cp866.h"

namespace terminal {
namespace {

constexpr char ESC = 0x1B;
constexpr std::string_view PASTE_END = "\x1b[201~";
constexpr std::string_view VERSION_REPLY = ">|";  // after ESC P: the answer to XTVERSION

// A parameter string split at ";" and each part at ":"; an empty field reads as its default.
class Fields {
 public:
  explicit Fields(std::string_view params) {
    std::vector<std::string_view> part;
    size_t start = 0;
    for (size_t i = 0; i <= params.size(); i++) {
      if (i == params.size() || params[i] == ';' || params[i] == ':') {
        part.push_back(params.substr(start, i - start));
        if (i == params.size() || params[i] == ';') {
          fields_.push_back(part);
          part.clear();
        }
        start = i + 1;
      }
    }
  }
  size_t count() const { return fields_.size(); }
  size_t subCount(size_t field) const { return field < fields_.size() ? fields_[field].size() : 0; }
  bool present(size_t field, size_t sub = 0) const {
    return field < fields_.size() && sub < fields_[field].size() && !fields_[field][sub].empty();
  }
  int get(size_t field, size_t sub, int fallback) const {
    if (!present(field, sub)) return fallback;
    std::string_view s = fields_[field][sub];
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() ? value : fallback;
  }

 private:
  std::vector<std::vector<std::string_view>> fields_;
};

// The cursor style in a DECRQSS reply about DECSCUSR ("1$r" Ps " q"); nullopt for any other
// string, and for the reply "0$r" that the request was not understood. DEC's manuals have 0 and
// 1 the other way round, which some terminals follow: a reply that holds a style is taken
// whichever its first digit.
std::optional<int> cursorStyleReply(std::string_view body) {
  constexpr std::string_view SETTING = " q";
  if (body.size() < 3 + SETTING.size() || (body[0] != '0' && body[0] != '1') || body.substr(1, 2) != "$r" ||
      body.substr(body.size() - SETTING.size()) != SETTING)
    return std::nullopt;
  const std::string_view digits = body.substr(3, body.size() - 3 - SETTING.size());
  if (digits.empty()) return body[0] == '1' ? std::optional<int>(0) : std::nullopt;
  int style = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), style);
  if (ec != std::errc() || end != digits.data() + digits.size() || style > 255) return std::nullopt;
  return style;
}

// Bytes a UTF-8 sequence starting with lead takes (1 for a byte that starts none).
size_t utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The lock bits of a kitty modifier parameter (64 Caps Lock, 128 Num Lock).
uint8_t locksOf(int parameter) {
  int bits = parameter > 0 ? parameter - 1 : 0;
  return static_cast<uint8_t>(((bits & 64) ? LOCK_CAPS : 0) | ((bits & 128) ? LOCK_NUM : 0));
}

char32_t upperCase(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return ch - 0x20;
  if (ch >= 0x0430 && ch <= 0x044F) return ch - 0x20;
  if (ch >= 0x0450 && ch <= 0x045F) return ch - 0x50;
  return ch;
}

char32_t lowerCase(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') return ch + 0x20;
  if (ch >= 0x0410 && ch <= 0x042F) return ch + 0x20;
  if (ch >= 0x0400 && ch <= 0x040F) return ch + 0x50;
  return ch;
}

// The key of the PC keyboard that carries a character: Latin on the US layout, Cyrillic on the
// Russian one.
std::optional<KeyFor> physicalKeyOf(char32_t ch) {
  if (ch < 0x80) return keyForAscii(static_cast<uint8_t>(ch));
  int byte = pc::cp866::fromUnicode(ch);
  if (byte < 0) return std::nullopt;
  return keyForCyrillic(static_cast<uint8_t>(byte));
}

// kitty's functional key numbers for the keypad.
constexpr int KP_0 = 57399, KP_9 = 57408, KP_DECIMAL = 57409, KP_DIVIDE = 57410, KP_MULTIPLY = 57411,
              KP_SUBTRACT = 57412, KP_ADD = 57413, KP_ENTER = 57414, KP_LEFT = 57417, KP_BEGIN = 57427;
constexpr int CAPS_LOCK = 57358, SCROLL_LOCK = 57359, NUM_LOCK = 57360;
constexpr int LEFT_SHIFT = 57441, RIGHT_ALT = 57449;
constexpr int FIRST_FUNCTIONAL = 57344;

}  // namespace

uint8_t modsFromParameter(int parameter) {
  int bits = parameter > 0 ? parameter - 1 : 0;
  return static_cast<uint8_t>(((bits & 1) ? SHIFT_L : 0) | ((bits & 2) ? ALT_L : 0) | ((bits & 4) ? CTRL_L : 0));
}

void Decoder::feed(std::string_view bytes, uint64_t nowMs) {
  buffer_.append(bytes);
  parse(false);
  if (buffer_.empty()) waitingSince_.reset();
  else if (!bytes.empty()) waitingSince_ = nowMs;
  // A reply or a dropped sequence has its time counted from its start, so that keys typed
  // behind a broken one do not keep it waiting.
  if (!replyPending_ && skipping_ == Skip::NONE) sequenceSince_.reset();
  else if (!sequenceSince_) sequenceSince_ = nowMs;
}

void Decoder::expire(uint64_t nowMs) {
  std::optional<uint64_t> due = deadline();
  if (!due || nowMs < *due) return;
  parse(true);
  waitingSince_.reset();
  sequenceSince_.reset();
}

std::optional<uint64_t> Decoder::deadline() const {
  // Pasted text has its own end mark; it is never cut short by the clock.
  if (inPaste_) return std::nullopt;
  if (sequenceSince_) return *sequenceSince_ + STRING_WAIT_MS;
  if (!waitingSince_) return std::nullopt;
  return *waitingSince_ + options_.escDelayMs;
}

void Decoder::parse(bool force) {
  replyPending_ = false;
  size_t i = 0;
  while (i < buffer_.size()) {
    if (inPaste_) {
      buffer_.erase(0, i);
      i = 0;
      parsePaste(force);
      if (inPaste_) return;
      continue;
    }
    size_t used = 0;
    Result r = skipping_ != Skip::NONE ? skipOverlong(i, force, used) : parseToken(i, force, used);
    if (r == Result::INCOMPLETE) break;
    i += used;
  }
  buffer_.erase(0, i);
  // Past the deadline a sequence being dropped ends, even with nothing more of it held.
  if (force) skipping_ = Skip::NONE;
}

// Drops what follows of an overlong sequence, up to and with its end, as parseCsi and
// parseString would have ended it. Without its end by the deadline (force) the rest goes too.
Decoder::Result Decoder::skipOverlong(size_t i, bool force, size_t& used) {
  const std::string_view buf = buffer_;
  size_t j = i;
  while (j < buf.size() && skipping_ != Skip::NONE) {
    const uint8_t b = static_cast<uint8_t>(buf[j]);
    if (skipping_ == Skip::CSI_PARAMS || skipping_ == Skip::CSI_INTER) {
      const bool parameter = b >= 0x30 && b <= 0x3F, intermediate = b >= 0x20 && b <= 0x2F;
      if (intermediate) {
        skipping_ = Skip::CSI_INTER;
      } else if (!(parameter && skipping_ == Skip::CSI_PARAMS)) {
        // Its final byte belongs to it; any other byte is not part of it.
        if (b >= 0x40 && b <= 0x7E) j++;
        skipping_ = Skip::NONE;
        break;
      }
      j++;
      continue;
    }
    if (skipping_ == Skip::STRING_OR_BEL && b == 0x07) {
      j++;
      skipping_ = Skip::NONE;
      break;
    }
    if (b == ESC) {
      if (j + 1 >= buf.size()) break;  // the string terminator may be cut in two
      if (buf[j + 1] == '\\') {
        j += 2;
        skipping_ = Skip::NONE;
        break;
      }
    }
    j++;
  }
  used = j - i;
  if (skipping_ != Skip::NONE && force) {
    used = buf.size() - i;
    skipping_ = Skip::NONE;
  }
  return used == 0 && skipping_ != Skip::NONE ? Result::INCOMPLETE : Result::DONE;
}

Decoder::Result Decoder::parseToken(size_t i, bool force, size_t& used) {
  uint8_t b = static_cast<uint8_t>(buffer_[i]);
  if (b == ESC) return parseEscape(i, force, used);
  if (b < 0x20 || b == 0x7F) {
    handleControl(b);
    used = 1;
    return Result::DONE;
  }
  return parseText(i, force, used);
}

Decoder::Result Decoder::parseEscape(size_t i, bool force, size_t& used) {
  if (i + 1 >= buffer_.size()) {
    if (!force) return Result::INCOMPLETE;
    emitSpecial(scan::ESC, false, 1, InputEvent::PRESS, std::nullopt);
    used = 1;
    return Result::DONE;
  }
  const char c = buffer_[i + 1];
  if (c == '[') {
    size_t length = 0;
    std::string_view params, inter;
    char final = 0;
    if (parseCsi(i + 2, length, params, inter, final) == Result::INCOMPLETE) {
      if (!force) return Result::INCOMPLETE;
      emitKey(strokeForChar('[', ALT_L));
      used = 2;
      return Result::DONE;
    }
    handleCsi(params, inter, final);
    used = 2 + length;
    return Result::DONE;
  }
  if (c == 'O') {
    if (i + 2 >= buffer_.size()) {
      if (!force) return Result::INCOMPLETE;
      emitKey(strokeForChar('O', ALT_L));
      used = 2;
      return Result::DONE;
    }
    char final = buffer_[i + 2];
    if (final >= 0x40 && final <= 0x7E) {
      handleSs3(final);
      used = 3;
    } else {
      emitKey(strokeForChar('O', ALT_L));
      used = 2;
    }
    return Result::DONE;
  }
  if (c == 'P' || (expectStrings_ && (c == ']' || c == '_' || c == '^'))) {
    Result r = parseStringReply(i, force, used);
    if (r == Result::INCOMPLETE || used > 0) return r;
  }
  if (c == ESC) {
    // Esc Esc: Alt with a sequence some terminals prefix that way, or Alt-Esc.
    if (i + 2 >= buffer_.size()) {
      if (!force) return Result::INCOMPLETE;
      emitSpecial(scan::ESC, false, 3, InputEvent::PRESS, std::nullopt);
      used = 2;
      return Result::DONE;
    }
    char d = buffer_[i + 2];
    if (d == '[' || d == 'O') return parseWithAlt(&Decoder::parseEscape, i, force, used);
    emitSpecial(scan::ESC, false, 3, InputEvent::PRESS, std::nullopt);
    used = 2;
    return Result::DONE;
  }
  return parseWithAlt(&Decoder::parseToken, i, force, used);
}

// Esc at i followed by a key: that key with Alt.
Decoder::Result Decoder::parseWithAlt(Result (Decoder::*parse)(size_t, bool, size_t&), size_t i, bool force,
                                      size_t& used) {
  size_t inner = 0;
  altPrefix_ = ALT_L;
  Result r = (this->*parse)(i + 1, force, inner);
  altPrefix_ = 0;
  if (r == Result::INCOMPLETE) return r;
  used = 1 + inner;
  return Result::DONE;
}

// ESC at i and a string introducer: a reply while replies are awaited, and at any time one in
// the form of the version reply, which no key sends. used stays 0 when it is no reply: the Esc
// is then Alt with the next key.
Decoder::Result Decoder::parseStringReply(size_t i, bool force, size_t& used) {
  const std::string_view buf = buffer_;
  const char c = buf[i + 1];
  const std::string_view rest = buf.substr(i + 2);
  const bool versionForm = c == 'P' && rest.substr(0, VERSION_REPLY.size()) == VERSION_REPLY;
  if (!versionForm && !expectStrings_) {
    // The read may have ended inside the form's first bytes.
    const bool mayBecomeOne =
        c == 'P' && rest.size() < VERSION_REPLY.size() && VERSION_REPLY.substr(0, rest.size()) == rest;
    return mayBecomeOne && !force ? Result::INCOMPLETE : Result::DONE;
  }
  size_t length = 0;
  std::string_view body;
  if (parseString(i + 2, c == ']', length, body) == Result::INCOMPLETE) {
    if (!force) {
      replyPending_ = replyPending_ || versionForm;
      return Result::INCOMPLETE;
    }
    // The version reply never ended: what came of it is dropped. Any other string, awaited only,
    // was the keys it looked like.
    if (versionForm) used = buf.size() - i;
    return Result::DONE;
  }
  if (c == 'P' && body.substr(0, VERSION_REPLY.size()) == VERSION_REPLY) {
    InputEvent e;
    e.kind = InputEvent::Kind::VERSION;
    e.text = std::string(body.substr(VERSION_REPLY.size()));
    emit(std::move(e));
  } else if (std::optional<int> style = c == 'P' ? cursorStyleReply(body) : std::nullopt) {
    InputEvent e;
    e.kind = InputEvent::Kind::CURSOR_STYLE;
    e.value = *style;
    emit(std::move(e));
  }
  used = 2 + length;
  return Result::DONE;
}

Decoder::Result Decoder::parseCsi(size_t start, size_t& length, std::string_view& params,
                                  std::string_view& inter, char& final) {
  const std::string_view buf = buffer_;
  size_t j = start;
  while (j < buf.size() && buf[j] >= 0x30 && buf[j] <= 0x3F) j++;
  params = buf.substr(start, j - start);
  size_t interStart = j;
  while (j < buf.size() && buf[j] >= 0x20 && buf[j] <= 0x2F) j++;
  inter = buf.substr(interStart, j - interStart);
  if (j - start > MAX_SEQUENCE) {
    // Dropped as it comes: the rest, whatever the reads, up to its final byte.
    final = 0;
    length = j - start;
    skipping_ = inter.empty() ? Skip::CSI_PARAMS : Skip::CSI_INTER;
    return Result::DONE;
  }
  if (j >= buf.size()) return Result::INCOMPLETE;
  char b = buf[j];
  if (b < 0x40 || b > 0x7E) {
    // Not a sequence after all: drop what was read of it.
    final = 0;
    length = j - start;
    return Result::DONE;
  }
  final = b;
  length = j + 1 - start;
  if (final == '[' && params.empty() && inter.empty()) {
    // The Linux console's F1-F5: CSI [ A ... CSI [ E.
    if (j + 1 >= buf.size()) return Result::INCOMPLETE;
    params = buf.substr(j + 1, 1);
    length++;
  }
  return Result::DONE;
}

Decoder::Result Decoder::parseString(size_t start, bool belEnds, size_t& length, std::string_view& body) {
  const std::string_view buf = buffer_;
  for (size_t j = start; j < buf.size(); j++) {
    if (j - start > MAX_SEQUENCE) {
      // Dropped as it comes, up to its terminator.
      body = {};
      length = j - start;
      skipping_ = belEnds ? Skip::STRING_OR_BEL : Skip::STRING;
      return Result::DONE;
    }
    if (belEnds && buf[j] == 0x07) {
      body = buf.substr(start, j - start);
      length = j + 1 - start;
      return Result::DONE;
    }
    if (buf[j] == ESC && j + 1 < buf.size() && buf[j + 1] == '\\') {
      body = buf.substr(start, j - start);
      length = j + 2 - start;
      return Result::DONE;
    }
  }
  return Result::INCOMPLETE;
}

Decoder::Result Decoder::parseText(size_t i, bool force, size_t& used) {
  const uint8_t lead = static_cast<uint8_t>(buffer_[i]);
  if (options_.eightBit) {
    used = 1;
    if (const char32_t ch = (*options_.eightBit)[lead]) handleChar(ch);
    return Result::DONE;
  }
  const size_t need = utf8Length(lead);
  size_t have = 1;
  while (have < need && i + have < buffer_.size() && isContinuation(static_cast<uint8_t>(buffer_[i + have]))) have++;
  if (have < need) {
    if (i + have < buffer_.size() || force) {
      used = have;  // broken sequence: dropped
      return Result::DONE;
    }
    return Result::INCOMPLETE;
  }
  size_t at = i;
  char32_t ch = pc::cp866::decodeUtf8(buffer_, at);
  used = need;
  handleChar(ch);
  return Result::DONE;
}

void Decoder::parsePaste(bool force) {
  size_t end = buffer_.find(PASTE_END);
  size_t usable = end;
  if (end == std::string::npos) {
    // Keep back what may be the start of the end mark, or of a character.
    usable = buffer_.size();
    for (size_t keep = std::min(PASTE_END.size() - 1, buffer_.size()); keep > 0; keep--) {
      if (std::string_view(buffer_).substr(buffer_.size() - keep) == PASTE_END.substr(0, keep)) {
        usable = buffer_.size() - keep;
        break;
      }
    }
  }
  size_t i = 0;
  while (i < usable && options_.eightBit) {
    if (const char32_t ch = (*options_.eightBit)[static_cast<uint8_t>(buffer_[i])]) emitPasteChar(ch);
    i++;
  }
  while (i < usable) {
    const uint8_t lead = static_cast<uint8_t>(buffer_[i]);
    const size_t need = utf8Length(lead);
    if (need > 1 && i + need > usable && end == std::string::npos && !force) break;
    size_t at = i;
    char32_t ch = pc::cp866::decodeUtf8(std::string_view(buffer_).substr(0, usable), at);
    i = at > i ? at : i + 1;
    emitPasteChar(ch);
  }
  if (end != std::string::npos) {
    buffer_.erase(0, end + PASTE_END.size());
    inPaste_ = false;
    InputEvent e;
    e.kind = InputEvent::Kind::PASTE_END;
    emit(std::move(e));
  } else {
    buffer_.erase(0, i);
  }
}

void Decoder::emitPasteChar(char32_t ch) {
  bool afterCr = pasteAfterCr_;
  pasteAfterCr_ = ch == '\r';
  int value;
  if (ch == '\r' || ch == '\n') {
    if (ch == '\n' && afterCr) return;  // CR LF is one line end
    value = '\r';
  } else if (ch == '\t') {
    value = '\t';
  } else if (ch < 0x20 || ch == 0x7F) {
    return;  // other control characters would become colour codes in the text
  } else {
    value = pc::cp866::fromUnicode(ch);
    if (value < 0) return emitForeign(ch, true);
  }
  InputEvent e;
  e.kind = InputEvent::Kind::PASTE_CHAR;
  e.value = value;
  emit(std::move(e));
}

void Decoder::handleCsi(std::string_view params, std::string_view inter, char final) {
  if (final == 0) return;
  if (final == '[') {
    if (!params.empty() && params[0] >= 'A' && params[0] <= 'E')
      emitSpecial(static_cast<uint8_t>(scan::F1 + (params[0] - 'A')), false, 1, InputEvent::PRESS, std::nullopt);
    return;
  }
  char priv = 0;
  if (!params.empty() && (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?')) {
    priv = params[0];
    params.remove_prefix(1);
  }
  Fields f(params);
  if (priv == '<') {
    if (inter.empty() && (final == 'M' || final == 'm')) handleMouse(params, final);
    return;
  }
  if (priv == '?') {
    InputEvent e;
    if (final == 'u' && inter.empty()) {
      e.kind = InputEvent::Kind::KITTY_FLAGS;
      e.value = f.get(0, 0, 0);
    } else if (final == 'c' && inter.empty()) {
      e.kind = InputEvent::Kind::DEVICE_ATTRIBUTES;
    } else if (final == 'y' && inter == "$" && f.get(0, 0, 0) == 2026) {
      e.kind = InputEvent::Kind::SYNC_MODE;
      e.value = f.get(1, 0, 0);
    } else {
      return;
    }
    emit(std::move(e));
    return;
  }
  if (priv || !inter.empty()) return;

  const int mods = f.get(1, 0, 1);
  const int eventType = f.get(1, 1, InputEvent::PRESS);
  // The kitty protocol leaves the modifier field out exactly when it would say "no modifiers,
  // no locks"; other terminals never send lock bits. Either way the field tells the lock state.
  const std::optional<uint8_t> locks = locksOf(mods);
  switch (final) {
    case 'u': handleKittyKey(params); return;
    case '~':
      if (f.get(0, 0, 0) == 27 && f.count() >= 3) {
        handleModifyOtherKeys(mods, f.get(2, 0, 0));
        return;
      }
      if (f.get(0, 0, 0) == 200) {
        inPaste_ = true;
        pasteAfterCr_ = false;
        return;
      }
      handleTilde(f.get(0, 0, 0), mods, eventType);
      return;
    case 'A': emitSpecial(scan::UP, true, mods, eventType, locks); return;
    case 'B': emitSpecial(scan::DOWN, true, mods, eventType, locks); return;
    case 'C': emitSpecial(scan::RIGHT, true, mods, eventType, locks); return;
    case 'D': emitSpecial(scan::LEFT, true, mods, eventType, locks); return;
    case 'H': emitSpecial(scan::HOME, true, mods, eventType, locks); return;
    case 'F': emitSpecial(scan::END, true, mods, eventType, locks); return;
    case 'E':
    case 'G': emitSpecial(scan::KP_5, false, mods, eventType, locks, 0); return;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': emitSpecial(static_cast<uint8_t>(scan::F1 + (final - 'P')), false, mods, eventType, locks); return;
    case 'Z': emitSpecial(scan::TAB, false, ((mods - 1) | 1) + 1, eventType, locks); return;
    case 'I':
    case 'O':
      if (params.empty()) {
        InputEvent e;
        e.kind = final == 'I' ? InputEvent::Kind::FOCUS_IN : InputEvent::Kind::FOCUS_OUT;
        emit(std::move(e));
      }
      return;
    default: return;
  }
}

void Decoder::handleSs3(char final) {
  switch (final) {
    case 'A': emitSpecial(scan::UP, true, 1, InputEvent::PRESS, std::nullopt); return;
    case 'B': emitSpecial(scan::DOWN, true, 1, InputEvent::PRESS, std::nullopt); return;
    case 'C': emitSpecial(scan::RIGHT, true, 1, InputEvent::PRESS, std::nullopt); return;
    case 'D': emitSpecial(scan::LEFT, true, 1, InputEvent::PRESS, std::nullopt); return;
    case 'H': emitSpecial(scan::HOME, true, 1, InputEvent::PRESS, std::nullopt); return;
    case 'F': emitSpecial(scan::END, true, 1, InputEvent::PRESS, std::nullopt); return;
    case 'E': emitSpecial(scan::KP_5, false, 1, InputEvent::PRESS, std::nullopt, 0); return;
    case 'M': emitSpecial(scan::ENTER, true, 1, InputEvent::PRESS, std::nullopt); return;
    case 'j': emitSpecial(scan::KP_STAR, false, 1, InputEvent::PRESS, std::nullopt); return;
    case 'k':
    case 'l': emitSpecial(scan::KP_PLUS, false, 1, InputEvent::PRESS, std::nullopt); return;
    case 'm': emitSpecial(scan::KP_MINUS, false, 1, InputEvent::PRESS, std::nullopt); return;
    case 'n': emitSpecial(scan::DEL, false, 1, InputEvent::PRESS, std::nullopt); return;
    case 'o': emitSpecial(scan::SLASH, true, 1, InputEvent::PRESS, std::nullopt); return;
    default: break;
  }
  if (final >= 'p' && final <= 'y') {
    emitSpecial(keypadMakeForDigit(final - 'p'), false, 1, InputEvent::PRESS, std::nullopt);
    return;
  }
  if (final >= 'P' && final <= 'S') {
    if (!options_.linuxConsole) {
      emitSpecial(static_cast<uint8_t>(scan::F1 + (final - 'P')), false, 1, InputEvent::PRESS, std::nullopt);
      return;
    }
    // The console's application keypad: / * - (P has no key of the PC keypad).
    if (final == 'Q') emitSpecial(scan::SLASH, true, 1, InputEvent::PRESS, std::nullopt);
    if (final == 'R') emitSpecial(scan::KP_STAR, false, 1, InputEvent::PRESS, std::nullopt);
    if (final == 'S') emitSpecial(scan::KP_MINUS, false, 1, InputEvent::PRESS, std::nullopt);
  }
}

void Decoder::handleTilde(int number, int mods, int eventType) {
  std::optional<uint8_t> locks = locksOf(mods);
  const int withShift = ((mods - 1) | 1) + 1;
  if (options_.linuxConsole) {
    // The console's keymap gives Shift-F1 ... Shift-F10 the strings of F11 ... F20: with the
    // kernel's Shift held, F11 and F12 are Shift-F1 and Shift-F2.
    constexpr int CONSOLE_SHIFTED_F[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (int k = 0; k < 10; k++) {
      if (CONSOLE_SHIFTED_F[k] == number && (k >= 2 || (heldMods_ & ANY_SHIFT))) {
        emitSpecial(static_cast<uint8_t>(scan::F1 + k), false, withShift, eventType, locks);
        return;
      }
    }
  }
  switch (number) {
    case 1:
    case 7: emitSpecial(scan::HOME, true, mods, eventType, locks); return;
    case 2: emitSpecial(scan::INS, true, mods, eventType, locks); return;
    case 3: emitSpecial(scan::DEL, true, mods, eventType, locks); return;
    case 4:
    case 8: emitSpecial(scan::END, true, mods, eventType, locks); return;
    case 5: emitSpecial(scan::PGUP, true, mods, eventType, locks); return;
    case 6: emitSpecial(scan::PGDN, true, mods, eventType, locks); return;
    case 23: emitSpecial(scan::F11, false, mods, eventType, locks); return;
    case 24: emitSpecial(scan::F12, false, mods, eventType, locks); return;
    case 57427: emitSpecial(scan::KP_5, false, mods, eventType, locks, 0); return;
    default: break;
  }
  if (number >= 11 && number <= 15) {
    emitSpecial(static_cast<uint8_t>(scan::F1 + number - 11), false, mods, eventType, locks);
    return;
  }
  if (number >= 17 && number <= 21) {
    emitSpecial(static_cast<uint8_t>(scan::F1 + 5 + number - 17), false, mods, eventType, locks);
    return;
  }
  // F13-F20, which some terminals send for Shift-F1 ... Shift-F8.
  constexpr int SHIFTED_F[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int k = 0; k < 8; k++) {
    if (SHIFTED_F[k] == number) {
      emitSpecial(static_cast<uint8_t>(scan::F1 + k), false, withShift, eventType, locks);
      return;
    }
  }
}

void Decoder::handleModifyOtherKeys(int mods, int code) {
  KeyStroke k;
  k.mods = modsFromParameter(mods);
  switch (code) {
    case 13: k.make = scan::ENTER; break;
    case 9: k.make = scan::TAB; break;
    case 27: k.make = scan::ESC; break;
    case 8:
    case 127: k.make = scan::BACKSPACE; break;
    default: {
      int ch = pc::cp866::fromUnicode(static_cast<char32_t>(code));
      if (ch < 0 && code >= 0x20 && !(k.mods & (ANY_CTRL | ANY_ALT))) return emitForeign(static_cast<char32_t>(code));
      if (ch < 0x20) return;
      k = strokeForChar(static_cast<uint8_t>(ch), k.mods);
    }
  }
  emitKey(k);
}

void Decoder::handleKittyKey(std::string_view params) {
  Fields f(params);
  const int code = f.get(0, 0, 0);
  const int mods = f.get(1, 0, 1);
  const int eventType = f.get(1, 1, InputEvent::PRESS);
  const std::optional<uint8_t> locks = locksOf(mods);

  if (code >= LEFT_SHIFT && code <= RIGHT_ALT) {
    static constexpr uint8_t WHICH[] = {SHIFT_L, CTRL_L, ALT_L, 0, 0, 0, SHIFT_R, CTRL_R, ALT_R};
    uint8_t which = WHICH[code - LEFT_SHIFT];
    if (which == 0) return;
    InputEvent e;
    e.kind = InputEvent::Kind::MODIFIER_KEY;
    e.which = which;
    e.eventType = eventType;
    e.locks = locks;
    emit(std::move(e));
    return;
  }
  if (code == CAPS_LOCK || code == SCROLL_LOCK || code == NUM_LOCK) {
    InputEvent e;
    e.kind = InputEvent::Kind::LOCK_KEY;
    e.which = code == CAPS_LOCK ? LOCK_CAPS : code == NUM_LOCK ? LOCK_NUM : LOCK_SCROLL;
    e.eventType = eventType;
    emit(std::move(e));
    return;
  }
  if (code >= KP_0 && code <= KP_9) {
    emitSpecial(keypadMakeForDigit(code - KP_0), false, mods, eventType, locks, 1);
    return;
  }
  switch (code) {
    case KP_DECIMAL: emitSpecial(scan::DEL, false, mods, eventType, locks, 1); return;
    case KP_DIVIDE: emitSpecial(scan::SLASH, true, mods, eventType, locks); return;
    case KP_MULTIPLY: emitSpecial(scan::KP_STAR, false, mods, eventType, locks); return;
    case KP_SUBTRACT: emitSpecial(scan::KP_MINUS, false, mods, eventType, locks); return;
    case KP_ADD: emitSpecial(scan::KP_PLUS, false, mods, eventType, locks); return;
    case KP_ENTER: emitSpecial(scan::ENTER, true, mods, eventType, locks); return;
    case 27: emitSpecial(scan::ESC, false, mods, eventType, locks); return;
    case 13: emitSpecial(scan::ENTER, false, mods, eventType, locks); return;
    case 9: emitSpecial(scan::TAB, false, mods, eventType, locks); return;
    case 8:
    case 127: emitSpecial(scan::BACKSPACE, false, mods, eventType, locks); return;
    default: break;
  }
  if (code >= KP_LEFT && code <= KP_BEGIN) {
    static constexpr uint8_t KEYS[] = {scan::LEFT, scan::RIGHT, scan::UP,  scan::DOWN, scan::PGUP, scan::PGDN,
                                       scan::HOME, scan::END,   scan::INS, scan::DEL,  scan::KP_5};
    emitSpecial(KEYS[code - KP_LEFT], false, mods, eventType, locks, 0);
    return;
  }
  if (code < 0x20 || code >= FIRST_FUNCTIONAL) return;

  // A text key. The base-layout key names the physical key; the text is what it typed.
  const uint8_t keyMods = modsFromParameter(mods);
  std::optional<KeyFor> physical;
  if (f.present(0, 2) && f.get(0, 2, 0) < 0x80) physical = physicalKeyOf(lowerCase(static_cast<char32_t>(f.get(0, 2, 0))));
  if (!physical) physical = physicalKeyOf(static_cast<char32_t>(code));
  char32_t produced;
  if (f.present(2)) {
    produced = static_cast<char32_t>(f.get(2, 0, 0));
  } else {
    produced = static_cast<char32_t>(code);
    if (keyMods & ANY_SHIFT) produced = f.present(0, 1) ? static_cast<char32_t>(f.get(0, 1, 0)) : upperCase(produced);
    if (locks && (*locks & LOCK_CAPS))
      produced = produced == upperCase(produced) ? lowerCase(produced) : upperCase(produced);
  }
  KeyStroke k;
  k.make = physical ? physical->make : 0;
  k.mods = keyMods;
  k.text = pc::cp866::fromUnicode(produced);
  if (k.text < 0 && produced >= 0x20 && produced < FIRST_FUNCTIONAL && !(keyMods & (ANY_CTRL | ANY_ALT)) &&
      eventType != InputEvent::RELEASE)
    return emitForeign(produced);
  if (k.text < 0x20 && !(keyMods & (ANY_CTRL | ANY_ALT))) return;  // nothing code page 866 can show
  emitKey(k, eventType, locks);
}

void Decoder::handleMouse(std::string_view params, char final) {
  Fields f(params);
  int b = f.get(0, 0, 0);
  InputEvent e;
  e.kind = InputEvent::Kind::MOUSE;
  e.button = b & 3;
  e.motion = (b & 32) != 0;
  e.wheel = (b & 64) != 0 || (b & 128) != 0;
  e.release = final == 'm';
  e.col = f.get(1, 0, 1);
  e.row = f.get(2, 0, 1);
  e.value = b;
  emit(std::move(e));
}

void Decoder::handleControl(uint8_t byte) {
  KeyStroke k;
  switch (byte) {
    case 0x00:
      k.make = scan::SPACE;
      k.mods = CTRL_L;
      break;
    case 0x08:
      k.make = scan::BACKSPACE;
      if (!options_.eraseIsCtrlH) k.mods = CTRL_L;
      break;
    case 0x7F:
      k.make = scan::BACKSPACE;
      if (options_.eraseIsCtrlH) k.mods = CTRL_L;
      break;
    case 0x09:
      k.make = scan::TAB;
      // The Linux console sends Shift-Tab as Esc Tab.
      if (altPrefix_ && options_.linuxConsole && (heldMods_ & ANY_SHIFT)) {
        InputEvent e;
        e.key.make = scan::TAB;
        e.key.mods = heldMods_;
        emit(std::move(e));
        return;
      }
      break;
    case 0x0A:
      // Without a keyboard protocol LF comes from Ctrl-Enter or Ctrl-J; Ctrl-Enter is the key
      // every kind of text has a command for.
      k.make = scan::ENTER;
      k.mods = CTRL_L;
      break;
    case 0x0D: k.make = scan::ENTER; break;
    case 0x1C:
      k.make = scan::BACKSLASH;
      k.mods = CTRL_L;
      break;
    case 0x1D:
      // Ctrl-] and Ctrl-5 send it; with Alt only Ctrl-Alt-5 has a command.
      k.make = altPrefix_ ? scan::DIGIT_5 : scan::RIGHT_BRACKET;
      k.mods = CTRL_L;
      break;
    case 0x1E:
      k.make = scan::DIGIT_6;  // Ctrl-6
      k.mods = CTRL_L;
      break;
    case 0x1F:
      k.make = scan::MINUS;
      k.mods = CTRL_L;
      break;
    default:
      if (byte >= 0x01 && byte <= 0x1A) {
        k = strokeForChar(static_cast<uint8_t>('a' + byte - 1));
        k.text = -1;
        k.mods = CTRL_L;
        break;
      }
      return;
  }
  emitKey(k);
}

void Decoder::handleChar(char32_t ch) {
  int byte = pc::cp866::fromUnicode(ch);
  if (byte < 0 && ch >= 0x20) return emitForeign(ch);
  if (byte < 0x20) return;
  emitKey(strokeForChar(static_cast<uint8_t>(byte)));
}

void Decoder::emitForeign(char32_t ch, bool pasted) {
  InputEvent e;
  e.kind = InputEvent::Kind::FOREIGN_CHAR;
  e.value = static_cast<int>(ch);
  e.pasted = pasted;
  emit(std::move(e));
}

void Decoder::emitKey(KeyStroke key, int eventType, std::optional<uint8_t> locks) {
  key.mods |= altPrefix_ | heldMods_;
  InputEvent e;
  e.kind = InputEvent::Kind::KEY;
  e.key = key;
  e.eventType = eventType;
  e.locks = locks;
  emit(std::move(e));
}

void Decoder::emitSpecial(uint8_t keyMake, bool grey, int mods, int eventType, std::optional<uint8_t> locks,
                          int8_t numeric) {
  KeyStroke k;
  k.make = keyMake;
  k.grey = grey;
  k.mods = modsFromParameter(mods);
  k.numeric = numeric;
  emitKey(k, eventType, locks);
}

}  // namespace terminal
