#include <gtest/gtest.h>

#include "keyscript.h"

namespace {

using headless::parseKeyScript;
using headless::ScriptItem;
using Kind = ScriptItem::Kind;
namespace kbd = pc::kbd;

constexpr uint8_t NUM = kbd::NUM_ON, LS = kbd::LEFT_SHIFT, RS = kbd::RIGHT_SHIFT, CTRL = kbd::CTRL,
                  ALT = kbd::ALT, CAPS = kbd::CAPS_ON;
constexpr uint8_t LCTRL = kbd::LEFT_CTRL_HELD, LALT = kbd::LEFT_ALT_HELD, SCROLL = kbd::SCROLL_HELD;

struct KeyCase {
  const char* script;
  uint8_t ch, scan, shift, shift2;
};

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
    ASSERT_FALSE(r.items.empty());
    const ScriptItem& item = r.items.back();
    ASSERT_EQ(item.kind, Kind::Key);
    EXPECT_EQ(item.key.ch, c.ch);
    EXPECT_EQ(item.key.scan, c.scan);
    EXPECT_EQ(item.key.shift, c.shift);
    EXPECT_EQ(item.key.shift2, c.shift2);
  }
}

TEST(PlatformKeyScript, WaitsBurstsCapsAndMouseBecomeItems) {
  headless::ScriptResult r = parseKeyScript(
      "ab\n<wait:2000><burst>xy<Enter></burst><caps:off>"
      "<click:3,4><rclick:1,1><drag:1,5,10,9><rdrag:2,2,3,3><both:7,8><hold:80,1,500>");
  ASSERT_EQ(r.error, "");
  std::vector<Kind> kinds;
  for (const ScriptItem& i : r.items) kinds.push_back(i.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Key, Kind::Key, Kind::Wait, Kind::Burst, Kind::Caps, Kind::Click,
                                      Kind::RightClick, Kind::Drag, Kind::RightDrag, Kind::Both, Kind::Hold}));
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
      {"<click:0,5>", "line 1, column 1: bad numbers"},
      {"<drag:1,2,3>", "line 1, column 1: bad numbers"},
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
    EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << r.error;
    EXPECT_TRUE(r.items.empty());
  }
}

}  // namespace
