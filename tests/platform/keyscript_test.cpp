/*
 * Checks the key script language both ways: parseKeyScript turns text into items such as keys,
 * bursts, waits and mouse actions, and keyNotation turns a key back into text. The first tests
 * compare items and error messages with tables. The later ones flatten the items to keys with
 * keysOf, and expectRoundTrip parses, prints and parses again, then compares both keys as the hex
 * text from shown.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/headless/keyscript.h"
#include "platform/keyboard.h"

namespace {

using headless::parseKeyScript;
using headless::ScriptItem;
using Kind = ScriptItem::Kind;
namespace kbd = pc::kbd;

// Bits of a key's shift byte. NUM is in each expected value of the first table because a script's
// keys come with Num Lock on.
constexpr uint8_t NUM = kbd::NUM_ON, LS = kbd::LEFT_SHIFT, RS = kbd::RIGHT_SHIFT, CTRL = kbd::CTRL,
                  ALT = kbd::ALT, CAPS = kbd::CAPS_ON;
// Bits of shift2, the second flag byte. A Ctrl prefix sets CTRL in shift and LCTRL here, while a
// held Scroll Lock shows only here.
constexpr uint8_t LCTRL = kbd::LEFT_CTRL_HELD, LALT = kbd::LEFT_ALT_HELD, SCROLL = kbd::SCROLL_HELD;

struct KeyCase {
  const char* script;
  // The bytes expected of the script's last item, so a row may open with a tag such as <caps:on>
  // that makes an item of its own.
  uint8_t ch, scan, shift, shift2;
};

// The character alone does not tell keys apart: <Enter> and <KPEnter> both give 0D, with scan
// codes 1C and E0. Prefixes add up in the flags: <C-S-F5> sets LS and CTRL in shift, but only Ctrl
// leaves a mark in shift2.
TEST(PlatformKeyScript, EachNotationGivesTheEnhancedKeyboardsPair) {
  const KeyCase cases[] = {
      {"a", 0x61, 0x1E, NUM, 0},
      {"A", 0x41, 0x1E, NUM | LS, 0},
      {"!", 0x21, 0x02, NUM | LS, 0},
      {"/", 0x2F, 0x35, NUM, 0},
      {" ", 0x20, 0x39, NUM, 0},
      {"<<", 0x3C, 0x33, NUM | LS, 0},
      {">", 0x3E, 0x34, NUM | LS, 0},
      {"\t", 0x09, 0x0F, NUM, 0},
      {"й", 0xA9, 0x10, NUM, 0},
      {"Я", 0x9F, 0x2C, NUM | LS, 0},
      {"ж", 0xA6, 0x27, NUM, 0},
      {"р", 0xE0, 0x00, NUM, 0},  // the marker codes come with scan 0
      {"Р", 0x90, 0x23, NUM | LS, 0},
      {"ё", 0xF1, 0x29, NUM, 0},
      {"Ё", 0xF0, 0x00, NUM | LS, 0},
      {"№", 0xFC, 0x04, NUM | LS, 0},
      {"░", 0xB0, 0x00, NUM, 0},  // no key: Alt and the keypad
      {"<Enter>", 0x0D, 0x1C, NUM, 0},
      {"<KPEnter>", 0x0D, 0xE0, NUM, 0},
      {"<C-Enter>", 0x0A, 0x1C, NUM | CTRL, LCTRL},
      {"<Esc>", 0x1B, 0x01, NUM, 0},
      {"<A-Esc>", 0xF0, 0x01, NUM | ALT, LALT},
      {"<S-Tab>", 0x00, 0x0F, NUM | LS, 0},
      {"<C-Tab>", 0x00, 0x94, NUM | CTRL, LCTRL},
      {"<BS>", 0x08, 0x0E, NUM, 0},
      {"<C-BS>", 0x7F, 0x0E, NUM | CTRL, LCTRL},
      {"<A-BS>", 0xF0, 0x0E, NUM | ALT, LALT},
      {"<Up>", 0xE0, 0x48, NUM, 0},
      {"<S-Down>", 0xE0, 0x50, NUM | LS, 0},
      {"<C-Ins>", 0xE0, 0x92, NUM | CTRL, LCTRL},
      {"<A-PgUp>", 0x00, 0x99, NUM | ALT, LALT},
      {"<A-PgDn>", 0x00, 0xA1, NUM | ALT, LALT},
      {"<C-Home>", 0xE0, 0x77, NUM | CTRL, LCTRL},
      {"<F1>", 0x00, 0x3B, NUM, 0},
      {"<S-F2>", 0x00, 0x55, NUM | LS, 0},
      {"<C-F10>", 0x00, 0x67, NUM | CTRL, LCTRL},
      {"<A-F10>", 0x00, 0x71, NUM | ALT, LALT},
      {"<C-S-F5>", 0x00, 0x62, NUM | LS | CTRL, LCTRL},
      {"<F12>", 0x00, 0x86, NUM, 0},
      {"<SL-F1>", 0x00, 0x3B, NUM, SCROLL},
      {"<SL-*>", 0x2A, 0x09, NUM | LS, SCROLL},
      {"<A-x>", 0x00, 0x2D, NUM | ALT, LALT},
      {"<C-a>", 0x01, 0x1E, NUM | CTRL, LCTRL},
      {"<RS-C-a>", 0x01, 0x1E, NUM | RS | CTRL, LCTRL},
      {"<C-A-\\>", 0xF0, 0x2B, NUM | CTRL | ALT, LCTRL | LALT},
      {"<A-[>", 0xF0, 0x1A, NUM | ALT, LALT},
      {"<A-1>", 0x00, 0x78, NUM | ALT, LALT},
      {"<C-A-4>", 0x00, 0x7B, NUM | CTRL | ALT, LCTRL | LALT},
      {"<C-->", 0x1F, 0x0C, NUM | CTRL, LCTRL},
      {"<S-->", 0x5F, 0x0C, NUM | LS, 0},
      {"<>>", 0x3E, 0x34, NUM | LS, 0},
      {"<A-ф>", 0x00, 0x1E, NUM | ALT, LALT},  // by the physical key
      {"<C-х>", 0x1B, 0x1A, NUM | CTRL, LCTRL},
      {"<KP5>", 0x35, 0x4C, NUM, 0},
      {"<KP.>", 0x2E, 0x53, NUM, 0},
      {"<C-KP+>", 0x00, 0x90, NUM | CTRL, LCTRL},
      {"<C-KP/>", 0x00, 0x95, NUM | CTRL, LCTRL},
      {"<KP/>", 0x2F, 0xE0, NUM, 0},
      {"<Space>", 0x20, 0x39, NUM, 0},
      {"<raw:E0:23>", 0xE0, 0x23, NUM, 0},
      {"<A-raw:0:99>", 0x00, 0x99, NUM | ALT, LALT},
      {"<alt:224>", 0xE0, 0x00, NUM, 0},
      {"<caps:on>a", 0x61, 0x1E, NUM | CAPS | LS, 0},  // Caps Lock: a lower-case letter needs Shift
      {"<caps:on>A", 0x41, 0x1E, NUM | CAPS, 0},
      {"<caps:on>1", 0x31, 0x02, NUM | CAPS, 0},
      {"<caps:on><S-b>", 0x62, 0x30, NUM | CAPS | LS, 0},
      {"<caps:on><C-b>", 0x02, 0x30, NUM | CAPS | CTRL, LCTRL},  // Ctrl with a letter names the key: no Shift
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.script);
    headless::ScriptResult r = parseKeyScript(c.script);
    ASSERT_EQ(r.error, "");
    // back() needs at least one item, so a failure here has to end the test.
    ASSERT_FALSE(r.items.empty());
    const ScriptItem& item = r.items.back();
    ASSERT_EQ(item.kind, Kind::Key);
    EXPECT_EQ(item.key.ch, c.ch);
    EXPECT_EQ(item.key.scan, c.scan);
    EXPECT_EQ(item.key.shift, c.shift);
    EXPECT_EQ(item.key.shift2, c.shift2);
  }
}

// The newline after "ab" makes no item, so the wait stands at index 2. A burst is one item however
// many keys it holds, which puts the drag at 7 and the resize at 11.
TEST(PlatformKeyScript, WaitsBurstsCapsAndMouseBecomeItems) {
  headless::ScriptResult r = parseKeyScript(
      "ab\n<wait:2000><burst>xy<Enter></burst><caps:off>"
      "<click:3,4><rclick:1,1><drag:1,5,10,9><rdrag:2,2,3,3><both:7,8><hold:80,1,500><resize:100,37>");
  ASSERT_EQ(r.error, "");
  std::vector<Kind> kinds;
  for (const ScriptItem& i : r.items) kinds.push_back(i.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Key, Kind::Key, Kind::Wait, Kind::Burst, Kind::Caps, Kind::Click,
                                      Kind::RightClick, Kind::Drag, Kind::RightDrag, Kind::Both, Kind::Hold,
                                      Kind::Resize}));
  EXPECT_EQ(r.items[2].ms, 2000u);
  ASSERT_EQ(r.items[3].burst.size(), 3u);
  EXPECT_EQ(r.items[3].burst[2].scan, 0x1C);
  EXPECT_FALSE(r.items[4].capsOn);
  EXPECT_EQ(r.items[5].col, 3);
  EXPECT_EQ(r.items[5].row, 4);
  EXPECT_EQ(r.items[7].col2, 10);
  EXPECT_EQ(r.items[7].row2, 9);
  EXPECT_EQ(r.items[10].col, 80);
  EXPECT_EQ(r.items[10].ms, 500u);
  EXPECT_EQ(r.items[11].col, 100);
  EXPECT_EQ(r.items[11].row, 37);
}

// Pasted text as a terminal's paste gives it: characters with scan code 0, a line end as Alt-S
// and Enter.
TEST(PlatformKeyScript, PastedTextBecomesTheKeysOfAPaste) {
  // C++ reads the two backslashes as one, so five signs are pasted: a, a blank, Enter, a backslash
  // and р. They give six keys, because Enter becomes two.
  headless::ScriptResult r = parseKeyScript("<paste>a <Enter>\\р</paste>");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_TRUE(r.items[0].pasted);
  std::vector<std::pair<int, int>> keys;
  for (const pc::kbd::Key& k : r.items[0].burst) keys.push_back({k.ch, k.scan});
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{'a', 0}, {' ', 0}, {0, 0x1F}, {0x0D, 0x1C}, {'\\', 0}, {0xE0, 0}}));
  EXPECT_TRUE(r.items[0].burst[2].shift & pc::kbd::ALT);
}

// Every key of a paste carries the paste's number (the undo history takes a paste back as one
// step); typed keys carry none.
TEST(PlatformKeyScript, EachPasteNumbersItsKeys) {
  headless::ScriptResult r = parseKeyScript("a<paste>b<Enter>c</paste>d<paste>e</paste>");
  ASSERT_EQ(r.error, "");
  std::vector<uint16_t> numbers;
  for (const ScriptItem& item : r.items) {
    if (item.kind == Kind::Key) numbers.push_back(item.key.paste);
    for (const pc::kbd::Key& k : item.burst) numbers.push_back(k.paste);
  }
  // The typed a and d give 0. The first paste gives 1 four times, for b, the two keys of its line
  // end and c; the second paste gives 2.
  EXPECT_EQ(numbers, (std::vector<uint16_t>{0, 1, 1, 1, 1, 0, 2}));
}

TEST(PlatformKeyScript, SyntaxErrorsNameTheirPlace) {
  struct Case {
    const char* script;
    const char* error;  // its start
  } cases[] = {
      {"ab<Foo>", "line 1, column 3: unknown key \"Foo\""},
      {"ab\n  <wait:x>", "line 2, column 3: <wait:MS>"},
      {"<F2", "line 1, column 1: \"<\" without \">\""},
      {"<C-1>", "line 1, column 1: the keyboard gives no code"},
      {"<A-KP5>", "line 1, column 1: the keyboard gives no code"},
      {"<raw:1G:00>", "line 1, column 1: <raw:CC:SS>"},
      {"<alt:0>", "line 1, column 1: <alt:N>"},
      {"<alt:256>", "line 1, column 1: <alt:N>"},
      {"<caps:maybe>", "line 1, column 1: <caps:on>"},
      {"x<burst>ab", "line 1, column 2: <burst> without </burst>"},
      {"</burst>", "line 1, column 1: </burst> without <burst>"},
      {"<burst><wait:5></burst>", "line 1, column 8: only keys"},
      {"<paste>a<F2></paste>", "line 1, column 9: only text and <Enter> can be pasted"},
      {"<paste>a</burst>", "line 1, column 9: </burst> without <burst>"},
      {"<paste>a", "line 1, column 1: <paste> without </paste>"},
      {"<click:0,5>", "line 1, column 1: bad numbers"},
      {"<drag:1,2,3>", "line 1, column 1: bad numbers"},
      {"<resize:0,25>", "line 1, column 1: <resize:C,R> wants"},
      {"<resize:80>", "line 1, column 1: <resize:C,R> wants"},
      {"<burst><resize:80,25></burst>", "line 1, column 8: only keys"},
      {"<C-wait:5>", "line 1, column 1: prefixes are not allowed"},
      {"€", "line 1, column 1: \"€\" is not in code page 866"},
      {"ok\x01", "line 1, column 3: a control character"},
      {"a\xFF", "line 1, column 2: the script is not valid UTF-8"},
      {"<C-░>", "line 1, column 1: no key gives this character"},
      {"<zap:1>", "line 1, column 1: unknown tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    headless::ScriptResult r = parseKeyScript(c.script);
    // Only the start is compared, so a message may go on with more detail. substr shortens its
    // length to what is there, so a message that is too short fails the comparison and does not
    // throw.
    EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << r.error;
    // An error drops the whole script: the a and b before <Foo> are not returned either.
    EXPECT_TRUE(r.items.empty());
  }
}

// The keys of a script, bursts included.
std::vector<kbd::Key> keysOf(const headless::ScriptResult& r) {
  std::vector<kbd::Key> keys;
  for (const ScriptItem& item : r.items) {
    // An item of another kind has a key field too, but it counts only for Kind::Key. A Caps Lock
    // item therefore adds nothing, and "<caps:on>a" gives one key.
    if (item.kind == Kind::Key) keys.push_back(item.key);
    keys.insert(keys.end(), item.burst.begin(), item.burst.end());
  }
  return keys;
}

// Gives two keys a form that can be compared and read in a failure message. The paste number is
// left out, so keys that differ only in it look the same.
std::string shown(const kbd::Key& k) {
  char text[40];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", k.ch, k.scan, k.shift, k.shift2);
  return text;
}

// Printing the key of a script and parsing that again gives the same key, flags and all.
void expectRoundTrip(const std::string& script) {
  headless::ScriptResult first = parseKeyScript(script);
  // Returning quietly lets the callers run through whole sets of combinations without knowing
  // which of them exist.
  if (!first.error.empty()) return;  // the keyboard gives nothing for it
  std::vector<kbd::Key> keys = keysOf(first);
  // A fatal assertion returns from this helper only, so the caller's loop goes on with its next
  // script.
  ASSERT_EQ(keys.size(), 1u) << script;
  std::string printed = headless::keyNotation(keys[0]);
  // The printed text does not carry the Caps Lock state, and without it the flags would differ:
  // <caps:on>A has CAPS and no Shift and prints as "A", but "A" alone parses with LS.
  std::string caps = keys[0].shift & CAPS ? "<caps:on>" : "";
  headless::ScriptResult again = parseKeyScript(caps + printed);
  ASSERT_EQ(again.error, "") << script << " printed as " << printed;
  std::vector<kbd::Key> back = keysOf(again);
  ASSERT_EQ(back.size(), 1u) << script << " printed as " << printed;
  EXPECT_EQ(shown(back[0]), shown(keys[0])) << script << " printed as " << printed;
}

// The spellings keyNotation itself uses, since the test below expects each tag back letter for
// letter. Other spellings the parser takes, such as Backspace, would fail there.
const char* const NAMES[] = {"Enter", "Esc",  "Tab",   "BS",     "Space", "Ins",   "Del",   "Home", "End",
                             "PgUp",  "PgDn", "Up",    "Down",   "Left",  "Right", "F1",    "F2",   "F3",
                             "F4",    "F5",   "F6",    "F7",     "F8",    "F9",    "F10",   "F11",  "F12",
                             "KPEnter", "KP7", "KP8",  "KP9",    "KP4",   "KP5",   "KP6",   "KP1",  "KP2",
                             "KP3",   "KP0",  "KP.",   "KP-",    "KP+",   "KP*",   "KP/"};

// Every combination of the five prefixes, in the order the printer writes them.
std::vector<std::string> allPrefixes() {
  std::vector<std::string> all;
  // Bits 0 to 4 choose C-, A-, S-, RS- and SL-. The value 5 has bits 0 and 2 set and gives "C-S-";
  // 0 gives the empty prefix.
  for (int bits = 0; bits < 32; bits++) {
    std::string p;
    for (int i = 0; i < 5; i++)
      if (bits & (1 << i)) p += std::array{"C-", "A-", "S-", "RS-", "SL-"}[i];
    all.push_back(p);
  }
  return all;
}

TEST(PlatformKeyNotation, EveryNamedKeyPrintsByItsNameAndParsesBack) {
  for (const char* caps : {"", "<caps:on>"}) {
    for (const std::string& prefixes : allPrefixes()) {
      for (const char* name : NAMES) {
        std::string tag = "<" + prefixes + name + ">";
        headless::ScriptResult r = parseKeyScript(caps + tag);
        if (!r.error.empty()) continue;  // <A-KP5> and the like: nothing stored
        std::string printed = headless::keyNotation(keysOf(r).at(0));
        // Only the bare space prints as a character; with a prefix, as in <C-Space>, the tag is
        // expected back.
        EXPECT_EQ(printed, tag == "<Space>" ? " " : tag) << caps;
        expectRoundTrip(caps + tag);
      }
      // An alias prints under another name, <Backspace> as <BS>, so only the keys are compared and
      // not the text.
      for (const char* alias : {"Backspace", "Escape", "PageUp"})
        expectRoundTrip(caps + ("<" + prefixes + alias + ">"));
    }
  }
}

TEST(PlatformKeyNotation, EveryCharacterWithEveryPrefixParsesBack) {
  for (const char* caps : {"", "<caps:on>"}) {
    for (int code = 0x20; code < 0x100; code++) {
      std::string ch;
      // Scripts are UTF-8, so the code page byte is converted first: A9 becomes the two bytes of
      // й.
      pc::cp866::appendUtf8(ch, pc::cp866::toUnicode(uint8_t(code)));
      // A single "<" would open a tag, so it is doubled when it stands without one.
      expectRoundTrip(caps + (code == '<' ? std::string("<<") : ch));
      for (const std::string& prefixes : allPrefixes())
        if (!prefixes.empty() || code != '<') expectRoundTrip(caps + ("<" + prefixes + ch + ">"));  // "<<>" is "<" ">"
    }
  }
}

// One set of prefixes per test, so that the sets run side by side.
class PlatformKeyNotationWords : public testing::TestWithParam<const char*> {};

// The low byte of word is the character and the high byte the scan code: 1E61 becomes <raw:61:1E>,
// or <S-raw:61:1E> with that prefix.
TEST_P(PlatformKeyNotationWords, EveryWordParsesBack) {
  char raw[40];
  for (int word = 0; word < 0x10000; word++) {
    std::snprintf(raw, sizeof raw, "<%sraw:%02X:%02X>", GetParam(), word & 0xFF, word >> 8);
    expectRoundTrip(raw);
  }
}

// Each value runs over all 65536 words. Together the four sets use all five prefixes without the
// cost of all 32 combinations.
INSTANTIATE_TEST_SUITE_P(Prefixes, PlatformKeyNotationWords, testing::Values("", "S-", "C-A-", "S-RS-SL-"));

// Several scripts can name one key, and these rows fix the form that is printed. Shift goes into
// the character where typing it gives the same flags: <S-a> prints as "A", but <RS-A> keeps its
// prefix because "A" would come back with the left Shift. <raw:61:00> prints by its decimal code,
// 97.
TEST(PlatformKeyNotation, KeysPrintAsAPersonWritesThem) {
  const struct {
    const char* script;
    const char* printed;
  } cases[] = {
      {"a", "a"},
      {"A", "A"},
      {"<S-a>", "A"},
      {"<<", "<<"},
      {"<>>", ">"},
      {"_", "_"},
      {"Я", "Я"},
      {"р", "р"},  // E0 00: the character, not a marked grey key
      {"Ё", "Ё"},
      {"№", "№"},
      {"░", "░"},
      {"\t", "<Tab>"},
      {"<Backspace>", "<BS>"},
      {"<pageup>", "<PgUp>"},
      {"<S-C-F5>", "<C-S-F5>"},
      {"<A-X>", "<A-x>"},
      {"<C-A>", "<C-a>"},
      {"<RS-C-a>", "<C-RS-a>"},
      {"<A-ф>", "<A-a>"},  // Ctrl and Alt go by the key
      {"<C-х>", "<C-[>"},
      {"<C-A-\\>", "<C-A-\\>"},
      {"<C-->", "<C-->"},
      {"<C-S-2>", "<C-S-2>"},
      {"<SL-*>", "<SL-*>"},  // the Shift of "*" is not written
      {"<RS-A>", "<RS-A>"},
      {"<S-KP7>", "<S-KP7>"},
      {"<A-S->>", "<A-S-.>"},
      {"<S-░>", "<S-░>"},
      {"<raw:0D:1C>", "<Enter>"},
      {"<A-raw:00:99>", "<A-PgUp>"},
      {"<alt:224>", "р"},
      {"<raw:61:00>", "<alt:97>"},
      {"<raw:E0:23>", "<raw:E0:23>"},  // Alt-H's form, which typing р does not give
      {"<C-raw:00:00>", "<C-raw:00:00>"},
      {"<caps:on>a", "a"},
      {"<caps:on><S-b>", "b"},
      {"<caps:on>A", "A"},
  };
  for (const auto& c : cases) {
    headless::ScriptResult r = parseKeyScript(c.script);
    ASSERT_EQ(r.error, "") << c.script;
    EXPECT_EQ(headless::keyNotation(keysOf(r).back()), c.printed) << c.script;
  }
}

TEST(PlatformKeyNotation, KeysFromTheTerminalLeaveOutTheLockStates) {
  const struct {
    // Built by hand as ch, scan, shift and shift2, because a script's keys would come with Num
    // Lock on. For the same reason the printed text is not parsed back here.
    kbd::Key key;
    const char* printed;
  } cases[] = {
      {{0x00, 0x62, uint8_t(CTRL | LS), 0}, "<C-S-F5>"},  // Num Lock off, right Ctrl
      {{0xE0, 0x52, uint8_t(NUM | kbd::INSERT_ON), 0}, "<Ins>"},
      {{0x61, 0x1E, uint8_t(kbd::SCROLL_ON), 0}, "a"},
      {{0x00, 0x47, 0, 0}, "<raw:00:47>"},  // keypad Home with Num Lock off: a script has Num Lock on
  };
  for (const auto& c : cases) EXPECT_EQ(headless::keyNotation(c.key), c.printed) << shown(c.key);
}

// A caps tag is written only where the state changes, starting from off: none before the first a,
// one before A and one before z. The b and <C-x> after A share its state and need none.
TEST(PlatformKeyNotation, AScriptOfKeysCarriesTheirCapsLockState) {
  const std::string script = "ab<caps:on>Ab<C-x><caps:off>z<<";
  std::vector<kbd::Key> keys = keysOf(parseKeyScript(script));
  std::string printed = headless::keysNotation(keys);
  EXPECT_EQ(printed, script);
  std::vector<std::string> before, after;
  for (const kbd::Key& k : keys) before.push_back(shown(k));
  for (const kbd::Key& k : keysOf(parseKeyScript(printed))) after.push_back(shown(k));
  EXPECT_EQ(after, before);
}

}  // namespace
