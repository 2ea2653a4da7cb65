// The keyboard's table, checked against the rules of the enhanced keyboard's BIOS, and the two
// front-ends checked against each other: a key gives the same word from a script and from a terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/headless/keyscript.h"
#include "platform/keyboard.h"
#include "platform/pckeys.h"
#include "platform/terminal/term_keys.h"

namespace {

using pc::keys::Kind;
using pc::keys::NONE;
using pc::keys::PhysicalKey;
using pc::keys::word;

std::string shownWord(int w) {
  if (w == NONE) return "none";
  char text[8];
  std::snprintf(text, sizeof text, "%02X %02X", pc::keys::charOf(w), pc::keys::scanOf(w));
  return text;
}

std::string keyName(const PhysicalKey& k) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%02X", k.grey ? "E0 " : "", k.make);
  return text;
}

const PhysicalKey& keyAt(uint8_t make, bool grey) {
  const PhysicalKey* k = pc::keys::findKey(make, grey);
  if (!k) throw std::runtime_error("no key " + std::to_string(make));
  return *k;
}

TEST(PlatformPcKeys, EachKeyIsFoundByItsMakeCode) {
  int found = 0;
  for (int grey = 0; grey < 2; grey++)
    for (int make = 0; make < 256; make++)
      if (const PhysicalKey* k = pc::keys::findKey(uint8_t(make), grey)) {
        EXPECT_EQ(k->make, make);
        EXPECT_EQ(k->grey, grey == 1);
        found++;
      }
  EXPECT_EQ(found, int(pc::keys::allKeys().size()));  // no key hides another
  // The modifier and lock keys store no words.
  for (uint8_t make : {0x1D, 0x2A, 0x36, 0x38, 0x3A, 0x45, 0x46}) EXPECT_EQ(pc::keys::findKey(make, false), nullptr);
}

TEST(PlatformPcKeys, WordsFollowTheBiosRules) {
  int letters = 0;
  for (const PhysicalKey& k : pc::keys::allKeys()) {
    SCOPED_TRACE(keyName(k));
    const pc::keys::Words& w = k.words;
    for (int each : {w.normal, w.shift, w.ctrl, w.alt}) {
      if (each == NONE) continue;
      // The fill-in F0 and the grey marker E0 keep the key's make code beside them.
      if (pc::keys::charOf(each) == 0xF0) {
        EXPECT_EQ(pc::keys::scanOf(each), k.make);
      }
      if (pc::keys::charOf(each) == 0xE0 || pc::keys::scanOf(each) == 0xE0) {
        EXPECT_TRUE(k.grey);
      }
    }
    if (k.kind == Kind::Letter) {
      letters++;
      uint8_t lower = pc::keys::charOf(w.normal);
      ASSERT_TRUE(lower >= 'a' && lower <= 'z');
      EXPECT_EQ(shownWord(w.normal), shownWord(word(k.make, lower)));
      EXPECT_EQ(shownWord(w.shift), shownWord(word(k.make, lower - 0x20)));
      EXPECT_EQ(shownWord(w.ctrl), shownWord(word(k.make, lower - 0x60)));
      EXPECT_EQ(shownWord(w.alt), shownWord(word(k.make, 0)));
    }
    if (k.kind == Kind::Symbol) {
      EXPECT_EQ(pc::keys::scanOf(w.normal), k.make);
      EXPECT_EQ(pc::keys::scanOf(w.shift), k.make);
    }
    if (k.grey && k.kind == Kind::Fixed && pc::keys::charOf(w.normal) == 0xE0) {
      // The cursor block: Shift changes nothing, Ctrl gives its keypad twin's code, Alt its scan + 50h.
      EXPECT_EQ(w.shift, w.normal);
      EXPECT_EQ(shownWord(w.normal), shownWord(word(k.make, 0xE0)));
      EXPECT_EQ(shownWord(w.ctrl), shownWord(word(pc::keys::scanOf(keyAt(k.make, false).words.ctrl), 0xE0)));
      EXPECT_EQ(shownWord(w.alt), shownWord(word(k.make + 0x50, 0)));
    }
    if (k.kind == Kind::Keypad) {
      // Alt with a keypad key is a digit of the Alt-keypad entry.
      EXPECT_EQ(w.alt, NONE);
      uint8_t digit = pc::keys::charOf(w.shift);
      EXPECT_TRUE((digit >= '0' && digit <= '9') || digit == '.');
      EXPECT_EQ(pc::keys::charOf(w.ctrl), 0);
    }
    if (k.make >= 0x3B && k.make <= 0x44) {
      EXPECT_EQ(shownWord(w.normal), shownWord(word(k.make, 0)));
      EXPECT_EQ(shownWord(w.shift), shownWord(word(k.make + 0x19, 0)));
      EXPECT_EQ(shownWord(w.ctrl), shownWord(word(k.make + 0x23, 0)));
      EXPECT_EQ(shownWord(w.alt), shownWord(word(k.make + 0x2D, 0)));
    }
  }
  EXPECT_EQ(letters, 26);
}

TEST(PlatformPcKeys, EachCharacterOfALayoutHasOneKey) {
  for (int code = 0x20; code < 0x100; code++) {
    std::optional<pc::keys::TypingKey> typing = pc::keys::keyTyping(uint8_t(code));
    if (!typing) continue;
    SCOPED_TRACE(code);
    const uint8_t ch = uint8_t(code);
    EXPECT_EQ(typing->needsShift ? typing->shifted : typing->normal, ch);
    // The key's word for the character carries its make code, but for р and Ё.
    pc::keys::Words w = pc::keys::layoutWords(*typing);
    int typed = typing->needsShift ? w.shift : w.normal;
    EXPECT_EQ(shownWord(typed), shownWord(word(ch == 0xE0 || ch == 0xF0 ? 0 : typing->key->make, ch)));
  }
  EXPECT_EQ(pc::keys::keyTyping('\\')->key->make, 0x2B);  // not the 102nd key
  EXPECT_EQ(pc::keys::keyTyping(0xFC)->key->make, 0x04);  // "№" is Shift-3
  EXPECT_FALSE(pc::keys::keyTyping(0xB0));                // box drawing: no key
}

// The keys a script names, with their place on the keyboard (a terminal reports that place).
const struct {
  const char* name;
  uint8_t make;
  bool grey;
} SCRIPT_NAMES[] = {
    {"Esc", 0x01, false},  {"BS", 0x0E, false},     {"Tab", 0x0F, false},  {"Enter", 0x1C, false},
    {"KPEnter", 0x1C, true}, {"KP/", 0x35, true},   {"KP*", 0x37, false},  {"Space", 0x39, false},
    {"F1", 0x3B, false},   {"F5", 0x3F, false},     {"F10", 0x44, false},  {"F11", 0x57, false},
    {"F12", 0x58, false},  {"KP7", 0x47, false},    {"Home", 0x47, true},  {"KP8", 0x48, false},
    {"Up", 0x48, true},    {"KP9", 0x49, false},    {"PgUp", 0x49, true},  {"KP-", 0x4A, false},
    {"KP4", 0x4B, false},  {"Left", 0x4B, true},    {"KP5", 0x4C, false},  {"KP6", 0x4D, false},
    {"Right", 0x4D, true}, {"KP+", 0x4E, false},    {"KP1", 0x4F, false},  {"End", 0x4F, true},
    {"KP2", 0x50, false},  {"Down", 0x50, true},    {"KP3", 0x51, false},  {"PgDn", 0x51, true},
    {"KP0", 0x52, false},  {"Ins", 0x52, true},     {"KP.", 0x53, false},  {"Del", 0x53, true},
};

// What a script stores for a key, as "CC SS".
std::string fromScript(const std::string& script) {
  headless::ScriptResult r = headless::parseKeyScript(script);
  if (!r.error.empty()) return "none";
  return shownWord(word(r.items.back().key.scan, r.items.back().key.ch));
}

std::string fromTerminal(const terminal::KeyStroke& k) {
  std::optional<terminal::Pair> pair = terminal::biosPair(k);
  return pair ? shownWord(word(pair->scan, pair->ch)) : "none";
}

struct Modifiers {
  const char* prefixes;
  uint8_t mods;
};
constexpr Modifiers COMBINATIONS[] = {
    {"", 0},
    {"S-", terminal::SHIFT_L},
    {"C-", terminal::CTRL_L},
    {"A-", terminal::ALT_L},
    {"C-S-", terminal::CTRL_L | terminal::SHIFT_L},
    {"C-A-", terminal::CTRL_L | terminal::ALT_L},
    {"A-S-", terminal::ALT_L | terminal::SHIFT_L},
};

TEST(PlatformPcKeys, ScriptAndTerminalGiveTheSameWordForEachKey) {
  for (const Modifiers& m : COMBINATIONS) {
    for (const auto& named : SCRIPT_NAMES) {
      terminal::KeyStroke k;
      k.make = named.make;
      k.grey = named.grey;
      k.mods = m.mods;
      // Scripts run with Num Lock on; the terminal's caller says what a keypad key gives.
      if (!named.grey && terminal::keypadDigit(named.make) >= 0) k.numeric = (m.mods & terminal::SHIFT_L) ? 0 : 1;
      if (!named.grey && named.make == 0x53) k.numeric = (m.mods & terminal::SHIFT_L) ? 0 : 1;
      EXPECT_EQ(fromTerminal(k), fromScript(std::string("<") + m.prefixes + named.name + ">"))
          << m.prefixes << named.name;
    }
    // The typing keys, named by their character on the US layout.
    for (const PhysicalKey& key : pc::keys::allKeys()) {
      if (key.kind != Kind::Letter && key.kind != Kind::Symbol) continue;
      uint8_t ch = pc::keys::charOf(key.words.normal);
      if (pc::keys::keyTyping(ch)->key != &key) continue;  // the 102nd key: no script types it
      terminal::KeyStroke k;
      k.make = key.make;
      k.mods = m.mods;
      EXPECT_EQ(fromTerminal(k), fromScript(std::string("<") + m.prefixes + char(ch) + ">")) << m.prefixes << ch;
    }
  }
}

TEST(PlatformPcKeys, ScriptAndTerminalGiveTheSameWordForEachCyrillicCharacter) {
  for (const Modifiers& m : COMBINATIONS) {
    if (m.mods & terminal::SHIFT_L) continue;  // a terminal reports the shifted character itself
    for (int code = 0x80; code < 0x100; code++) {
      if (!pc::keys::keyTyping(uint8_t(code))) continue;
      std::string ch;
      pc::cp866::appendUtf8(ch, pc::cp866::toUnicode(uint8_t(code)));
      EXPECT_EQ(fromTerminal(terminal::strokeForChar(uint8_t(code), m.mods)), fromScript("<" + (m.prefixes + ch) + ">"))
          << m.prefixes << ch;
    }
  }
}

}  // namespace
