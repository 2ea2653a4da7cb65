// The terminal's bytes as PC keys: (character, scan code, shift flags of 0417h/0418h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/terminal/term_decoder.h"
#include "platform/terminal/term_input.h"
#include "platform/terminal/term_keys.h"

using namespace terminal;
using pc::kbd::ALT;
using pc::kbd::CAPS_ON;
using pc::kbd::CTRL;
using pc::kbd::LEFT_ALT_HELD;
using pc::kbd::LEFT_CTRL_HELD;
using pc::kbd::LEFT_SHIFT;
using pc::kbd::NUM_ON;
using pc::kbd::RIGHT_SHIFT;
using pc::kbd::SCROLL_HELD;
using pc::kbd::SCROLL_ON;

namespace {

// The part of a pc::kbd::Key that most tables compare. The paste number and the foreign character
// are left out, so tests about those read in.keys directly.
struct Key {
  int ch, scan, shift, shift2;
  bool operator==(const Key&) const = default;
};

// Tests compare these strings rather than the vectors, so a failure prints the words in hex. The
// buffer holds the widest case: four ints of 8 hex digits with brackets, spaces and the final NUL
// take 39 bytes.
std::string show(const std::vector<Key>& keys) {
  std::string s;
  char buf[40];
  for (const Key& k : keys) {
    std::snprintf(buf, sizeof buf, "[%02X %02X %02X %02X] ", k.ch, k.scan, k.shift, k.shift2);
    s += buf;
  }
  return s.empty() ? "(none)" : s;
}

// Makes the input of a failed case printable, so that its control sequences don't act on the
// terminal showing the test log. The loop variable is unsigned: a signed D1 would be negative and
// print as eight hex digits, too long for the buffer.
std::string escaped(const std::string& bytes) {
  std::string s;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      s += buf;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

// Empties the queue as it reads, so a second call in the same test returns just the keys stored
// since the first.
std::vector<Key> take(TerminalInput& in) {
  std::vector<Key> out;
  for (const pc::kbd::Key& k : in.keys) out.push_back({k.ch, k.scan, k.shift, k.shift2});
  in.keys.clear();
  return out;
}

// Feeds the chunks within the Esc delay of each other; then lets the delay run out.
std::vector<Key> decode(const std::vector<std::string>& chunks, Decoder::Options options = {}, int kittyFlags = 0) {
  // A fresh input per call, so no prefix, lock or paste state leaks from one case into the next.
  // The flags are set before the first byte is fed. Time stands at 0 while feeding, and the expire
  // at 1000 settles what was left open, such as a lone Esc.
  TerminalInput in(options);
  in.setKittyFlags(kittyFlags);
  for (const std::string& c : chunks) in.feed(c, 0);
  in.expire(1000);
  return take(in);
}

// Legacy keys: Num Lock is on as the BIOS starts it, and Ctrl and Alt are the left keys.
Key legacy(int ch, int scan, int shift = 0, int shift2 = 0) {
  // Example: legacy(0x00, 0x2D, ALT) becomes {00, 2D, ALT | NUM_ON, LEFT_ALT_HELD}. Right-hand
  // Ctrl and Num Lock off can't be expressed this way; tests that need them write the Key out in
  // full.
  if (shift & CTRL) shift2 |= LEFT_CTRL_HELD;
  if (shift & ALT) shift2 |= LEFT_ALT_HELD;
  return {ch, scan, shift | NUM_ON, shift2};
}

// One input and the complete list of keys it must store, in order. An empty list means that the
// bytes store nothing.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

// Runs each case twice, each time on a fresh input: once as a single read and once with one byte
// per read. The options and kitty flags hold for the whole table, so cases that need others go
// into a separate call.
void expectCases(const std::vector<Case>& cases, Decoder::Options options = {}, int kittyFlags = 0) {
  for (const Case& c : cases) {
    EXPECT_EQ(show(decode({c.bytes}, options, kittyFlags)), show(c.keys)) << c.what << ": " << escaped(c.bytes);
    // The same bytes split anywhere, as a slow connection delivers them.
    std::vector<std::string> single;
    // The count-and-character constructor keeps a NUL byte as a string of length 1, which the
    // Ctrl-Space case depends on.
    for (char b : c.bytes) single.emplace_back(1, b);
    EXPECT_EQ(show(decode(single, options, kittyFlags)), show(c.keys)) << c.what << " byte by byte: " << escaped(c.bytes);
  }
}

// The commands sit on key positions: a Cyrillic letter that comes with Alt or Ctrl is the key it
// sits on in the Russian layout, as xterm sends it with metaSendsEscape (Esc and the letter in
// UTF-8) and with modifyOtherKeys, and as kitty reports it with or without its base-layout key.
TEST(TerminalInputCyrillic, LettersWithAltOrCtrlAreTheirKeys) {
  // The р and Ё rows matter because both characters are stored with scan 0 when typed plainly,
  // while with Alt or Ctrl the scan of the key must be there. A capital letter shows that Shift
  // was held. In the encoded forms the modifier field is 1 plus the sum of Shift 1, Alt 2 and Ctrl
  // 4: 5 is Ctrl, 3 is Alt.
  expectCases({
      {"xterm: Alt+д is Alt-L", "\x1bд", {legacy(0x00, 0x26, ALT)}},
      {"xterm: Alt+ы is Alt-S", "\x1bы", {legacy(0x00, 0x1F, ALT)}},
      {"xterm: Alt+р is Alt-H", "\x1bр", {legacy(0x00, 0x23, ALT)}},
      {"xterm: Alt+Ё is Alt-`", "\x1bЁ", {legacy(0xF0, 0x29, ALT | LEFT_SHIFT)}},
      {"xterm: Alt+Ж (with Shift) is Alt-;", "\x1bЖ", {legacy(0xF0, 0x27, ALT | LEFT_SHIFT)}},
      {"modifyOtherKeys: Ctrl+д is Ctrl-L", "\x1b[27;5;1076~", {legacy(0x0C, 0x26, CTRL)}},
      {"modifyOtherKeys: Ctrl+р is Ctrl-H", "\x1b[27;5;1088~", {legacy(0x08, 0x23, CTRL)}},
      {"modifyOtherKeys: Alt+д is Alt-L", "\x1b[27;3;1076~", {legacy(0x00, 0x26, ALT)}},
  });
  // kitty sends the lock state with every key: Num Lock is off here.
  const Key kittyCtrlL{0x0C, 0x26, CTRL, LEFT_CTRL_HELD}, kittyAltL{0x00, 0x26, ALT, LEFT_ALT_HELD};
  // The code field reads character:shifted:base, so 1076::108 is д with no shifted form and "l" as
  // its base key. Where the base key is missing, the same word must come from the Russian layout:
  // 1076 alone still gives scan 26.
  expectCases({
      {"kitty: Ctrl+д with its base key", "\x1b[1076::108;5u", {kittyCtrlL}},
      {"kitty: Alt+д without a base key", "\x1b[1076;3u", {kittyAltL}},
      {"kitty: Ctrl+р without a base key", "\x1b[1088;5u", {{0x08, 0x23, CTRL, LEFT_CTRL_HELD}}},
      {"kitty: Alt+р with its base key", "\x1b[1088::104;3u", {{0x00, 0x23, ALT, LEFT_ALT_HELD}}},
  }, {}, 31);
}

// Some bytes stand for two keys and one reading has to win: 08 is Ctrl-Backspace rather than
// Ctrl-H, 09 is Tab rather than Ctrl-I, 0D is Enter and 0A is Ctrl-Enter. The NUL case is built
// with a count because a literal "\0" would convert to an empty string. The x after the euro sign
// shows that decoding goes on behind a dropped character.
TEST(TerminalInputLegacy, TextKeysAndControls) {
  expectCases({
      {"letter", "a", {legacy(0x61, 0x1E)}},
      {"capital", "A", {legacy(0x41, 0x1E, LEFT_SHIFT)}},
      {"shifted symbol", "?", {legacy(0x3F, 0x35, LEFT_SHIFT)}},
      {"digit", "7", {legacy(0x37, 0x08)}},
      {"Cyrillic letter", "ф", {legacy(0xE4, 0x1E)}},
      {"Cyrillic capital", "Ф", {legacy(0x94, 0x1E, LEFT_SHIFT)}},
      {"р has scan 0", "р", {legacy(0xE0, 0x00)}},
      {"Ё has scan 0", "Ё", {legacy(0xF0, 0x00, LEFT_SHIFT)}},
      {"ё keeps its key", "ё", {legacy(0xF1, 0x29)}},
      {"numero sign", "№", {legacy(0xFC, 0x04, LEFT_SHIFT)}},
      {"box drawing has no key", "╔", {legacy(0xC9, 0x00)}},
      {"a character code page 866 lacks is dropped", "€x", {legacy(0x78, 0x2D)}},
      {"Ctrl-A", "\x01", {legacy(0x01, 0x1E, CTRL)}},
      {"Ctrl-Z", "\x1a", {legacy(0x1A, 0x2C, CTRL)}},
      {"Backspace", "\x7f", {legacy(0x08, 0x0E)}},
      {"Ctrl-Backspace", "\x08", {legacy(0x7F, 0x0E, CTRL)}},
      {"Enter", "\r", {legacy(0x0D, 0x1C)}},
      {"LF is Ctrl-Enter", "\n", {legacy(0x0A, 0x1C, CTRL)}},
      {"Tab", "\t", {legacy(0x09, 0x0F)}},
      {"Ctrl-Space", std::string(1, '\0'), {legacy(0x20, 0x39, CTRL)}},
      {"Ctrl-backslash", "\x1c", {legacy(0x1C, 0x2B, CTRL)}},
      {"Ctrl-]", "\x1d", {legacy(0x1D, 0x1B, CTRL)}},
      {"Ctrl-6", "\x1e", {legacy(0x1E, 0x07, CTRL)}},
      {"Ctrl--", "\x1f", {legacy(0x1F, 0x0C, CTRL)}},
      {"Esc alone", "\x1b", {legacy(0x1B, 0x01)}},
      {"UTF-8 broken off is dropped", "\xd1", {}},
  });
}

// Esc [, Esc O and Esc P also begin longer sequences, so they become Alt keys here only because
// nothing follows before the delay runs out. Esc changes the reading of two control bytes: 1D
// alone is Ctrl-], but after Esc it is Ctrl-Alt-5. Literals such as "\x1b" "1" are split because a
// hex escape would swallow the digit behind it.
TEST(TerminalInputLegacy, AltAsEscPrefix) {
  expectCases({
      {"Alt-x", "\x1bx", {legacy(0x00, 0x2D, ALT)}},
      {"Alt-X", "\x1bX", {legacy(0x00, 0x2D, ALT | LEFT_SHIFT)}},
      {"Alt-a with the Russian layout is Alt-F", "\x1b" "а", {legacy(0x00, 0x21, ALT)}},
      {"Alt-1", "\x1b" "1", {legacy(0x00, 0x78, ALT)}},
      {"Alt-=", "\x1b=", {legacy(0x00, 0x83, ALT)}},
      {"Alt-[ fill-in", "\x1b[", {legacy(0xF0, 0x1A, ALT)}},
      {"Alt-O", "\x1bO", {legacy(0x00, 0x18, ALT | LEFT_SHIFT)}},
      {"Alt-.", "\x1b.", {legacy(0xF0, 0x34, ALT)}},
      {"Alt-backquote", "\x1b`", {legacy(0xF0, 0x29, ALT)}},
      {"Alt-Backspace", "\x1b\x7f", {legacy(0xF0, 0x0E, ALT)}},
      {"Alt-Tab", "\x1b\t", {legacy(0x00, 0xA5, ALT)}},
      {"Alt-Enter", "\x1b\r", {legacy(0xF0, 0x1C, ALT)}},
      {"Alt-Esc", "\x1b\x1b", {legacy(0xF0, 0x01, ALT)}},
      {"Alt-Up as Esc prefix", "\x1b\x1b[A", {legacy(0x00, 0x98, ALT)}},
      {"Ctrl-Alt-backslash", "\x1b\x1c", {legacy(0xF0, 0x2B, CTRL | ALT)}},
      {"Ctrl-Alt-5", "\x1b\x1d", {legacy(0x00, 0x7C, CTRL | ALT)}},
      {"Ctrl-Alt-6", "\x1b\x1e", {legacy(0x00, 0x7D, CTRL | ALT)}},
      {"Alt-P is not a string unless one is awaited", "\x1bP", {legacy(0x00, 0x19, ALT | LEFT_SHIFT)}},
  });
}

// Function key scans shift by a fixed step: F1 is 3B and Shift-F1 is 3B + 19 = 54, F5 is 3F and
// Ctrl-F5 is 3F + 23 = 62, F10 is 44 and Alt-F10 is 44 + 2D = 71. Ins already carries the insert
// state it has just switched on, and Ctrl-Ins leaves that state alone. The unknown sequence ends
// at its final byte z, so the q behind it is typed.
TEST(TerminalInputLegacy, CursorAndFunctionKeys) {
  expectCases({
      {"Up", "\x1b[A", {legacy(0xE0, 0x48)}},
      {"Up in application mode", "\x1bOA", {legacy(0xE0, 0x48)}},
      {"Ctrl-Up", "\x1b[1;5A", {legacy(0xE0, 0x8D, CTRL)}},
      {"Alt-Down", "\x1b[1;3B", {legacy(0x00, 0xA0, ALT)}},
      {"Shift-Down", "\x1b[1;2B", {legacy(0xE0, 0x50, LEFT_SHIFT)}},
      {"Ctrl-Left", "\x1b[1;5D", {legacy(0xE0, 0x73, CTRL)}},
      {"Home", "\x1b[H", {legacy(0xE0, 0x47)}},
      {"Home as 1~", "\x1b[1~", {legacy(0xE0, 0x47)}},
      {"End as 4~", "\x1b[4~", {legacy(0xE0, 0x4F)}},
      {"Ctrl-End", "\x1b[1;5F", {legacy(0xE0, 0x75, CTRL)}},
      {"Ins", "\x1b[2~", {legacy(0xE0, 0x52, pc::kbd::INSERT_ON)}},
      {"Ctrl-Ins does not toggle", "\x1b[2;5~", {legacy(0xE0, 0x92, CTRL)}},
      {"Ctrl-Del", "\x1b[3;5~", {legacy(0xE0, 0x93, CTRL)}},
      {"Alt-PgUp", "\x1b[5;3~", {legacy(0x00, 0x99, ALT)}},
      {"Alt-PgDn", "\x1b[6;3~", {legacy(0x00, 0xA1, ALT)}},
      {"Ctrl-PgUp", "\x1b[5;5~", {legacy(0xE0, 0x84, CTRL)}},
      {"keypad 5", "\x1b[E", {legacy(0xF0, 0x4C)}},
      {"F1", "\x1bOP", {legacy(0x00, 0x3B)}},
      {"Shift-F1", "\x1b[1;2P", {legacy(0x00, 0x54, LEFT_SHIFT)}},
      {"F3 as 13~", "\x1b[13~", {legacy(0x00, 0x3D)}},
      {"Ctrl-F5", "\x1b[15;5~", {legacy(0x00, 0x62, CTRL)}},
      {"Alt-F10", "\x1b[21;3~", {legacy(0x00, 0x71, ALT)}},
      {"Ctrl-Shift-F5 (a macro key)", "\x1b[15;6~", {legacy(0x00, 0x62, CTRL | LEFT_SHIFT)}},
      {"F13 is Shift-F1", "\x1b[25~", {legacy(0x00, 0x54, LEFT_SHIFT)}},
      {"Shift-Tab", "\x1b[Z", {legacy(0x00, 0x0F, LEFT_SHIFT)}},
      {"console F2", "\x1b[[B", {legacy(0x00, 0x3C)}},
      {"unknown sequence is dropped", "\x1b[99zq", {legacy(0x71, 0x10)}},
  });
}

// Time is passed in by the caller, so the test runs without sleeping and can check both sides of
// the limit exactly.
TEST(TerminalInputLegacy, EscTimingTellsEscFromAlt) {
  TerminalInput in({});
  in.feed("\x1b", 0);
  // The default delay is 25 ms, counted from the arrival of the Esc. The limit is inclusive: at 24
  // nothing is stored yet, at 25 the Esc is a key.
  EXPECT_EQ(in.deadline(), std::optional<uint64_t>(25));
  in.expire(24);
  EXPECT_TRUE(in.keys.empty());
  in.expire(25);
  // The Esc was settled at 25, so the x at 40 is a plain x and not Alt-X.
  in.feed("x", 40);
  EXPECT_EQ(show(take(in)), show({legacy(0x1B, 0x01), legacy(0x78, 0x2D)}));

  // Here the x comes 10 ms after the Esc, so the two make one Alt key. The deadline must be gone
  // afterwards, or the caller would go on waiting for a timeout with nothing held.
  in.feed("\x1b", 100);
  in.feed("x", 110);
  EXPECT_EQ(show(take(in)), show({legacy(0x00, 0x2D, ALT)}));
  EXPECT_EQ(in.deadline(), std::nullopt);

  TerminalInput slow({.escDelayMs = 5});
  slow.feed("\x1b", 0);
  slow.expire(5);
  EXPECT_EQ(show(take(slow)), show({legacy(0x1B, 0x01)}));
}

TEST(TerminalInputLegacy, EraseCharacterDecidesBackspace) {
  // With this option the two bytes trade places compared with the default, where 7F is Backspace
  // and 08 is Ctrl-Backspace.
  expectCases({{"^H erase: 08 is Backspace", "\x08", {legacy(0x08, 0x0E)}},
               {"^H erase: 7F is Ctrl-Backspace", "\x7f", {legacy(0x7F, 0x0E, CTRL)}}},
              {.eraseIsCtrlH = true});
}

TEST(TerminalInputLegacy, LinuxConsole) {
  // The option changes what a sequence means: Esc O S, which xterm sends for F4, is the keypad's
  // minus here. Keypad Enter has E0 as its scan code, which tells it from the main Enter with 1C.
  expectCases({{"application keypad minus", "\x1bOS", {legacy(0x2D, 0x4A)}},
               {"application keypad 7 with Num Lock", "\x1bOw", {legacy(0x37, 0x47)}},
               {"application keypad Enter", "\x1bOM", {legacy(0x0D, 0xE0)}}},
              {.linuxConsole = true});

  // These sequences carry no modifiers, so the state set just before a feed decides how its bytes
  // are read. Ctrl turns the plain Up sequence into Ctrl-Up with scan 8D, and Shift makes Esc Tab
  // a Shift-Tab instead of an Alt-Tab. Each setConsoleState therefore has to come before the feed
  // it belongs to.
  TerminalInput in({.linuxConsole = true});
  in.setConsoleState(CTRL_L, LOCK_NUM);
  in.feed("\x1b[A", 0);
  in.setConsoleState(SHIFT_L, LOCK_NUM);
  in.feed("\x1b\t", 0);
  in.setConsoleState(0, 0);  // Num Lock off: the keypad digit is a cursor key
  in.feed("\x1bOw", 0);
  EXPECT_EQ(show(take(in)), show({legacy(0xE0, 0x8D, CTRL), legacy(0x00, 0x0F, LEFT_SHIFT),
                                  {0x00, 0x47, 0, 0}}));

  // The console sends F11 ... F20 for Shift-F1 ... Shift-F10.
  TerminalInput fkeys({.linuxConsole = true});
  // The numbering differs from the other terminals: 25~ is Shift-F3 with scan 56 here, while
  // without the console option it is Shift-F1 with scan 54. The numbers in the sequences have
  // gaps, so 28~ is Shift-F5 and 34~ is Shift-F10.
  fkeys.setConsoleState(SHIFT_L, LOCK_NUM);
  fkeys.feed("\x1b[23~\x1b[24~\x1b[25~\x1b[28~\x1b[34~", 0);
  fkeys.setConsoleState(0, LOCK_NUM);
  // Without Shift, 23~ puts the 7 behind it on the keypad, scan 47 instead of 08. 26~ stays
  // Shift-F4 even though the state reports no Shift, so its key gets the Shift flag from the
  // sequence itself.
  fkeys.feed("\x1b[23~7\x1b[26~", 0);  // F11 without Shift is still the keypad prefix
  EXPECT_EQ(show(take(fkeys)), show({legacy(0x00, 0x54, LEFT_SHIFT), legacy(0x00, 0x55, LEFT_SHIFT),
                                     legacy(0x00, 0x56, LEFT_SHIFT), legacy(0x00, 0x58, LEFT_SHIFT),
                                     legacy(0x00, 0x5D, LEFT_SHIFT), legacy(0x37, 0x47),
                                     legacy(0x00, 0x57, LEFT_SHIFT)}));
}

// The form is 27;modifiers;character, with the modifiers as 1 plus Shift 1, Alt 2 and Ctrl 4; 8 is
// therefore the three together. It separates keys that share a control byte: Ctrl-H has scan 23
// and Ctrl-I scan 17, not those of Backspace and Tab. Character 124 is the shifted backslash and
// must lead back to key 2B. Ctrl-1 has no word in the keyboard table, so nothing is stored.
TEST(TerminalInputModifyOtherKeys, EncodedCombinations) {
  expectCases({
      {"Ctrl-Enter", "\x1b[27;5;13~", {legacy(0x0A, 0x1C, CTRL)}},
      {"Shift-Enter", "\x1b[27;2;13~", {legacy(0x0D, 0x1C, LEFT_SHIFT)}},
      {"Ctrl-Tab", "\x1b[27;5;9~", {legacy(0x00, 0x94, CTRL)}},
      {"Shift-Tab", "\x1b[27;2;9~", {legacy(0x00, 0x0F, LEFT_SHIFT)}},
      {"Ctrl-Shift-A", "\x1b[27;6;65~", {legacy(0x01, 0x1E, CTRL | LEFT_SHIFT)}},
      {"Alt-x", "\x1b[27;3;120~", {legacy(0x00, 0x2D, ALT)}},
      {"Ctrl-H", "\x1b[27;5;104~", {legacy(0x08, 0x23, CTRL)}},
      {"Ctrl-I", "\x1b[27;5;105~", {legacy(0x09, 0x17, CTRL)}},
      {"Ctrl-[", "\x1b[27;5;91~", {legacy(0x1B, 0x1A, CTRL)}},
      {"Ctrl-Alt-4", "\x1b[27;7;52~", {legacy(0x00, 0x7B, CTRL | ALT)}},
      {"Ctrl-Alt-Shift-backslash", "\x1b[27;8;124~", {legacy(0xF0, 0x2B, CTRL | ALT | LEFT_SHIFT)}},
      {"Ctrl-1 stores nothing", "\x1b[27;5;49~", {}},
      {"tmux form Ctrl-Enter", "\x1b[13;5u", {legacy(0x0A, 0x1C, CTRL)}},
      {"tmux form Ctrl-Backspace", "\x1b[127;5u", {legacy(0x7F, 0x0E, CTRL)}},
      {"tmux form Shift-Tab", "\x1b[9;2u", {legacy(0x00, 0x0F, LEFT_SHIFT)}},
  });
}

// The sum of the protocol's five flags, 1 + 2 + 4 + 8 + 16: event types, alternate keys and
// associated text are all reported.
constexpr int KITTY_ALL = 31;

// The fields are code:shifted:base; modifiers:event; text. Lock bits are added to the modifiers,
// Caps Lock as 64 and Num Lock as 128, so 133 is 1 + 4 + 128, Ctrl with Num Lock on. Event 2
// repeats the key and event 3 is a release, which stores nothing. A plain key takes its character
// from the text field and its scan from the base key: 1092::97 with text 1092 is ф on the A key,
// E4 1E.
TEST(TerminalInputKitty, KeysWithEventTypesAndLocks) {
  expectCases(
      {
          {"letter, no locks", "\x1b[97u", {{0x61, 0x1E, 0, 0}}},
          {"letter with Num Lock", "\x1b[97;129u", {{0x61, 0x1E, NUM_ON, 0}}},
          {"repeat types again", "\x1b[97;1:2u", {{0x61, 0x1E, 0, 0}}},
          {"release stores nothing", "\x1b[97;1:3u", {}},
          {"foot's explicit press", "\x1b[97;1:1u", {{0x61, 0x1E, 0, 0}}},
          {"Caps Lock from the lock bit", "\x1b[97;65;65u", {{0x41, 0x1E, CAPS_ON, 0}}},
          {"Russian layout, base key and text", "\x1b[1092::97;1;1092u", {{0xE4, 0x1E, 0, 0}}},
          {"Russian layout Ctrl-с is Ctrl-C", "\x1b[1089::99;5u", {{0x03, 0x2E, CTRL, LEFT_CTRL_HELD}}},
          {"Russian layout Alt-а is Alt-F", "\x1b[1072::102;3u", {{0x00, 0x21, ALT, LEFT_ALT_HELD}}},
          {"shifted key without text", "\x1b[97:65;2u", {{0x41, 0x1E, LEFT_SHIFT, 0}}},
          {"Esc", "\x1b[27u", {{0x1B, 0x01, 0, 0}}},
          {"Enter", "\x1b[13u", {{0x0D, 0x1C, 0, 0}}},
          {"Ctrl-Backspace", "\x1b[127;5u", {{0x7F, 0x0E, CTRL, LEFT_CTRL_HELD}}},
          {"keypad 1 with Num Lock", "\x1b[57400;129u", {{0x31, 0x4F, NUM_ON, 0}}},
          {"keypad Enter", "\x1b[57414u", {{0x0D, 0xE0, 0, 0}}},
          {"Ctrl-keypad-plus", "\x1b[57413;5u", {{0x00, 0x90, CTRL, LEFT_CTRL_HELD}}},
          {"Ctrl-keypad-minus", "\x1b[57412;5u", {{0x00, 0x8E, CTRL, LEFT_CTRL_HELD}}},
          {"Ctrl-keypad-slash", "\x1b[57410;5u", {{0x00, 0x95, CTRL, LEFT_CTRL_HELD}}},
          {"keypad Left (Num Lock off)", "\x1b[57417u", {{0x00, 0x4B, 0, 0}}},
          {"keypad 5 (Num Lock off)", "\x1b[57427u", {{0xF0, 0x4C, 0, 0}}},
          {"F3 legacy form with event type", "\x1b[1;1:3R", {}},
          {"Ctrl-F1 with lock bit", "\x1b[1;133P", {{0x00, 0x5E, CTRL | NUM_ON, LEFT_CTRL_HELD}}},
          {"grey Del", "\x1b[3~", {{0xE0, 0x53, 0, 0}}},
      },
      {}, KITTY_ALL);
}

// The modifier field doesn't tell the sides apart, so the decoder has to remember the modifier
// keys' own press and release events. Once right Shift is released, a Shift without such an event
// counts as the left one. Releasing Scroll Lock ends its held flag but leaves the lock itself on.
TEST(TerminalInputKitty, ModifierKeysTellLeftFromRight) {
  // In the Alt case the keypad digits 6 and 5 collect into 65, and releasing Alt stores character
  // 41 with scan 0. The digits themselves store no keys, and a total of 0 stores nothing.
  expectCases(
      {
          {"right Shift", "\x1b[57447;2u\x1b[97:65;2;65u\x1b[57447;1:3u\x1b[97:65;2;65u",
           {{0x41, 0x1E, RIGHT_SHIFT, 0}, {0x41, 0x1E, LEFT_SHIFT, 0}}},
          {"Ctrl with right Shift binds a macro", "\x1b[57442;5u\x1b[57447;6u\x1b[97;6u",
           {{0x01, 0x1E, CTRL | RIGHT_SHIFT, LEFT_CTRL_HELD}}},
          {"right Ctrl", "\x1b[57448;5u\x1b[97;5u", {{0x01, 0x1E, CTRL, 0}}},
          {"Scroll Lock held", "\x1b[57359u\x1b[57:40;2;40u\x1b[57359;1:3u\x1b[57:40;2;40u",
           {{0x28, 0x0A, LEFT_SHIFT | SCROLL_ON, SCROLL_HELD}, {0x28, 0x0A, LEFT_SHIFT | SCROLL_ON, 0}}},
          {"Alt with keypad digits enters a code", "\x1b[57443;3u\x1b[57405;131u\x1b[57404;131u\x1b[57443;1:3u",
           {{0x41, 0x00, 0, 0}}},
          {"Alt-keypad code 0 enters nothing", "\x1b[57443;3u\x1b[57399;131u\x1b[57443;1:3u", {}},
      },
      {}, KITTY_ALL);
}

// Answers share the input stream with the keys, so one read may hold several of them. They have to
// come out in order of arrival, and none of their bytes may become a key.
TEST(TerminalInputReplies, QueriesAnswered) {
  TerminalInput in({});
  in.expectStringReplies(true);
  in.feed("\x1b[?31u\x1bP>|XTerm(379)\x1b\\\x1b[?2026;2$y\x1b[?62;22c", 0);
  // An ASSERT, because the lines below index into the queue and would read past its end if an
  // answer were missing.
  ASSERT_EQ(in.replies.size(), 4u);
  EXPECT_EQ(in.replies[0].kind, InputEvent::Kind::KITTY_FLAGS);
  EXPECT_EQ(in.replies[0].value, 31);
  EXPECT_EQ(in.replies[1].kind, InputEvent::Kind::VERSION);
  EXPECT_EQ(in.replies[1].text, "XTerm(379)");
  EXPECT_EQ(in.replies[2].kind, InputEvent::Kind::SYNC_MODE);
  EXPECT_EQ(in.replies[2].value, 2);
  EXPECT_EQ(in.replies[3].kind, InputEvent::Kind::DEVICE_ATTRIBUTES);
  EXPECT_TRUE(in.keys.empty());
}

// The cursor style is recognised by the " q" that ends the setting. The digit before $r matters
// only when the parameter is missing: with 1 that means style 0, with 0 there is no style to
// report. A reply without a usable style yields no event, yet it must not be typed either.
TEST(TerminalInputReplies, CursorStyleFromTheSettingsReport) {
  const struct {
    const char* reply;
    int style;  // -1: no cursor style in it
  } cases[] = {
      {"\x1bP1$r2 q\x1b\\", 2},
      {"\x1bP1$r6 q\x1b\\", 6},
      {"\x1bP1$r q\x1b\\", 0},    // no parameter: the default
      {"\x1bP0$r2 q\x1b\\", 2},   // valid the way DEC's manuals have it
      {"\x1bP0$r\x1b\\", -1},     // the request was not understood
      {"\x1bP0$r q\x1b\\", -1},
      {"\x1bP1$r0m\x1b\\", -1},   // another setting
      {"\x1bP1$rx q\x1b\\", -1},
  };
  for (const auto& c : cases) {
    TerminalInput in({});
    // Replies of this kind must be awaited; otherwise Esc P would be read as Alt-P and the rest as
    // text.
    in.expectStringReplies(true);
    in.feed(c.reply, 0);
    // The + 1 leaves the leading Esc out of the failure message.
    EXPECT_TRUE(in.keys.empty()) << c.reply + 1;
    if (c.style < 0) {
      EXPECT_TRUE(in.replies.empty()) << c.reply + 1;
      continue;
    }
    ASSERT_EQ(in.replies.size(), 1u) << c.reply + 1;
    EXPECT_EQ(in.replies[0].kind, InputEvent::Kind::CURSOR_STYLE) << c.reply + 1;
    EXPECT_EQ(in.replies[0].value, c.style) << c.reply + 1;
  }
}

// The version reply is known by its form whenever it comes: after the start-up's wait for the
// answers is over, in pieces, or with the pieces further apart than the Esc delay.
TEST(TerminalInputReplies, VersionReplyIsNeverTyped) {
  // The inputs in this test never call expectStringReplies. Telling the reply from Alt-P rests on
  // the ">|" behind it: a ">" alone is not enough, and Alt-P and ">" are then typed as two keys.
  const Key x = legacy(0x78, 0x2D);
  expectCases({
      {"late version reply", "\x1bP>|tmux 3.3\x1b\\x", {x}},
      {"late reply among the others", "\x1b[?0u\x1bP>|foot(1.16)\x1b\\\x1b[?62c" "x", {x}},
      {"Alt-P is still Alt-P", "\x1bP", {legacy(0x00, 0x19, ALT | LEFT_SHIFT)}},
      {"Alt-P and >", "\x1bP>", {legacy(0x00, 0x19, ALT | LEFT_SHIFT), legacy(0x3E, 0x34, LEFT_SHIFT)}},
      {"Alt-P and text", "\x1bPx", {legacy(0x00, 0x19, ALT | LEFT_SHIFT), x}},
  });

  // The second piece arrives 10 ms after Esc P, inside the Esc delay, and from then on the text is
  // known to be a version reply, so the expire at 200 must not release it.
  TerminalInput in({});
  in.feed("\x1bP", 0);
  in.feed(">|tm", 10);
  in.expire(200);  // well past the Esc delay
  // The read ends between the two bytes of the terminator. The Esc then waits 100 ms, four times
  // the Esc delay, and still must not become an Esc key; the backslash at 500 completes the reply
  // and the x behind it is typed.
  in.feed("ux 3.3\x1b", 300);
  in.expire(400);
  in.feed("\\x", 500);
  EXPECT_EQ(show(take(in)), show({x}));
  ASSERT_EQ(in.replies.size(), 1u);
  EXPECT_EQ(in.replies[0].kind, InputEvent::Kind::VERSION);
  EXPECT_EQ(in.replies[0].text, "tmux 3.3");

  // A reply that never ends holds what follows it only so long, and is dropped, not typed.
  TerminalInput broken({});
  // The wait counts from the start of the reply at 0. The bytes that arrive at 100 don't extend
  // it, so a stream of further input can't keep the keyboard blocked.
  broken.feed("\x1bP>|xterm", 0);
  broken.feed("ab", 100);
  EXPECT_EQ(broken.deadline(), std::optional<uint64_t>(Decoder::STRING_WAIT_MS));
  broken.expire(Decoder::STRING_WAIT_MS);
  broken.feed("x", Decoder::STRING_WAIT_MS + 10);
  EXPECT_EQ(show(take(broken)), show({x}));
}

// A sequence longer than any terminal sends is dropped up to its end, the same whatever the
// reads; what follows it is typed. The decoder never holds more than a sequence's worth.
TEST(TerminalInputLegacy, OverlongSequencesDecodeTheSameHoweverSplit) {
  // The tails show where dropping stops. A control byte ends the bad sequence and is still typed,
  // here as Ctrl-A. A digit after the intermediate $ can't belong to the sequence, so the digit
  // and the x are both typed. Esc q inside a string doesn't end it; that takes Esc backslash or,
  // in the awaited string, BEL.
  const Key x = legacy(0x78, 0x2D), a = legacy(0x61, 0x1E);
  const std::string params(700, '1'), text(700, 'q');
  const std::vector<Case> cases = {
      {"CSI with long parameters", "\x1b[" + params + "Ax", {x}},
      {"CSI with long parameters and an intermediate", "\x1b[" + params + " qx", {x}},
      {"CSI cut by a byte that ends no sequence", "\x1b[" + params + "\x01x", {legacy(0x01, 0x1E, CTRL), x}},
      {"CSI whose intermediates are followed by a parameter", "\x1b[" + params + "$1x", {legacy(0x31, 0x02), x}},
      {"long version reply", "\x1bP>|" + text + "\x1b\\x", {x}},
      {"long awaited string ended by BEL", "\x1b]" + text + "\ax", {x}},
      {"Esc inside a long string", "\x1bP>|" + text + "\x1bq\x1b\\x", {x}},
  };
  for (const Case& c : cases) {
    // Just the Esc ] case has to await strings. The Esc P cases run without it, so that an
    // overlong version reply is also recognised by its form alone.
    const bool strings = c.bytes[1] == ']';
    Decoder::Options options;
    // Decodes one way of splitting the bytes on a fresh input. The time stays at 0 during the
    // feeds, so no timeout can explain a difference between two splits.
    auto decodeIn = [&](const std::vector<std::string>& chunks) {
      TerminalInput in(options);
      in.expectStringReplies(strings);
      size_t held = 0;
      for (const std::string& chunk : chunks) {
        in.feed(chunk, 0);
        // Measured after each read, not just at the end, because the buffer may be empty again by
        // then.
        held = std::max(held, in.heldBytes());
      }
      EXPECT_LE(held, Decoder::MAX_HELD_BYTES) << c.what;
      in.expire(Decoder::STRING_WAIT_MS);
      return show(take(in));
    };
    EXPECT_EQ(decodeIn({c.bytes}), show(c.keys)) << c.what;
    // The first cut, at 1, parts the Esc from the rest of its sequence; the step of 37 then
    // samples the long middle without trying each position.
    for (size_t cut = 1; cut < c.bytes.size(); cut += 37) {
      EXPECT_EQ(decodeIn({c.bytes.substr(0, cut), c.bytes.substr(cut)}), show(c.keys)) << c.what << " cut at " << cut;
    }
    std::vector<std::string> single;
    for (char b : c.bytes) single.emplace_back(1, b);
    EXPECT_EQ(decodeIn(single), show(c.keys)) << c.what << " byte by byte";
  }
  // A dropped string that never ends lets keys through again after the wait.
  TerminalInput in({});
  // The three letters at 100 still belong to the string and vanish with it. The single a in the
  // result is the one fed after the wait.
  in.feed("\x1bP>|" + text, 0);
  in.feed("aaa", 100);
  in.expire(Decoder::STRING_WAIT_MS);
  in.feed("a", Decoder::STRING_WAIT_MS + 1);
  EXPECT_EQ(show(take(in)), show({a}));
}

// Pasted characters get scan 0, which sets them apart from typed keys: the b inside the paste has
// scan 0, while the y behind the end mark has its own scan 15. A line end of any kind becomes
// Alt-S and then Enter. Since the cases also run byte by byte, CR and LF in separate reads must
// still make one line end.
TEST(TerminalInputPaste, TextIsTypedAndLinesAreSplit) {
  const Key altS = legacy(0x00, 0x1F, ALT), enter = legacy(0x0D, 0x1C);
  expectCases({
      {"characters with scan 0, CR LF one line end, TAB typed",
       "\x1b[200~a\\ \r\nе\tb\x1b[201~",
       {legacy('a', 0), legacy('\\', 0), legacy(' ', 0), altS, enter, legacy(0xA5, 0), legacy(0x09, 0),
        legacy('b', 0)}},
      {"bare LF and bare CR", "\x1b[200~1\n2\r3\x1b[201~",
       {legacy('1', 0), altS, enter, legacy('2', 0), altS, enter, legacy('3', 0)}},
      {"Esc bytes and other controls inside are not typed", "\x1b[200~x\x1b\x07y\x1b[201~", {legacy('x', 0), legacy('y', 0)}},
      {"keys after the paste are keys again", "\x1b[200~x\x1b[201~y", {legacy('x', 0), legacy('y', 0x15)}},
  });
}

// The keys of one paste carry its number (the undo history takes a paste back as one step);
// typed keys carry none, and a paste after a typed key is another one.
TEST(TerminalInputPaste, EachPasteNumbersItsKeys) {
  // The line end counts as two keys, Alt-S and Enter, so the first paste yields four keys numbered
  // 1. The typed x has 0 and the second paste has 2.
  TerminalInput in({});
  in.feed("\x1b[200~a\nb\x1b[201~x\x1b[200~c\x1b[201~", 0);
  std::vector<uint16_t> numbers;
  for (const pc::kbd::Key& k : in.keys) numbers.push_back(k.paste);
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 1, 1, 1, 0, 2}));

  // Back to back, in one read or in several, each paste is one of its own; a character 866 lacks
  // that becomes its stand-in is a key of its paste like any other, also as its first or only one.
  pc::kbd::setForeignStandIn([](char32_t ch) { return ch == U'\u2014' ? int{'-'} : -1; });
  // The dash as UTF-8. The function set above maps it to a hyphen and gives -1 for other
  // characters, which refuses them.
  const std::string dash = "\xE2\x80\x94";
  struct Case {
    std::vector<std::string> chunks;
    std::vector<uint16_t> numbers;
  } cases[] = {
      {{"\x1b[200~ab\x1b[201~\x1b[200~cd\x1b[201~"}, {1, 1, 2, 2}},
      {{"\x1b[200~ab\x1b[201~", "\x1b[200~cd\x1b[201~"}, {1, 1, 2, 2}},
      {{"\x1b[200~ab\x1b[2", "01~\x1b[200~c", "d\x1b[201~"}, {1, 1, 2, 2}},
      {{"\x1b[200~a" + dash + "b\x1b[201~"}, {1, 1, 1}},
      {{"\x1b[200~" + dash + "a\x1b[201~\x1b[200~" + dash + "\x1b[201~"}, {1, 1, 2}},
      {{"\x1b[200~" + dash + "\x1b[201~", "\x1b[200~" + dash + "\x1b[201~"}, {1, 2}},
      {{"\x1b[200~a\x1b[201~" + dash}, {1, 0}},
  };
  for (const Case& c : cases) {
    // The numbering belongs to the input object, so a fresh one starts again at 1 and the cases
    // don't depend on their order. The third case cuts through an end mark and through the second
    // paste, and neither cut may start a new number.
    TerminalInput pastes({});
    for (const std::string& chunk : c.chunks) pastes.feed(chunk, 0);
    pastes.expire(1000);
    std::vector<uint16_t> got;
    for (const pc::kbd::Key& k : pastes.keys) got.push_back(k.paste);
    EXPECT_EQ(got, c.numbers) << testing::PrintToString(c.chunks);
  }
  pc::kbd::setForeignStandIn(nullptr);
}

// Inside a paste an Esc can't be a key press, so the broken-off end mark sets no deadline and
// stays held even through the expire at 5000. The text before it is available at once. When "1~"
// completes the mark, the c behind it is a typed key again, with scan 2E.
TEST(TerminalInputPaste, WaitsForItsEndMarkWithoutTimeout) {
  TerminalInput in({});
  in.feed("\x1b[200~ab\x1b[20", 0);
  EXPECT_EQ(in.deadline(), std::nullopt);
  in.expire(5000);
  EXPECT_EQ(show(take(in)), show({legacy('a', 0), legacy('b', 0)}));
  in.feed("1~c", 6000);
  EXPECT_EQ(show(take(in)), show({legacy('c', 0x2E)}));
}

// A paste the editor refuses: its queued keys go, and so does the rest of its text as it comes, up
// to its end mark; the lines it held are counted; keys after the paste are keys again.
TEST(TerminalInputPaste, ARefusedPasteIsDroppedToItsEndAndItsLinesCounted) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;  // the first is fed before the refusal, the rest after
    int lines;
    std::vector<Key> keysAfter;
  } cases[] = {
      {"all of it queued", {"\x1b[200~\r1\r2\r3\x1b[201~"}, 3, {}},
      {"the line end's Enter first", {"\x1b[200~\r\r\x1b[201~"}, 1, {}},
      {"the rest still coming", {"\x1b[200~\rab\r", "cd\re", "f\x1b[20", "1~x"}, 3, {legacy('x', 0x2D)}},
      {"a line end in the second part", {"\x1b[200~\r", "\r\r\x1b[201~"}, 2, {}},
  };
  for (const Case& c : cases) {
    TerminalInput in({});
    in.feed(c.chunks[0], 0);
    // True even where the end mark has already been read: the question is about the queued keys,
    // not about whether more text is to come.
    ASSERT_TRUE(in.pasting()) << c.what;
    // This has to happen before dropPaste: the editor has already taken this key, and the count
    // depends on what is still queued behind it.
    in.keys.pop_front();  // the Alt-S the editor refused
    in.dropPaste();
    for (size_t i = 1; i < c.chunks.size(); i++) in.feed(c.chunks[i], 0);
    // The state must end with the end mark, even one split between two reads, or the keys typed
    // afterwards would be swallowed as well.
    EXPECT_FALSE(in.droppingPaste()) << c.what;
    EXPECT_EQ(in.droppedPasteLines(), c.lines) << c.what;
    EXPECT_EQ(show(take(in)), show(c.keysAfter)) << c.what;
    EXPECT_FALSE(in.pasting()) << c.what;
  }
  TerminalInput typed({});
  typed.feed("ab", 0);
  EXPECT_FALSE(typed.pasting()) << "typed keys are no paste";
}

// Reports count columns and rows from 1, the states from 0. A final M is a press and m a release,
// 32 added to the button means motion, and 64 and 65 are the wheel. The report's buttons 0, 1 and
// 2 become the bits 1, 4 and 2, so the middle button, 1, shows as 4.
TEST(TerminalInputMouse, SgrReportsBecomeDriverStates) {
  TerminalInput in({});
  in.feed("\x1b[<0;5;3M\x1b[<32;6;3M\x1b[<32;7;4M\x1b[<0;7;4m\x1b[<2;1;1M\x1b[<64;1;1M\x1b[<2;1;1m\x1b[<1;2;2M"
          "\x1b[<65;9;9M\x1b[<66;9;9M\x1b[<67;9;9M",
          0);
  // Each state is written as "column,row:buttons", followed by the wheel step when it isn't 0.
  std::vector<std::string> got;
  for (const MouseReport& r : in.mouse)
    got.push_back(std::to_string(r.col0) + "," + std::to_string(r.row0) + ":" + std::to_string(r.buttons) +
                  (r.wheel ? " wheel " + std::to_string(r.wheel) : ""));
  // The two moves while the left button is held are one; the wheel is no button: a notch up or
  // down keeps the buttons held, and tilting it sideways is nothing.
  std::vector<std::string> want = {"4,2:1", "6,3:1", "6,3:0", "0,0:2", "0,0:2 wheel -1", "0,0:0", "1,1:4", "8,8:4 wheel 1"};
  EXPECT_EQ(got, want);
}

// A release that happens while another window has the focus may never be reported, and the button
// would seem stuck. The focus report therefore adds a second state with no buttons, at the last
// known place.
TEST(TerminalInputMouse, FocusLossReleasesButtons) {
  TerminalInput in({});
  in.feed("\x1b[<0;5;3M\x1b[O", 0);
  ASSERT_EQ(in.mouse.size(), 2u);
  EXPECT_EQ(in.mouse[1].buttons, 0);
  EXPECT_EQ(in.mouse[1].col0, 4);
}

// Characters code page 866 lacks, in every form a terminal sends them, are counted for the
// refusal tone and never become keys while the editor takes none; a paste leaves them out and
// says at its end how many.
TEST(TerminalInputForeign, CharactersCodePage866LacksAreCounted) {
  // Two counters are kept apart: foreign goes up for typed characters on the input object, leftOut
  // for pasted ones in the keyboard module. A character with Ctrl counts in neither.
  struct Case {
    const char* what;
    std::string bytes;
    int foreign, leftOut;
  } cases[] = {
      {"typed as UTF-8", "a\xC3\xBC\xE2\x82\xAC\xE2\x80\x94", 3, 0},
      {"pasted", "\x1b[200~\xC3\xBC\xE2\x82\xAC\x1b[201~", 0, 2},
      {"modifyOtherKeys with Shift", "\x1b[27;2;220~", 1, 0},
      {"kitty", "\x1b[252u", 1, 0},
      {"Ctrl with it is no character", "\x1b[27;5;252~", 0, 0},
      {"characters of code page 866 are keys", "\xD0\x96\xE2\x94\x80", 0, 0},
  };
  // Taking the count also resets it. It outlives a single input, so whatever earlier pastes left
  // there is cleared before the first case.
  pc::kbd::takeLeftOut();
  for (const auto& c : cases) {
    TerminalInput in({});
    in.feed(c.bytes, 0);
    in.expire(1000);
    EXPECT_EQ(in.foreignChars, c.foreign) << c.what;
    EXPECT_EQ(pc::kbd::takeLeftOut(), c.leftOut) << c.what;
  }
  // The keys on both sides of a refused character keep their order and scan codes. The literal is
  // split because b is a hex digit and would be read as part of the escape.
  TerminalInput in({});
  in.feed("a\xC3\xBC" "b", 0);
  EXPECT_EQ(show(take(in)), show({legacy('a', 0x1E), legacy('b', 0x30)}));
}

// The steps share one input, so each starts with the prefixes the step before left pending. The
// mark lists the prefixes in the order they were pressed, and F11 pressed twice stays shown until
// a third F11.
TEST(TerminalInputSubstitutes, PendingPrefixesHaveAMark) {
  const std::string F11 = "\x1b[23~", F12 = "\x1b[24~", CTRL_F11 = "\x1b[23;5~";
  struct Step {
    std::string bytes;
    std::string mark;
  } steps[] = {
      {"", ""},
      {F12, " F12 "},
      {F11, " F12 F11 "},
      {"\x1b[A", ""},  // the key they change ends both
      {F11 + F11, " F11 F11 "},
      {"1", " F11 F11 "},  // the keypad stays on
      {F11, ""},
      {CTRL_F11, " C-F11 "},
      {"\x1b", ""},  // Esc cancels
  };
  TerminalInput in({});
  uint64_t now = 0;
  for (const Step& st : steps) {
    in.feed(st.bytes, now);
    // The 100 ms between steps exceed the Esc delay, so the lone Esc of the last step has become a
    // key, and has cancelled the prefix, before the mark is read.
    now += 100;
    in.expire(now);
    EXPECT_EQ(in.pendingPrefixMark(), st.mark) << "after " << st.bytes.size() << " bytes";
  }
}

// The Esc is used up by the cancelling and stores no key, and the Tab comes without the Scroll
// Lock flag F12 would have given it. The expire is needed first: a Tab right behind the Esc would
// make Alt-Tab.
TEST(TerminalInputSubstitutes, EscCancelsAPrefix) {
  TerminalInput in({});
  in.feed("\x1b[24~\x1b", 0);
  in.expire(100);
  in.feed("\t", 200);
  EXPECT_EQ(show(take(in)), show({legacy(0x09, 0x0F)}));
}

// kitty reports the keyboard's Num Lock with every key (here off, as the field left out says):
// the F11 prefix gives the keypad's digits and point all the same, as in xterm.
TEST(TerminalInputSubstitutes, TheKeypadPrefixGivesTheKeypadKeyWhateverKittyReports) {
  // In "49;;49u" the empty middle field means no modifiers and no locks. The prefix still gives
  // the digit 31 with scan 4F, and after the closing F11 the same bytes are the main row's 1 with
  // scan 02. End behind F11 loses its E0 and becomes 00 4F, the keypad's End, even with the Num
  // Lock bit set.
  const std::string F11 = "\x1b[23~";
  const Key kp1{0x31, 0x4F, 0, 0}, kp2{0x32, 0x50, 0, 0}, kp3{0x33, 0x51, 0, 0}, one{0x31, 0x02, 0, 0};
  expectCases({
      {"F11 1", F11 + "\x1b[49;;49u", {kp1}},
      {"F11 .", F11 + "\x1b[46;;46u", {{0x2E, 0x53, 0, 0}}},
      {"F11 F11 1 2 3, F11 1", F11 + F11 + "\x1b[49;;49u\x1b[50;;50u\x1b[51;;51u" + F11 + "\x1b[49;;49u",
       {kp1, kp2, kp3, one}},
      {"with Num Lock on", F11 + "\x1b[49;129;49u", {{0x31, 0x4F, NUM_ON, 0}}},
      {"the grey cursor keys stay the keypad's with Num Lock off", F11 + "\x1b[1;129F", {{0x00, 0x4F, NUM_ON, 0}}},
  }, {}, 31);
}

TEST(TerminalInputSubstitutes, PrefixKeysStandForWhatTerminalsCannotSend) {
  // A prefix adds its modifiers to the next key, but the ones used to press the prefix aren't
  // stored with it: Shift-F11 and + give Ctrl without Shift. Plain F12 holds Scroll Lock for one
  // key, so the second Tab has no flag.
  const std::string F11 = "\x1b[23~", F12 = "\x1b[24~", SHIFT_F11 = "\x1b[23;2~", CTRL_F11 = "\x1b[23;5~",
                    CTRL_F12 = "\x1b[24;5~", SHIFT_F12 = "\x1b[24;2~", ALT_F12 = "\x1b[24;3~";
  // In the Alt-digit entry 6 and 5 make 65, stored as 41 with scan 0 before the x that ends it. A
  // third digit ends the entry by itself: 0, 6, 5 store 41, and the 1 after them is an ordinary
  // Alt-1 with scan 78.
  expectCases({
      {"F12: Scroll Lock held for one key", F12 + "\t\t", {legacy(0x09, 0x0F, 0, SCROLL_HELD), legacy(0x09, 0x0F)}},
      {"F12: ScrollLock-Shift-F1", F12 + "\x1b[1;2P", {legacy(0x00, 0x54, LEFT_SHIFT, SCROLL_HELD)}},
      {"F11: one keypad key", F11 + "77", {legacy(0x37, 0x47), legacy(0x37, 0x08)}},
      {"F11: keypad Enter", F11 + "\r", {legacy(0x0D, 0xE0)}},
      {"F11: keypad dot", F11 + ".", {legacy(0x2E, 0x53)}},
      {"F11: a key the keypad lacks passes", F11 + "a", {legacy(0x61, 0x1E)}},
      {"F11 twice: keypad stays on until F11", F11 + F11 + "12" + F11 + "1",
       {legacy(0x31, 0x4F), legacy(0x32, 0x50), legacy(0x31, 0x02)}},
      {"Shift-F11: Ctrl-keypad-plus without the Shift of +", SHIFT_F11 + "+", {legacy(0x00, 0x90, CTRL)}},
      {"Shift-F11: Ctrl-keypad-slash", SHIFT_F11 + "/", {legacy(0x00, 0x95, CTRL)}},
      {"F11 and a Ctrl key the terminal sends: Ctrl-keypad-minus", F11 + "\x1f", {legacy(0x00, 0x8E, CTRL)}},
      {"Ctrl-F12: Ctrl + right Shift", CTRL_F12 + "a", {legacy(0x01, 0x1E, CTRL | RIGHT_SHIFT)}},
      {"Ctrl-F12 with a function key", CTRL_F12 + "\x1b[15~", {legacy(0x00, 0x62, CTRL | RIGHT_SHIFT)}},
      {"Ctrl-F11: Ctrl + left Shift", CTRL_F11 + "a", {legacy(0x01, 0x1E, CTRL | LEFT_SHIFT)}},
      {"F11, Alt-digits: Alt-keypad entry ended by another key", F11 + "\x1b" "6\x1b" "5x",
       {legacy(0x41, 0x00), legacy(0x78, 0x2D)}},
      {"F11, three Alt-digits end the entry", F11 + "\x1b" "0\x1b" "6\x1b" "5\x1b" "1",
       {legacy(0x41, 0x00), legacy(0x00, 0x78, ALT)}},
      {"Alt-digit without F11 is Alt-digit", "\x1b" "6", {legacy(0x00, 0x7D, ALT)}},
      {"F12 F11 Ins: Scroll Lock with the keypad's Ins", F12 + F11 + "\x1b[2~",
       {legacy(0x00, 0x52, pc::kbd::INSERT_ON, SCROLL_HELD)}},
      {"Ctrl-F11 with an Alt key: Ctrl-Alt-4", CTRL_F11 + "\x1b" "4", {legacy(0x00, 0x7B, CTRL | ALT | LEFT_SHIFT)}},
      {"Ctrl-F12 with Alt-backslash: Ctrl-Alt-Shift-backslash", CTRL_F12 + "\x1b\\",
       {legacy(0xF0, 0x2B, CTRL | ALT | RIGHT_SHIFT)}},
      {"Shift-F12: Ctrl-Tab", SHIFT_F12 + "\t", {legacy(0x00, 0x94, CTRL)}},
      {"Shift-F12: Ctrl-I", SHIFT_F12 + "i", {legacy(0x09, 0x17, CTRL)}},
      {"Alt-F12: Shift-Enter", ALT_F12 + "\r", {legacy(0x0D, 0x1C, LEFT_SHIFT)}},
      {"Alt-F11 is no prefix", "\x1b[23;3~", {legacy(0x00, 0x8B, ALT)}},
  });
}

}  // namespace

// Where the editor takes a character 866 lacks, it becomes a key: its stand-in with scan code 0,
// the character beside it, typed or pasted alike; the others are refused as before.
TEST(TerminalInputForeign, CharactersTheEditorTakesBecomeTheirStandIns) {
  // Returning -1 means that the editor takes no such character. The setting is global, so it is
  // taken back at the end of the test.
  pc::kbd::setForeignStandIn([](char32_t ch) { return ch == U'\u2014' ? int{'-'} : -1; });
  for (const std::string& bytes : {std::string("\xE2\x80\x94\xC3\xBC"), std::string("\x1b[200~\xE2\x80\x94\xC3\xBC\x1b[201~")}) {
    TerminalInput in({});
    in.feed(bytes, 0);
    in.expire(1000);
    // The bytes hold two characters and one key comes out: the dash as a hyphen, while ü is
    // refused.
    ASSERT_EQ(in.keys.size(), 1u) << bytes;
    EXPECT_EQ(in.keys[0].ch, '-');
    EXPECT_EQ(in.keys[0].scan, 0);
    EXPECT_EQ(in.keys[0].foreign, U'\u2014');
    // A refused character is counted in foreignChars when typed and in the left-out count when
    // pasted. The sum is 1 either way, which lets one check serve both inputs, and it resets the
    // shared count.
    EXPECT_EQ(in.foreignChars + pc::kbd::takeLeftOut(), 1) << "ü is still refused";
  }
  pc::kbd::setForeignStandIn(nullptr);
}
