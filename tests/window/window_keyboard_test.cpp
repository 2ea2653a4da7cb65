// The window's keyboard state machine without a window: presses and releases by key position, the
// character the layout typed, and the words with shift flags that come out.
#include <gtest/gtest.h>

#ifdef ZOLTEN_WINDOW_BINARY
#include <cstdio>
#include <string>
#include <vector>

#include "platform/window/window_keyboard.h"

namespace {

using window::PcKey;
using window::TYPED_FOREIGN;
using window::TYPED_NONE;
using window::WindowKeyboard;

namespace scan = pc::scan;
constexpr PcKey LSHIFT{scan::LEFT_SHIFT, false}, RSHIFT{scan::RIGHT_SHIFT, false}, LCTRL{scan::CTRL_KEY, false},
    LALT{scan::ALT_KEY, false}, RALT{scan::ALT_KEY, true}, NUM{scan::NUM_LOCK, false}, CAPS{scan::CAPS_LOCK, false},
    KEY_A{scan::A, false}, SPACE{scan::SPACE, false}, INS{scan::INS, true}, KP_DEL{scan::DEL, false},
    GREY_DEL{scan::DEL, true}, KP_0{scan::INS, false}, KP_1{scan::END, false}, KP_2{scan::DOWN, false},
    KP_3{scan::PGDN, false}, KP_5{scan::KP_5, false}, KP_6{scan::RIGHT, false}, KP_7{scan::HOME, false};

// One step: a press (typed: what the layout typed, repeat: the key held), a release, or the
// window losing the keyboard.
struct Step {
  enum Kind { PRESS, REPEAT, RELEASE, FOCUS_LOST } kind;
  PcKey key{};
  int typed = TYPED_NONE;
};
Step press(PcKey k, int typed = TYPED_NONE) { return {Step::PRESS, k, typed}; }
Step repeat(PcKey k, int typed = TYPED_NONE) { return {Step::REPEAT, k, typed}; }
Step release(PcKey k) { return {Step::RELEASE, k}; }

std::vector<std::string> run(WindowKeyboard& kb, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.kind == Step::PRESS || s.kind == Step::REPEAT) kb.press(s.key, s.kind == Step::REPEAT, s.typed);
    else if (s.kind == Step::RELEASE) kb.release(s.key);
    else kb.focusLost();
  }
  std::vector<std::string> words;
  for (const pc::kbd::Key& k : kb.keys) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", k.ch, k.scan, k.shift, k.shift2);
    words.push_back(text);
  }
  return words;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> words;  // CH SCAN 0417h 0418h; Num Lock starts on, as on a PC
};

TEST(WindowKeyboard, KeysBecomeTheWordsAndShiftFlagsOfAPcKeyboard) {
  const Case cases[] = {
      {"the layout's character with its key's scan code", {press(KEY_A, 0xE4)}, {"E4 1E 20 00"}},
      {"Ctrl with a letter goes by the key, whatever was typed",
       {press(LCTRL), press(KEY_A, TYPED_NONE)}, {"01 1E 24 01"}},
      {"right Alt: Alt, but not the left one held", {press(RALT), press(KEY_A)}, {"00 1E 28 00"}},
      {"right Shift alone", {press(RSHIFT), press(KEY_A, 'A')}, {"41 1E 21 00"}},
      {"Ctrl with Num Lock is Pause: no toggle, the keypad still gives digits",
       {press(LCTRL), press(NUM), release(NUM), release(LCTRL), press(KP_1)}, {"31 4F 20 00"}},
      {"a held Num Lock repeats without toggling again, and is held until released",
       {press(NUM), repeat(NUM), press(KP_1), release(NUM), press(KP_1)}, {"00 4F 00 20", "00 4F 00 00"}},
      {"Shift reverses Num Lock on the keypad", {press(LSHIFT), press(KP_1)}, {"00 4F 22 00"}},
      {"the keypad's Del with Num Lock: the point; the grey Del stays Del",
       {press(KP_DEL), press(GREY_DEL)}, {"2E 53 20 00", "E0 53 20 00"}},
      {"the keypad's 0 with Num Lock off is Ins and toggles Insert",
       {press(NUM), release(NUM), press(KP_0)}, {"00 52 80 00"}},
      {"Ins toggles Insert once when held", {press(INS), repeat(INS)}, {"E0 52 A0 00", "E0 52 A0 00"}},
      {"Caps Lock held: on and held", {press(CAPS), press(KEY_A, 'A')}, {"41 1E 60 40"}},
      {"Alt with keypad digits: the code when Alt is released",
       {press(LALT), press(KP_1), press(KP_7), press(KP_6), release(LALT)}, {"B0 00 20 00"}},
      {"a code above 255 keeps its last byte",
       {press(LALT), press(KP_3), press(KP_0), press(KP_0), release(LALT)}, {"2C 00 20 00"}},
      {"another key while Alt is held starts the code over",
       {press(LALT), press(KP_1), press(KP_2), press(KEY_A), press(KP_6), press(KP_5), release(LALT)},
       {"00 1E 28 02", "41 00 20 00"}},
      {"Space while Alt is held keeps the code",
       {press(LALT), press(KP_1), press(SPACE), press(KP_7), press(KP_6), release(LALT)},
       {"20 39 28 02", "B0 00 20 00"}},
      {"the code 0 types nothing", {press(LALT), press(KP_0), release(LALT), press(KP_5)}, {"35 4C 20 00"}},
      {"a character the code page lacks types nothing", {press(KEY_A, TYPED_FOREIGN)}, {}},
      {"the keys held are released when another window takes the keyboard",
       {press(LSHIFT), press(LCTRL), {Step::FOCUS_LOST}, press(KEY_A, 'a')}, {"61 1E 20 00"}},
      {"Alt released elsewhere ends no Alt-keypad entry",
       {press(LALT), press(KP_2), {Step::FOCUS_LOST}, press(KP_7), release(LALT)}, {"37 47 20 00"}},
  };
  for (const Case& c : cases) {
    WindowKeyboard kb;
    kb.setLocks(false, true, false);
    EXPECT_EQ(run(kb, c.steps), c.words) << c.name;
  }
}

TEST(WindowKeyboard, APasteTypesEachCharacterAndSplitsTheLineAtEachLineEnd) {
  WindowKeyboard kb;
  kb.setLocks(false, false, false);
  kb.paste(std::string("a\r\nb\nc\t\xE0", 8));
  EXPECT_EQ(run(kb, {}), (std::vector<std::string>{"61 00 00 00", "00 1F 08 02", "0D 1C 00 00", "62 00 00 00",
                                                   "00 1F 08 02", "0D 1C 00 00", "63 00 00 00", "09 00 00 00",
                                                   "E0 00 00 00"}));
}

// The keys of each paste carry its number (the undo history takes a paste back as one step);
// typed keys carry none.
TEST(WindowKeyboard, EachPasteNumbersItsKeys) {
  WindowKeyboard kb;
  kb.paste("a\nb");
  kb.inject('x', 0x2D, 0);
  kb.paste("c");
  std::vector<uint16_t> numbers;
  for (const pc::kbd::Key& k : kb.keys) numbers.push_back(k.paste);
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 1, 1, 1, 0, 2}));
}

// Text from another program's clipboard is UTF-8: Cyrillic as code page 866, a character 866
// lacks as its stand-in with the character beside it where the editor takes it, one it does
// not take left out and counted once for the paste, every key with the paste's number.
TEST(WindowKeyboard, AUtf8PasteGivesStandInsAndCountsWhatIsLeftOut) {
  pc::kbd::setForeignStandIn([](char32_t ch) { return ch == U'\u2014' ? int{'-'} : -1; });
  pc::kbd::takeLeftOut();
  WindowKeyboard kb;
  kb.setLocks(false, false, false);
  kb.pasteUtf8("р—\r\n☃b☃");
  EXPECT_EQ(run(kb, {}), (std::vector<std::string>{"E0 00 00 00", "2D 00 00 00", "00 1F 08 02", "0D 1C 00 00",
                                                   "62 00 00 00"}));
  EXPECT_EQ(pc::kbd::takeLeftOut(), 2);
  kb.keys.clear();
  kb.pasteUtf8("—");
  ASSERT_EQ(kb.keys.size(), 1u);
  EXPECT_EQ(kb.keys[0].foreign, U'\u2014');
  EXPECT_EQ(kb.keys[0].paste, 2);
  EXPECT_EQ(pc::kbd::takeLeftOut(), 0);
  pc::kbd::setForeignStandIn(nullptr);
}

TEST(WindowKeyboard, ACharacterTheCodePageLacksIsCountedForTheRefusalTone) {
  WindowKeyboard kb;
  kb.press(KEY_A, false, TYPED_FOREIGN);
  kb.press(KEY_A, true, TYPED_FOREIGN);
  EXPECT_EQ(kb.foreignChars, 2);
  EXPECT_TRUE(kb.keys.empty());
}

// A character 866 lacks that the layout typed goes in as its stand-in (scan code 0, the shift
// flags it was typed with, the character beside it) where the editor takes it, as a typed key
// (no paste number); one the editor does not take is counted for the refusal tone; with Alt held
// the key is the Alt key, whatever the layout typed.
TEST(WindowKeyboard, ACharacterTheCodePageLacksIsTypedAsItsStandInWhereTheEditorTakesIt) {
  pc::kbd::setForeignStandIn([](char32_t ch) { return ch == U'\u2014' ? int{'-'} : -1; });
  WindowKeyboard kb;
  kb.setLocks(false, true, false);
  kb.press(KEY_A, false, TYPED_FOREIGN, U'\u2014');
  kb.press(LSHIFT, false, TYPED_NONE);
  kb.press(KEY_A, true, TYPED_FOREIGN, U'\u2014');
  kb.release(LSHIFT);
  kb.press(KEY_A, false, TYPED_FOREIGN, U'\u2603');
  kb.press(LALT, false, TYPED_NONE);
  kb.press(KEY_A, false, TYPED_FOREIGN, U'\u2014');
  kb.release(LALT);
  EXPECT_EQ(run(kb, {}), (std::vector<std::string>{"2D 00 20 00", "2D 00 22 00", "00 1E 28 02"}));
  ASSERT_EQ(kb.keys.size(), 3u);
  EXPECT_EQ(kb.keys[0].foreign, U'\u2014');
  EXPECT_EQ(kb.keys[1].foreign, U'\u2014');
  EXPECT_EQ(kb.keys[0].paste, 0);
  EXPECT_EQ(kb.keys[2].foreign, 0u);
  EXPECT_EQ(kb.foreignChars, 1);
  pc::kbd::setForeignStandIn(nullptr);
}

// Text that no key typed (an input method's): each character with scan code 0 and the shift
// flags held, one 866 lacks as typed on a key, control characters not at all.
TEST(WindowKeyboard, TextOfNoKeyIsTypedCharacterByCharacter) {
  pc::kbd::setForeignStandIn([](char32_t ch) { return ch == U'\u00AB' ? int{'"'} : -1; });
  WindowKeyboard kb;
  kb.setLocks(false, false, false);
  kb.press(LSHIFT, false, TYPED_NONE);
  kb.typeText("ж«\t☃1");
  EXPECT_EQ(run(kb, {}), (std::vector<std::string>{"A6 00 02 00", "22 00 02 00", "31 00 02 00"}));
  EXPECT_EQ(kb.keys[1].foreign, U'\u00AB');
  EXPECT_EQ(kb.foreignChars, 1);
  pc::kbd::setForeignStandIn(nullptr);
}

}  // namespace
#else
TEST(WindowKeyboard, Skipped) { GTEST_SKIP() << "this build has no window program (SDL2 or the console font was missing)"; }
#endif
