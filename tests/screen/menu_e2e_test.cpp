// The menus, the video modes and pages, the header toggle and the colour dialog as the user meets
// them: the real program driven headless by key scripts, seen through its dump.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/run_editor.h"
#include "support/screen_picture.h"

namespace {

using namespace std::string_literals;

const char* TEXT = "alpha beta\r\nsecond\r\nthird\r\n";

HeadlessRun runOn(const std::string& text, const std::string& keys, std::vector<std::string> args = {}) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", text);
  args.push_back("t.txt");
  return runHeadless(keys, args, dir);
}

std::string times(const std::string& key, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += key;
  return out;
}

int stateInt(const HeadlessRun& run, const char* name) { return run.state()[name].asInt(); }

// The place in the table of modes, the mode and the screen's size a run ended with.
void expectMode(const HeadlessRun& run, int index, int mode, int cols, int rows) {
  EXPECT_EQ(stateInt(run, "videoModeIndex"), index);
  EXPECT_EQ(stateInt(run, "videoMode"), mode);
  EXPECT_EQ(run.dump["cols"].asInt(), cols);
  EXPECT_EQ(run.dump["rows"].asInt(), rows);
}

struct EffectCase {
  const char* keys;
  std::function<void(const HeadlessRun&)> expect;
};

// Built commands reached through the menus, by keys and by clicks, each seen by what it does.
// Row 1 columns of the items clicked: main menu "2 Текст" 22; Text menu "5 Строка" 53 and the
// name 3; Line menu "2 Дублировать" 30; a click on the status line opens the main menu.
TEST(MenuEndToEnd, CommandsReachedThroughTheMenus) {
  const EffectCase cases[] = {
      {"<F10>251", [](const HeadlessRun& r) { EXPECT_EQ(stateInt(r, "lineCount"), 4); }},
      {"<F10>252", [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[1], "alpha beta"); }},
      {"<F10>261", [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[0], "second"); }},
      {"<F10>232", [](const HeadlessRun& r) { EXPECT_EQ(stateInt(r, "curCol"), 7); }},
      {"<F10>234", [](const HeadlessRun& r) { EXPECT_EQ(stateInt(r, "curLine"), 3); }},
      {"<F10>24412", [](const HeadlessRun& r) { EXPECT_EQ(r.state()["lineMarks"][1].asInt(), 1); }},
      {"<F10>56", [](const HeadlessRun& r) { EXPECT_EQ(stateInt(r, "tabView"), 1); }},
      {"<F10>53", [](const HeadlessRun& r) { EXPECT_EQ(stateInt(r, "border"), 1); }},
      {"<F10>12", [](const HeadlessRun& r) { EXPECT_EQ(stateInt(r, "exitStatus"), 0); }},
      {"<F10>16", [](const HeadlessRun& r) { EXPECT_EQ(r.exitCode, 2); }},
      {"<F10>6", [](const HeadlessRun& r) { EXPECT_EQ(stateInt(r, "mousePresent"), 0); }},
      // F-keys and Enter choose too.
      {"<F10><F2><F5><F2>", [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[1], "alpha beta"); }},
      {"<F10><Right><Enter><End><Left><Left><Enter><Right><Enter>",
       [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[1], "alpha beta"); }},
      // By mouse: the status line, then the items.
      {"<click:5,1><click:22,1><click:53,1><click:30,1>",
       [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[1], "alpha beta"); }},
      // A click on a menu's name goes back to the parent, "2 Текст" highlighted.
      {"<click:5,1><click:22,1><click:3,1><Enter>52",
       [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[1], "alpha beta"); }},
      // Alt-Esc leaves every menu at once: the digit is then typed.
      {"<F10>25<A-Esc>2", [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[0], "2alpha beta"); }},
      // Esc in the main menu leaves it; "8" there does nothing.
      {"<F10>8<Esc>x", [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[0], "xalpha beta"); }},
      // Esc in the Line menu: back to the Text menu, "5 Строка" highlighted for Enter.
      {"<F10>25<Esc><Enter>2", [](const HeadlessRun& r) { EXPECT_EQ(r.lines()[1], "alpha beta"); }},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.keys);
    const HeadlessRun run = runOn(TEXT, c.keys);
    ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
    c.expect(run);
  }
}

TEST(MenuEndToEnd, TheMainMenuOnTheScreen) {
  const HeadlessRun run = runOn(TEXT, "<F10>", {"--screen", "132x25", "/25"});
  ASSERT_EQ(run.dump["cols"].asInt(), 132);
  const ScreenShot screen = screenOfDump(run.dump);
  expectScreen(screen, {.area = {.row = 1, .lastCol = 80},
                        .text = {"Осн.меню: │1 Файл │2 Текст │3 Печать │4 Сервис │5 Видеосервис │6 Мышь │7 Помощь│",
                                 "  Прямо:  │                                                            F1=Alt-H"}});
  // Column 80 of row 1 shows the mouse pointer, which waits in the top right corner.
  expectScreen(screen, {.area = {.row = 1, .lastCol = 79},
                        .attrs = {std::string(10, 'n') + std::string(9, 's') + std::string(60, 'l'), "h"},
                        .legend = {{'n', 0x3F}, {'l', 0x2F}, {'s', 0x5F}, {'h', 0x0D}}});
  // Beyond column 80 the rows are blank in 07h.
  expectScreen(screen,
               {.area = {.row = 1, .col = 81}, .text = {"", ""}, .attrs = {".", "."}, .legend = {{'.', 0x07}}});
}

// Alt-PgUp steps up the table of modes to one of another size; on a display that offers only
// 80 x 25 every attempt fails: from index 1 the indexes 2 to 25, then 2 and 3. Alt-PgDn goes
// down through index 1 and on from 25.
TEST(VideoModesEndToEnd, SteppingThroughTheModes) {
  struct Case {
    const char* keys;
    const char* screen;
    int index, mode, cols, rows;
  };
  const Case cases[] = {
      {"<A-PgUp>", "80x25", 3, 3, 80, 25},
      {"<A-PgDn>", "80x25", 25, 3, 80, 25},
      {"<A-PgUp>", "132x60", 3, 0x18, 132, 44},
      {"<A-PgDn>", "132x60", 25, 0x5A, 132, 60},
      // From index 25 on, index 2 (mode 03h) comes next.
      {"<A-PgDn><A-PgUp>", "132x60", 2, 3, 80, 25},
      {"<A-PgUp><A-PgUp>", "132x60", 4, 0x19, 132, 25},
      {"<A-PgUp>", "100x40", 11, 0x2A, 100, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " on " + c.screen);
    const HeadlessRun run = runOn(TEXT, std::string(c.keys) + "<wait:2100>", {"--screen", c.screen});
    ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
    expectMode(run, c.index, c.mode, c.cols, c.rows);
    EXPECT_EQ(stateInt(run, "pageStep"), c.rows - 3);
  }
}

// The room a resized window reports: the largest offered mode that fits it, taken where the editor
// waits for a key at the top, never inside a menu, and the latest room only.
TEST(VideoModesEndToEnd, TheRoomOfAResizedWindowSelectsTheLargestModeThatFits) {
  struct Case {
    const char* name;
    const char* keys;
    const char* screen;
    int index, mode, cols, rows;
  };
  const Case cases[] = {
      {"the whole display", "<resize:132,60>", "132x60", 21, 0x56, 132, 60},
      {"a mode of its exact size", "<resize:100,40>", "132x60", 11, 0x2A, 100, 40},
      {"the largest by cells within it", "<resize:120,45>", "132x60", 11, 0x2A, 100, 40},
      {"rows short of the next mode", "<resize:90,30>", "132x60", 15, 0x50, 80, 30},
      {"no room for 80 x 25: mode 03h", "<A-PgDn><resize:40,10>", "132x60", 1, 3, 80, 25},
      {"more room than the display offers", "<resize:132,60>", "100x40", 11, 0x2A, 100, 40},
      {"the size it has: the place in the list kept", "<A-PgDn><resize:132,60>", "132x60", 25, 0x5A, 132, 60},
      {"inside the menu: not yet", "<F10><resize:132,60>", "132x60", 1, 3, 80, 25},
      {"the menu closed: taken", "<F10><resize:132,60><Esc>", "132x60", 21, 0x56, 132, 60},
      {"two while in the menu: the latest", "<F10><resize:132,60><resize:90,30><Esc>", "132x60", 15, 0x50, 80, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HeadlessRun run = runOn(TEXT, std::string(c.keys) + "<wait:2100>", {"--screen", c.screen});
    ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
    expectMode(run, c.index, c.mode, c.cols, c.rows);
    if (std::string(c.name).find("menu: not yet") != std::string::npos) continue;
    EXPECT_EQ(stateInt(run, "pageStep"), c.rows - 3);
    // The screen is drawn whole in the new mode, its status line on row 1, no report of the mode.
    EXPECT_NE(run.row(1).find("строка=1"), std::string::npos) << run.row(1);
    EXPECT_EQ(run.row(3).rfind("alpha beta", 0), 0u) << run.row(3);
    EXPECT_EQ(run.row(2).find("Videomode"), std::string::npos) << run.row(2);
  }
}

// The cursor column stays in view when the new mode is narrower, as with the mode keys; and the
// room is no key: a recording of the keystroke buffer made across it replays only the keys.
TEST(VideoModesEndToEnd, TheRoomKeepsTheCursorInViewAndIsNoKey) {
  const std::string line(120, 'x');
  const HeadlessRun narrow = runOn(line + "\r\n", "<resize:132,60><End><resize:80,25>", {"--screen", "132x60"});
  ASSERT_FALSE(narrow.dump.isNull()) << narrow.stderrText;
  EXPECT_EQ(narrow.dump["cols"].asInt(), 80);
  EXPECT_EQ(stateInt(narrow, "curCol"), 121);
  EXPECT_EQ(stateInt(narrow, "hScroll"), 80) << "half screens of 40, one short of the cursor's";
  EXPECT_EQ(narrow.dump["cursor"]["col"].asInt(), 41);

  const HeadlessRun recorded = runOn(TEXT, "<A-`>a<resize:132,60>b<A-`><resize:80,25><KPEnter>", {"--screen", "132x60"});
  ASSERT_FALSE(recorded.dump.isNull()) << recorded.stderrText;
  EXPECT_EQ(recorded.lines()[0], "ababalpha beta");
  EXPECT_EQ(recorded.dump["cols"].asInt(), 80) << "the replay brings back no room";
  EXPECT_EQ(recorded.dump["rows"].asInt(), 25);
}

TEST(VideoModesEndToEnd, TheModeTriedLastIsReported) {
  const HeadlessRun run = runOn(TEXT, "<A-PgUp>", {"--screen", "80x25"});
  expectScreen(screenOfDump(run.dump), {.area = {.row = 2, .lastCol = 13}, .text = {"Videomode 24"}});
  // The report is read with the screen already drawn in the new mode.
  expectScreen(screenOfDump(run.dump), {.area = {.row = 3}, .text = {"alpha beta", "second", "third"}});
  EXPECT_NE(run.row(1).find("строка=1"), std::string::npos) << run.row(1);
  // Shown as an error: after the message the screen is laid out again.
  const HeadlessRun later = runOn(TEXT, "<A-PgUp><wait:2100>", {"--screen", "80x25"});
  expectScreen(screenOfDump(later.dump), {.area = {.row = 2, .lastCol = 3}, .text = {"░░░"}});
  expectScreen(screenOfDump(later.dump), {.area = {.row = 3}, .text = {"alpha beta", "second", "third"}});
}

// After a change to 132 columns with the cursor at column 200: h = 66, k = 199 div 66 - 1 = 2.
TEST(VideoModesEndToEnd, TheCursorColumnStaysInViewAfterAModeChange) {
  const HeadlessRun run = runOn(std::string(199, 'x') + "\r\n", "<End><A-PgUp><wait:2100>");
  EXPECT_EQ(stateInt(run, "curCol"), 200);
  EXPECT_EQ(stateInt(run, "hScroll"), 132);
  EXPECT_EQ(run.dump["cols"].asInt(), 132);
  EXPECT_EQ(run.dump["cursor"]["col"].asInt(), 68);
}

TEST(VideoModesEndToEnd, TheLargestModeAtStart) {
  struct Case {
    const char* screen;
    int cols, rows;
  };
  for (const Case& c : {Case{"80x25", 80, 25}, Case{"132x60", 132, 60}, Case{"100x40", 100, 40},
                        Case{"120x50", 100, 40}, Case{"200x44", 132, 44}}) {
    SCOPED_TRACE(c.screen);
    const HeadlessRun run = runOn(TEXT, "", {"--screen", c.screen, "--largest-mode"});
    ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
    EXPECT_EQ(run.dump["cols"].asInt(), c.cols);
    EXPECT_EQ(run.dump["rows"].asInt(), c.rows);
    EXPECT_EQ(run.row(c.rows).substr(0, 5), "     ");  // laid out for its height
    EXPECT_EQ(stateInt(run, "pageStep"), c.rows - 3);
  }
  // A mode switch given as well wins.
  const HeadlessRun run = runOn(TEXT, "", {"--largest-mode", "/03"});
  EXPECT_EQ(run.dump["cols"].asInt(), 80);
}

// While another page is shown, keys are read and ignored; Ctrl-F5 shows the text again.
TEST(VideoPagesEndToEnd, PagesShownAndLeftWithCtrlF5) {
  struct Case {
    const char* keys;
    int page;
  };
  for (const Case& c : {Case{"<C-F7>", 2}, Case{"<C-F6>ab<C-F8>", 3}, Case{"<C-F7>ab<C-F5>", 0},
                        Case{"<F10>552", 2}, Case{"<F10>553x<C-F6>", 1}}) {
    SCOPED_TRACE(c.keys);
    const HeadlessRun run = runOn(TEXT, c.keys);
    EXPECT_EQ(run.dump["page"].asInt(), c.page);
    EXPECT_EQ(run.lines()[0], "alpha beta");
  }
  const HeadlessRun back = runOn(TEXT, "<C-F7>ab<C-F5>x");
  EXPECT_EQ(back.lines()[0], "xalpha beta");
}

// A 3-line header (the ruler on line 3; Cyrillic letters keep the text in code page 866) hidden
// becomes three ordinary rows from row 3; shown
// again it is pinned, and the cursor is on the first line below it.
TEST(HeaderToggleEndToEnd, AltF1Twice) {
  const std::string text = "head one\r\nhead two\r\n\xC5\r\n\xA0\xA0 body\r\n";
  const HeadlessRun once = runOn(text, "<A-F1>");
  EXPECT_EQ(stateInt(once, "headerLineCount"), 0);
  EXPECT_EQ(stateInt(once, "hiddenHeaderCount"), 3);
  EXPECT_EQ(stateInt(once, "curLine"), 1);
  expectScreen(screenOfDump(once.dump), {.area = {.row = 3, .lastCol = 10},
                                         .text = {"head one", "head two", "┼", "аа body"},
                                         .attrs = {".", ".", ".", "."},
                                         .legend = {{'.', 0x07}}});
  const HeadlessRun twice = runOn(text, "<A-F1><Down><Down><A-F1>");
  EXPECT_EQ(stateInt(twice, "headerLineCount"), 3);
  EXPECT_EQ(stateInt(twice, "hiddenHeaderCount"), 0);
  EXPECT_EQ(stateInt(twice, "curLine"), 4);
  EXPECT_EQ(twice.dump["cursor"]["row"].asInt(), 6);
  expectScreen(screenOfDump(twice.dump), {.area = {.row = 3, .lastCol = 10},
                                          .text = {"head one", "head two", "┼", "аа body"},
                                          .attrs = {"h", "h", "h", "."},
                                          .legend = {{'.', 0x07}, {'h', 0x17}}});
  // The jump is remembered: Ctrl-F3 goes back to line 3.
  const HeadlessRun back = runOn(text, "<A-F1><Down><Down><A-F1><C-F3>");
  EXPECT_EQ(stateInt(back, "curLine"), 3);
  // Header lines deleted while hidden: what is left is pinned, always with a text line below.
  for (const char* keys : {"<A-F1><C-y><C-y><C-y><A-F1>", "<A-F1><C-y><C-y><A-F1>"}) {
    SCOPED_TRACE(keys);
    const HeadlessRun cut = runOn(text, keys);
    EXPECT_EQ(stateInt(cut, "headerLineCount"), stateInt(cut, "lineCount") - 1);
    EXPECT_EQ(stateInt(cut, "curLine"), stateInt(cut, "lineCount"));
    EXPECT_EQ(cut.lines().back(), "аа body");
    expectScreen(screenOfDump(cut.dump), {.area = {.row = 2, .lastCol = 3}, .text = {"░░░"}});
  }
  // Without a header the key does nothing.
  const HeadlessRun none = runOn(TEXT, "<Down><A-F1>");
  EXPECT_EQ(stateInt(none, "curLine"), 2);
  EXPECT_EQ(stateInt(none, "hiddenHeaderCount"), 0);
}

struct ColourCase {
  const char* name;
  std::string text;
  std::string keys;
  std::string line;  // the first line afterwards
};

// The colour dialog's examples: the scope, the pickers by position or by digit, the blink
// question, and where the mark goes.
TEST(ColourDialogEndToEnd, MarksAndSymbols) {
  const ColourCase cases[] = {
      // The fifth foreground item and the third background item by Enter, no blinking: the word
      // gets 2, 4, 2; the blank in front of it goes.
      {"word red on green", "hello world",
       times("<Right>", 6) + "<C-F10>2" + times("<Right>", 4) + "<Enter><Right><Right><Enter><Enter>",
       "hello\x02\x04\x02world"},
      // With blanks enough in front, the text does not move.
      {"word mark in blanks", "ab    cd", times("<Right>", 7) + "<C-F10>2<F4><F2>1", "ab \x02\x04\x02" "cd"},
      // The word's start is found before the control characters in front of it.
      {"word with a mark", "ab  \x02\x0C" "cd", times("<Right>", 6) + "<C-F10>2<F4><F2>1",
       "ab\x02\x04\x02\x02\x0C" "cd"},
      // Foreground 13 (item 14) on 6 (item 7) with blinking: 0, 29, 29, never 13.
      {"to the end 13 on 6 blinking", "ab   cd",
       times("<Right>", 5) + "<C-F10>4<End><Left><Left><Enter>" + times("<Right>", 6) + "<Enter>0",
       "ab\x00\x1D\x1D" "cd"s},
      // Foreground 13 on 5 with blinking: 0, 29, 28.
      {"to the end 13 on 5 blinking", "ab   cd",
       times("<Right>", 5) + "<C-F10>4<End><Left><Left><Enter><F5>0", "ab\x00\x1D\x1C" "cd"s},
      // A line mark goes into column 1 in the place of blanks.
      {"line yellow on blue", "   text", times("<Right>", 5) + "<C-F10>3<End><Left><Enter><F1>1",
       "\x00\x0E\x01text"s},
      {"line 13 on black", "x", "<C-F10>3<End><Left><Left><Enter><Enter><Enter>", "\x00\x01x"s},
      {"line blue on black", "x", "<C-F10>3<F1><Enter><Enter>", "\x00\x08x"s},
      // The symbol picker: the digit 9 is code 9; item 9 by Enter is code 8.
      {"symbol by digit", "ab", "<Right><C-F10>19", "a\x09" "b"},
      {"symbol by position", "ab", "<Right><C-F10>1"s + times("<Right>", 8) + "<Enter>", "a\x08" "b"},
      {"symbol 31 is the last item", "ab", "<Right><C-F10>1<End><Enter>", "a\x1F" "b"},
      {"symbol 14 follows 12", "ab", "<Right><C-F10>1"s + times("<Right>", 13) + "<Enter>", "a\x0E" "b"},
      // Every Esc leaves the text as it was.
      {"Esc in the scope menu", "ab", "<C-F10><Esc>", "ab"},
      {"Esc in a picker, then in the scope menu", "ab", "<C-F10>2<Esc><Esc>", "ab"},
      {"Esc at the blink question", "ab", "<C-F10>2<F4><F2><Esc>", "ab"},
      {"Alt-Esc in the background picker", "ab", "<C-F10>4<F4><A-Esc>", "ab"},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HeadlessRun run = runOn(c.text + "\r\n", c.keys);
    ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
    EXPECT_EQ(run.lines()[0], c.line);
  }
}

// The marks as the renderer shows them: the word red on green (24h), the blinking light magenta
// on brown (EDh), the whole row yellow on blue.
TEST(ColourDialogEndToEnd, TheMarksColourTheText) {
  const HeadlessRun word =
      runOn("hello world\r\n", times("<Right>", 6) + "<C-F10>2<F4><F2>1");
  expectScreen(screenOfDump(word.dump), {.area = {.row = 3, .lastCol = 15},
                                         .text = {"hello   world"},
                                         .attrs = {"........wwwww.."},
                                         .legend = {{'.', 0x07}, {'w', 0x24}}});
  const HeadlessRun blink = runOn("ab   cd\r\n", times("<Right>", 5) + "<C-F10>4<End><Left><Left><Enter><F6>0");
  EXPECT_EQ(blink.lines()[0], "ab\x00\x1D\x1D" "cd"s);
  expectScreen(screenOfDump(blink.dump), {.area = {.row = 3, .lastCol = 8},
                                          .text = {"ab   cd"},
                                          .attrs = {"..mmmmmm"},
                                          .legend = {{'.', 0x07}, {'m', 0xED}}});
  const HeadlessRun line = runOn("   text\r\n", "<C-F10>3<End><Left><Enter><F1>1");
  expectScreen(screenOfDump(line.dump), {.area = {.row = 3},
                                         .text = {"   text"},
                                         .attrs = {"yyyyyyyyyy"},
                                         .legend = {{'y', 0x1E}}});
}

}  // namespace
