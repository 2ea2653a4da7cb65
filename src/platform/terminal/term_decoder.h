// The terminal's input stream, byte by byte, into events: keys, mouse reports, pasted text and
// the replies to the queries sent at start. Bytes may arrive split anywhere; an Esc that could
// start a sequence waits for the rest for at most the Esc delay.
//
// Understood: legacy xterm/VT sequences (CSI and SS3 with modifier parameters, Alt as an Esc
// prefix, C0 controls, UTF-8 text), the Linux console's function keys, xterm's modifyOtherKeys
// (CSI 27;m;c~), the kitty keyboard protocol (CSI u and its functional forms, with event types,
// alternate keys, associated text and lock state), SGR mouse reports, bracketed paste, focus
// events, and the replies CSI ? flags u, DA1, DECRPM, XTVERSION and DECRQSS for the cursor style.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal/term_keys.h"

namespace terminal {

struct InputEvent {
  enum class Kind {
    KEY,           // key: a key press (or repeat, or release: kitty)
    MODIFIER_KEY,  // which: a Shift, Ctrl or Alt key itself (kitty), pressed or released
    LOCK_KEY,      // which: LOCK_CAPS, LOCK_NUM or LOCK_SCROLL itself (kitty)
    MOUSE,         // button, col, row (1-based), release, motion, wheel
    PASTE_CHAR,    // value: a code page 866 character of pasted text; '\r' a line end, '\t' a TAB
    KITTY_FLAGS,   // value: the flags the terminal's kitty keyboard protocol has in effect
    DEVICE_ATTRIBUTES,  // DA1: the reply that ends every query
    VERSION,       // text: the XTVERSION reply
    SYNC_MODE,     // value: the DECRPM state of synchronized output (0 unknown, 1 set, 2 reset, ...)
    CURSOR_STYLE,  // value: the DECSCUSR parameter in effect, from the DECRQSS reply
    FOCUS_IN,
    FOCUS_OUT,
    FOREIGN_CHAR,  // value: a character typed or pasted (pasted set) that code page 866 lacks
    PASTE_END,     // the end of a bracketed paste
  };
  static constexpr int PRESS = 1, REPEAT = 2, RELEASE = 3;

  Kind kind = Kind::KEY;
  KeyStroke key;
  int eventType = PRESS;
  // Lock state the kitty protocol sent with the key (bit 0 Caps Lock, bit 1 Num Lock).
  std::optional<uint8_t> locks;
  uint8_t which = 0;
  int button = 0, col = 0, row = 0;
  bool release = false, motion = false, wheel = false;
  bool pasted = false;
  int value = 0;
  std::string text;
};

constexpr uint8_t LOCK_CAPS = 1, LOCK_NUM = 2, LOCK_SCROLL = 4;

class Decoder {
 public:
  struct Options {
    uint64_t escDelayMs = 25;
    bool linuxConsole = false;    // SS3 P-S are keypad keys there, F1-F5 are CSI [ A-E
    bool eraseIsCtrlH = false;    // the tty's erase character is ^H: 08 is Backspace, 7F Ctrl-Backspace
    // The terminal's character set has 256 characters: each byte is the character it stands
    // for (0: none); null: the terminal speaks UTF-8.
    const std::array<char32_t, 256>* eightBit = nullptr;
  };

  // Longer than any sequence a terminal sends: one that runs past it is noise, dropped as it
  // arrives up to its end (whatever the reads) instead of being kept whole. So the decoder never
  // holds more than MAX_HELD_BYTES.
  static constexpr size_t MAX_SEQUENCE = 512;
  static constexpr size_t MAX_HELD_BYTES = MAX_SEQUENCE + 8;
  // How long a reply that has begun (or an overlong sequence being dropped) waits for its end
  // before the bytes after it count as keys again.
  static constexpr uint64_t STRING_WAIT_MS = 1000;

  explicit Decoder(Options options) : options_(options) {}

  void feed(std::string_view bytes, uint64_t nowMs);
  // Once the Esc delay has passed, takes what is waiting as it stands (a lone Esc is Esc).
  void expire(uint64_t nowMs);
  // When expire should be called; nullopt when nothing waits.
  std::optional<uint64_t> deadline() const;

  // Replies in DCS form are awaited: any ESC P (and ESC ], ESC _, ESC ^) starts a string, not
  // Alt-P. The XTVERSION reply (ESC P >| ... ESC \) is known by its form at any time.
  void expectStringReplies(bool expect) { expectStrings_ = expect; }
  size_t heldBytes() const { return buffer_.size(); }
  // Modifiers the Linux console's kernel reports as held, added to the keys decoded next.
  void setHeldModifiers(uint8_t mods) { heldMods_ = mods; }

  std::deque<InputEvent>& events() { return events_; }
  bool inPaste() const { return inPaste_; }  // inside a bracketed paste, its end mark not yet read

 private:
  enum class Result { DONE, INCOMPLETE };
  // What is being dropped of a sequence that ran over MAX_SEQUENCE: the rest of a control
  // sequence (in its parameters or its intermediates), or of a string (ended by ESC \, or
  // also by BEL).
  enum class Skip { NONE, CSI_PARAMS, CSI_INTER, STRING, STRING_OR_BEL };

  void parse(bool force);
  Result parseToken(size_t i, bool force, size_t& used);
  Result parseEscape(size_t i, bool force, size_t& used);
  Result parseWithAlt(Result (Decoder::*parse)(size_t, bool, size_t&), size_t i, bool force, size_t& used);
  Result parseCsi(size_t start, size_t& length, std::string_view& params, std::string_view& inter,
                  char& final);
  Result parseString(size_t start, bool belEnds, size_t& length, std::string_view& body);
  Result parseText(size_t i, bool force, size_t& used);
  Result parseStringReply(size_t i, bool force, size_t& used);
  Result skipOverlong(size_t i, bool force, size_t& used);
  void parsePaste(bool force);

  void handleCsi(std::string_view params, std::string_view inter, char final);
  void handleSs3(char final);
  void handleTilde(int number, int mods, int eventType);
  void handleKittyKey(std::string_view params);
  void handleModifyOtherKeys(int mods, int code);
  void handleMouse(std::string_view params, char final);
  void handleControl(uint8_t byte);
  void handleChar(char32_t ch);

  void emitForeign(char32_t ch, bool pasted = false);
  void emitKey(KeyStroke key, int eventType = InputEvent::PRESS, std::optional<uint8_t> locks = std::nullopt);
  void emitSpecial(uint8_t make, bool grey, int mods, int eventType, std::optional<uint8_t> locks,
                   int8_t numeric = -1);
  void emit(InputEvent event) { events_.push_back(std::move(event)); }
  void emitPasteChar(char32_t ch);

  Options options_;
  std::string buffer_;
  std::optional<uint64_t> waitingSince_;
  std::optional<uint64_t> sequenceSince_;  // when the reply or the dropped sequence began
  bool inPaste_ = false;
  bool pasteAfterCr_ = false;
  bool expectStrings_ = false;
  Skip skipping_ = Skip::NONE;
  bool replyPending_ = false;  // the bytes held are a reply that has begun
  uint8_t altPrefix_ = 0;  // ALT_L while the token after an Esc prefix is decoded
  uint8_t heldMods_ = 0;
  std::deque<InputEvent> events_;
};

// Modifier bits of a CSI parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl) as keystroke modifiers.
uint8_t modsFromParameter(int parameter);

}  // namespace terminal
