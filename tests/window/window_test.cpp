// The window program under a virtual X server, with real X key and pointer events: what the
// editor receives for the keys of the PC keyboard, the window's pixels against the font and
// the cells, the mouse at a scale, the close button and the end by signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "window/window_session.h"

#ifdef ZOLTEN_WINDOW_BINARY
#include "platform/window/vga_font.h"

namespace {

#define SKIP_WITHOUT_WINDOW()                                          \
  do {                                                                 \
    if (std::string why = WindowSession::unavailable(); !why.empty()) \
      GTEST_SKIP() << "the window cannot be tested here: " << why;   \
  } while (0)

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The key table: each row is what xdotool does (keys held down around others) and the buffer
// words with their shift flags (0417h, 0418h) the editor must get, in order. The lock keys keep
// their state from row to row, as a keyboard does: Num Lock starts off (as in a fresh X server).
struct KeyRow {
  const char* name;
  const char* layout;  // the X layout the row is typed on
  const char* xdotool;
  std::vector<std::string> words;
};

// X key codes (the evdev ones: the kernel's key code + 8), so that xdotool presses exactly that
// key and adds no modifier of its own for a key symbol.
const KeyRow KEY_ROWS[] = {
    {"plain letter", "us", "key 38", {"61 1E 00 00"}},
    {"left Shift", "us", "keydown 50 key 38 keyup 50", {"41 1E 02 00"}},
    {"right Shift", "us", "keydown 62 key 38 keyup 62", {"41 1E 01 00"}},
    {"left Ctrl with right Shift (binds a macro)", "us", "keydown 37 keydown 62 key 56 keyup 62 keyup 37",
     {"02 30 05 01"}},
    {"right Ctrl", "us", "keydown 105 key 56 keyup 105", {"02 30 04 00"}},
    {"left Alt", "us", "keydown 64 key 46 keyup 64", {"00 26 08 02"}},
    {"grey cursor key", "us", "key 114", {"E0 4D 00 00"}},
    {"keypad with Num Lock off: its cursor key", "us", "key 87", {"00 4F 00 00"}},
    {"Scroll Lock held with Ins: toggles Scroll Lock and Insert", "us", "keydown 78 key 118 keyup 78", {"E0 52 90 10"}},
    {"Scroll Lock again: off; Ins again: Insert off", "us", "key 78 key 118", {"E0 52 00 00"}},
    {"keypad with Num Lock on: its digit", "us", "key 77 key 87", {"31 4F 20 00"}},
    {"keypad with Num Lock on and Shift: its cursor key", "us", "keydown 50 key 87 keyup 50", {"00 4F 22 00"}},
    {"Caps Lock: the letter's capital, the flag on", "us", "key 66 key 38 key 66", {"41 1E 60 00"}},
    {"Alt with keypad digits: the code on Alt's release", "us", "keydown 64 key 87 key 79 key 85 keyup 64",
     {"B0 00 20 00"}},
    {"Russian layout: Alt+Д is Alt-L", "ru", "keydown 64 key 46 keyup 64", {"00 26 28 02"}},
    {"Russian layout: Ctrl+Ф is Ctrl-A", "ru", "keydown 37 key 38 keyup 37", {"01 1E 24 01"}},
    {"Russian layout: ф typed with its key's scan code", "ru", "key 38", {"E4 1E 20 00"}},
    {"Russian layout: р typed with scan code 0", "ru", "key 43", {"E0 00 20 00"}},
    {"Russian layout: Shift gives the capital", "ru", "keydown 62 key 40 keyup 62", {"82 20 21 00"}},
};

TEST(WindowKeys, EveryKeyArrivesWithItsScanCodeAndShiftFlags) {
  SKIP_WITHOUT_WINDOW();
  WindowSession s;
  ASSERT_TRUE(s.x("setxkbmap us"));
  s.start({});
  std::string layout = "us";
  size_t expected = 0;
  for (const KeyRow& row : KEY_ROWS) {
    if (row.layout != layout) {
      ASSERT_TRUE(s.x(std::string("setxkbmap ") + row.layout));
      layout = row.layout;
    }
    const size_t before = s.keys().size();
    ASSERT_TRUE(s.x(std::string("xdotool ") + row.xdotool)) << row.name;
    expected = before + row.words.size();
    s.waitForKeys(expected);
    std::vector<std::string> got = s.keys();
    got.erase(got.begin(), got.begin() + long(before));
    EXPECT_EQ(got, row.words) << row.name;
  }
  s.stop(SIGKILL);
}

// The expected picture, from the frame's cells and the font: the frame colour, then each cell's
// glyph at the scale, blinking cells in their phase, the cursor's scan lines over its cell.
std::vector<uint32_t> expectedPicture(const WindowFrame& f) {
  static constexpr uint32_t VGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const Json& d = f.dump;
  const int scale = int(d["scale"].asInt()), ox = int(d["x"].asInt()), oy = int(d["y"].asInt());
  const bool blinkShown = d["blink"].boolean;
  std::vector<uint32_t> px(f.pixels.size(), VGA[d["border"].asInt() & 15]);
  const Json& cur = d["cursor"];
  for (int row = 0; row < d["rows"].asInt(); row++) {
    for (int col = 0; col < d["cols"].asInt(); col++) {
      const uint16_t cell = WindowSession::cell(f, row, col);
      const uint8_t attr = uint8_t(cell >> 8);
      const uint32_t bg = VGA[(attr >> 4) & 7];
      const uint32_t fg = (attr & 0x80) && !blinkShown ? bg : VGA[attr & 15];
      const bool cursorHere = cur["visible"].boolean && blinkShown && cur["row"].asInt() == row && cur["col"].asInt() == col;
      for (int y = 0; y < 16; y++) {
        const bool cursorLine = cursorHere && y >= cur["start"].asInt() * 2 && y <= cur["end"].asInt() * 2 + 1;
        for (int x = 0; x < 8; x++) {
          const bool on = cursorLine || (window::VGA_FONT[cell & 0xFF][y] & (0x80 >> x));
          const uint32_t colour = on ? fg : bg;
          for (int sy = 0; sy < scale; sy++)
            for (int sx = 0; sx < scale; sx++) {
              // A window smaller than the screen shows its top left part.
              const int px_x = ox + (col * 8 + x) * scale + sx, px_y = oy + (row * 16 + y) * scale + sy;
              if (px_x < f.width && px_y < f.height)
                px[size_t(px_y) * size_t(f.width) + size_t(px_x)] = cursorLine ? VGA[attr & 15] : colour;
            }
        }
      }
    }
  }
  return px;
}

// The first pixel that differs, for the failure message.
std::string firstDifference(const WindowFrame& f, const std::vector<uint32_t>& want) {
  for (size_t i = 0; i < want.size(); i++) {
    if (f.pixels[i] == want[i]) continue;
    char text[96];
    std::snprintf(text, sizeof text, "pixel x %zu y %zu: %06X, expected %06X", i % size_t(f.width), i / size_t(f.width),
                  f.pixels[i], want[i]);
    return text;
  }
  return "";
}

struct ScreenCase {
  const char* name;
  std::vector<std::string> args;
  const char* xdotool;       // what is typed before the picture is taken (empty: nothing)
  int cols, rows;            // the screen the window must then show
  const char* rowContains;   // a text one of the rows must show, so that the screen is the one meant
  int border = 0;            // the frame colour it must have
};

TEST(WindowScreen, PixelsAreTheFontsGlyphsInTheCellsColours) {
  SKIP_WITHOUT_WINDOW();
  const ScreenCase cases[] = {
      {"start screen at 2x", {"text.txt"}, "", 80, 25, "╔"},
      {"the main menu", {"text.txt"}, "key 76", 80, 25, "Осн.меню"},  // F10
      // Ctrl-F10, Down, Enter: the picker of the PC's symbols, in 16 colours, some blinking.
      {"colours, blinking and the PC's symbols", {"text.txt"}, "keydown 37 key 76 keyup 37 key 116 key 36", 80, 25,
       "Символ: │█│☻│☻│♥│♦│♣│♠│"},
      // Scroll Lock held with the keypad's *: the frame turns blue.
      {"the frame colour", {"text.txt"}, "keydown 78 key 63 keyup 78", 80, 25, "╔", 1},
      {"132 columns, 60 rows at 1x", {"--scale", "1", "/90", "text.txt"}, "", 132, 60, "╔"},
  };
  for (const ScreenCase& c : cases) {
    WindowSession s;
    writeFile(s.dir() + "/text.txt", "╔══╗ box ░▒▓█ Ёё №\r\n║АБ║ colours\r\n╚══╝\r\n");
    s.start(c.args);
    if (*c.xdotool) {
      ASSERT_TRUE(s.x(std::string("xdotool ") + c.xdotool));
    }
    WindowFrame f = s.waitForFrame([&](const WindowFrame& f) {
      if (f.dump["cols"].asInt() != c.cols || f.dump["rows"].asInt() != c.rows) return false;
      if (f.dump["border"].asInt() != c.border) return false;
      for (int row = 0; row < c.rows; row++)
        if (WindowSession::rowText(f, row).find(c.rowContains) != std::string::npos) return true;
      return false;
    });
    ASSERT_GT(f.width, 0) << c.name;
    EXPECT_EQ(f.dump["cols"].asInt(), c.cols) << c.name;
    EXPECT_EQ(f.dump["border"].asInt(), c.border) << c.name;
    // The window system may take a frame or two to give the window its new size.
    f = s.waitForFrame([](const WindowFrame& f) { return firstDifference(f, expectedPicture(f)).empty(); });
    EXPECT_EQ(f.width, (c.cols * 8 + 8) * f.dump["scale"].asInt()) << c.name << ": the window fits the mode";
    EXPECT_EQ(firstDifference(f, expectedPicture(f)), "") << c.name;
    s.stop(SIGKILL);
  }
}

// The font's cells that a wrong mapping would show wrongly: blanks, the block elements, a box
// line, the two pointers the console font keeps under other code points.
TEST(WindowFont, CellsHaveTheGlyphsOfTheirCharacters) {
  auto rows = [](uint8_t cell) { return std::vector<uint8_t>(window::VGA_FONT[cell], window::VGA_FONT[cell] + 16); };
  const std::vector<uint8_t> blank(16, 0x00), full(16, 0xFF);
  EXPECT_EQ(rows(0x00), blank);
  EXPECT_EQ(rows(0x20), blank);
  EXPECT_EQ(rows(0xFF), blank);
  EXPECT_EQ(rows(0xDB), full);  // █
  // ▄ and ▀ share the cell between them (the VGA's ▀ is seven lines high), ▌ is its left half.
  std::vector<uint8_t> lower = rows(0xDC), upper = rows(0xDF), left = rows(0xDD);
  for (int y = 0; y < 16; y++) EXPECT_EQ(lower[size_t(y)] ^ upper[size_t(y)], y == 7 ? 0x00 : 0xFF) << "line " << y;
  EXPECT_EQ(lower[15], 0xFF);
  EXPECT_EQ(left, std::vector<uint8_t>(16, 0xF0));
  const std::vector<uint8_t> vertical = rows(0xB3);  // │: one column, every row
  EXPECT_EQ(std::count(vertical.begin(), vertical.end(), vertical[0]), 16);
  EXPECT_NE(vertical[0], 0);
  EXPECT_NE(rows(0x10), blank);  // ►
  EXPECT_NE(rows(0x10), rows(0x11));
  // Letters of the code page's own places: the Cyrillic А looks like the Latin A, Б like no
  // Latin letter, ё is е with its dots.
  EXPECT_EQ(rows(0x80), rows('A'));
  EXPECT_NE(rows(0x81), rows('B'));
  EXPECT_NE(rows(0x81), rows(0x80));
  EXPECT_NE(rows(0xF1), rows(0xA5));
  EXPECT_EQ(std::vector<uint8_t>(window::VGA_FONT[0xF1] + 6, window::VGA_FONT[0xF1] + 16),
            std::vector<uint8_t>(window::VGA_FONT[0xA5] + 6, window::VGA_FONT[0xA5] + 16));
}

// Shift-F12 and Shift-F11 step the scale, within 1 and what the X screen (1600 x 1200) has room
// for at 80 x 25 (2), and the editor never gets them; F12 alone still reaches the editor.
TEST(WindowScale, ShiftF12AndShiftF11StepTheScaleWithinTheDesktop) {
  SKIP_WITHOUT_WINDOW();
  WindowSession s;
  writeFile(s.dir() + "/text.txt", "╔══╗ box\r\n");
  s.start({"--scale", "1", "text.txt"});
  const struct {
    const char* name;
    const char* xdotool;
    int scale;
  } cases[] = {
      {"Shift-F12: one larger", "keydown 50 key 96 keyup 50", 2},
      {"Shift-F12 again: no room for 3", "keydown 50 key 96 keyup 50", 2},
      {"Shift-F11: one smaller", "keydown 50 key 95 keyup 50", 1},
      {"Shift-F11 again: 1 is the least", "keydown 50 key 95 keyup 50", 1},
      {"right Shift-F12", "keydown 62 key 96 keyup 62", 2},
  };
  for (const auto& c : cases) {
    const size_t before = s.keys().size();
    ASSERT_TRUE(s.x(std::string("xdotool ") + c.xdotool)) << c.name;
    WindowFrame f = s.waitForFrame([&](const WindowFrame& f) {
      return f.dump["scale"].asInt() == c.scale && f.width == 648 * c.scale &&
             firstDifference(f, expectedPicture(f)).empty();
    });
    EXPECT_EQ(f.dump["scale"].asInt(), c.scale) << c.name;
    EXPECT_EQ(f.width, 648 * c.scale) << c.name << ": the window takes the scale";
    EXPECT_EQ(firstDifference(f, expectedPicture(f)), "") << c.name;
    EXPECT_EQ(s.keys().size(), before) << c.name << ": no key for the editor";
  }
  const size_t before = s.keys().size();
  ASSERT_TRUE(s.x("xdotool key 96"));
  ASSERT_TRUE(s.waitForKeys(before + 1));
  EXPECT_EQ(s.keys().back(), "00 86 00 00") << "F12 without Shift is the editor's";
  s.stop(SIGKILL);
}

// The user's resize of the window (xdotool windowsize, as a window manager does it) selects the
// largest mode that fits at the scale, which stays while 80 x 25 fits; the window keeps the user's
// size with the screen centred in the frame colour. A mode the editor sets itself that the window
// has no room for makes the window its size; inside a menu the mode waits for the menu to close.
TEST(WindowResize, TheWindowsSizeSelectsTheLargestModeThatFits) {
  SKIP_WITHOUT_WINDOW();
  WindowSession s;
  writeFile(s.dir() + "/text.txt", "╔══╗ box\r\n");
  s.start({"--scale", "2", "text.txt"});
  const unsigned long id = s.windowId();
  ASSERT_NE(id, 0u);
  const struct {
    const char* name;
    std::string xdotool;
    int cols, rows, scale, width, height;
    bool menuOpen = false;  // the main menu is on the screen
  } cases[] = {
      {"larger at 2x: 80 x 30", "windowsize " + std::to_string(id) + " 1400 1000", 80, 30, 2, 1400, 1000},
      {"no room for 80 x 25 at 2x: 1x, 100 x 40", "windowsize " + std::to_string(id) + " 1000 700", 100, 40, 1, 1000, 700},
      {"no room for 80 x 25 at all: it, and the window its size", "windowsize " + std::to_string(id) + " 600 300", 80, 25,
       1, 648, 408},
      {"Alt-PgDn: 132 x 60, the window grows to it", "keydown 64 key 117 keyup 64", 132, 60, 1, 1064, 968},
      {"the main menu open", "key 76", 132, 60, 1, 1064, 968, true},
      {"resized in the menu: the mode waits", "windowsize " + std::to_string(id) + " 700 450", 132, 60, 1, 700, 450, true},
      {"the menu closed: 80 x 25 in the user's window", "key Escape", 80, 25, 1, 700, 450},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(s.x("xdotool " + c.xdotool)) << c.name;
    auto menuShown = [](const WindowFrame& f) { return WindowSession::rowText(f, 0).find("Осн.меню") != std::string::npos; };
    WindowFrame f = s.waitForFrame([&](const WindowFrame& f) {
      return f.dump["cols"].asInt() == c.cols && f.dump["rows"].asInt() == c.rows && f.width == c.width &&
             f.height == c.height && menuShown(f) == c.menuOpen && firstDifference(f, expectedPicture(f)).empty();
    });
    EXPECT_EQ(f.dump["cols"].asInt(), c.cols) << c.name;
    EXPECT_EQ(f.dump["rows"].asInt(), c.rows) << c.name;
    EXPECT_EQ(f.dump["scale"].asInt(), c.scale) << c.name;
    EXPECT_EQ(f.width, c.width) << c.name;
    EXPECT_EQ(f.height, c.height) << c.name;
    EXPECT_EQ(menuShown(f), c.menuOpen) << c.name;
    // Centred: the frame colour as wide on the left as on the right, within a pixel (a window
    // smaller than the screen shows its top left part).
    const long left = f.dump["x"].asInt(), right = f.width - left - c.cols * 8 * c.scale;
    if (right >= 0) EXPECT_LE(std::abs(left - right), 1) << c.name;
    else EXPECT_EQ(left, 0) << c.name;
    EXPECT_EQ(firstDifference(f, expectedPicture(f)), "") << c.name;
  }
  s.stop(SIGKILL);
}

// A point of the window in the middle of a cell.
// A point of the X screen in the middle of a cell.
std::string pointAt(const WindowFrame& f, int col, int row) {
  const long scale = f.dump["scale"].asInt();
  return std::to_string(f.dump["left"].asInt() + f.dump["x"].asInt() + (col * 8 + 4) * scale) + " " +
         std::to_string(f.dump["top"].asInt() + f.dump["y"].asInt() + (row * 16 + 8) * scale);
}

TEST(WindowMouse, AClickAtTwiceTheSizeLandsOnItsCellAndADragMarksTheBlock) {
  SKIP_WITHOUT_WINDOW();
  WindowSession s;
  std::string text;
  for (int i = 0; i < 30; i++) text += "line " + std::to_string(i) + " of the text, long enough for a click\r\n";
  writeFile(s.dir() + "/text.txt", text);
  s.start({"--scale", "2", "text.txt"});
  WindowFrame f = s.frame();
  ASSERT_EQ(f.dump["scale"].asInt(), 2);
  ASSERT_TRUE(s.x("xdotool mousemove " + pointAt(f, 20, 10) + " click 1"));
  f = s.waitForFrame([](const WindowFrame& f) { return f.dump["cursor"]["col"].asInt() == 20; });
  EXPECT_EQ(f.dump["cursor"]["col"].asInt(), 20);
  EXPECT_EQ(f.dump["cursor"]["row"].asInt(), 10);

  const uint16_t before = WindowSession::cell(f, 6, 12);
  ASSERT_TRUE(s.x("xdotool mousemove " + pointAt(f, 5, 5) + " mousedown 1 sleep 0.2 mousemove " + pointAt(f, 30, 8) +
                  " sleep 0.2 mouseup 1"));
  f = s.waitForFrame([&](const WindowFrame& f) { return WindowSession::cell(f, 6, 12) >> 8 != before >> 8; });
  EXPECT_NE(WindowSession::cell(f, 6, 12) >> 8, before >> 8) << "a cell inside the dragged block takes the block's colour";
  EXPECT_EQ(WindowSession::cell(f, 12, 12) >> 8, before >> 8) << "a cell below it does not";

  // The wheel turned towards the user scrolls the text up: its first line leaves the screen.
  auto shows = [](const WindowFrame& f, const std::string& text) {
    for (int row = 0; row < f.dump["rows"].asInt(); row++)
      if (WindowSession::rowText(f, row).find(text) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(shows(f, "line 0 of"));
  ASSERT_TRUE(s.x("xdotool mousemove " + pointAt(f, 40, 12) + " click 5 click 5 click 5"));
  // Each notch is handled as the editor reads the driver: the picture is taken after the last.
  f = s.waitForFrame([&](const WindowFrame& f) { return !shows(f, "line 0 of") && shows(f, "line 29 of"); });
  EXPECT_FALSE(shows(f, "line 0 of"));
  EXPECT_TRUE(shows(f, "line 29 of"));
  s.stop(SIGKILL);
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shell (Ctrl-F1) runs in the user's terminal program: here a stand-in that notes how it was
// called and runs the command it was given, as x-terminal-emulator -e does.
TEST(WindowShell, TheShellRunsInATerminalProgramAndTheEditorGoesOn) {
  SKIP_WITHOUT_WINDOW();
  WindowSession s;
  const std::string bin = s.dir() + "/bin";
  std::filesystem::create_directory(bin);
  writeFile(bin + "/x-terminal-emulator",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$ZOLTEN_TEST_NOTES\"\nshift\nexec \"$@\" </dev/null\n");
  std::filesystem::permissions(bin + "/x-terminal-emulator", std::filesystem::perms::owner_all);
  writeFile(s.dir() + "/text.txt", "first line\r\n");
  const std::string notes = s.dir() + "/terminal-args";
  s.start({"text.txt"}, {"PATH=" + bin + ":" + std::getenv("PATH"), "ZOLTEN_TEST_NOTES=" + notes, "SHELL=/bin/sh"});
  ASSERT_TRUE(s.x("xdotool keydown 37 key 67 keyup 37"));  // Ctrl-F1
  std::string args;
  for (int waited = 0; waited < 5000 && args.empty(); waited += 50) {
    usleep(50000);
    args = fileText(notes);
  }
  EXPECT_EQ(args.rfind("-e\nsh\n-c\n", 0), 0u) << args;
  EXPECT_NE(args.find("/bin/sh"), std::string::npos) << "the shell is what runs there: " << args;
  // Back in the editor, typing goes on.
  const size_t before = s.keys().size();
  ASSERT_TRUE(s.x("xdotool key 53"));
  EXPECT_TRUE(s.waitForKeys(before + 1));
  s.stop(SIGKILL);
}

// RUN (Ctrl-F2) runs in the user's terminal program too: a stand-in that runs what it was given
// and keeps its output. The terminal shows RUN's exit code before it waits for Enter, and the
// editor gets that code (the window's trace); without a terminal program RUN cannot start (-1)
// and the editor goes on all the same.
TEST(WindowRun, RunsExitCodeComesBackFromTheTerminalWindow) {
  SKIP_WITHOUT_WINDOW();
  const struct {
    const char* name;
    const char* run;  // RUN's body
    bool terminal;    // x-terminal-emulator is on the PATH
    int exitCode;
    const char* shown;  // what the terminal window shows last (nullptr: nothing runs)
  } cases[] = {
      {"RUN ends with 7", "exit 7", true, 7, "[7] Enter: назад в редактор"},
      {"RUN ends with 0", "exit 0", true, 0, "[0] Enter: назад в редактор"},
      {"RUN killed by a signal", "kill -9 $$", true, 137, "[137] Enter: назад в редактор"},
      {"no terminal program", "exit 7", false, -1, nullptr},
  };
  for (const auto& c : cases) {
    WindowSession s;
    const std::string bin = s.dir() + "/bin";
    std::filesystem::create_directory(bin);
    if (c.terminal)
      writeFile(bin + "/x-terminal-emulator", "#!/bin/sh\nshift\n\"$@\" </dev/null >\"$ZOLTEN_TEST_OUTPUT\" 2>&1\n");
    writeFile(bin + "/RUN", std::string("#!/bin/sh\nprintf '%s' \"$1\" >\"$ZOLTEN_TEST_RAN\"\n") + c.run + "\n");
    for (const char* program : {"/x-terminal-emulator", "/RUN"})
      if (std::filesystem::exists(bin + program))
        std::filesystem::permissions(bin + program, std::filesystem::perms::owner_all);
    writeFile(s.dir() + "/text.txt", "first line\r\n");
    const std::string output = s.dir() + "/terminal-output", ran = s.dir() + "/run-argument";
    // Without the stand-in only its folder is on the PATH, so that no terminal program of the
    // machine's is found.
    const std::string path = c.terminal ? bin + ":/usr/bin:/bin" : bin;
    s.start({"text.txt"}, {"PATH=" + path, "ZOLTEN_TEST_OUTPUT=" + output, "ZOLTEN_TEST_RAN=" + ran, "SHELL=/bin/sh", "COMSPEC="});
    ASSERT_TRUE(s.x("xdotool keydown 37 key 68 keyup 37")) << c.name;  // Ctrl-F2
    for (int waited = 0; waited < 5000 && s.programExits().empty(); waited += 50) usleep(50000);
    EXPECT_EQ(s.programExits(), std::vector<int>{c.exitCode}) << c.name;
    if (c.shown) {
      const std::string shown = fileText(output);
      EXPECT_NE(shown.find(c.shown), std::string::npos) << c.name << ": " << shown;
      EXPECT_EQ(fileText(ran), "text.txt") << c.name << ": RUN gets the text's name";
    } else {
      EXPECT_FALSE(std::filesystem::exists(ran)) << c.name;
    }
    // The editor goes on: a key typed now reaches it.
    const size_t before = s.keys().size();
    ASSERT_TRUE(s.x("xdotool key 53")) << c.name;
    EXPECT_TRUE(s.waitForKeys(before + 1)) << c.name;
    s.stop(SIGKILL);
  }
}

// The speaker through the sound system. SDL's disk driver writes what would be played to a file:
// the refusal tone (Alt-Y with nothing to take back) is a square wave of about 1765 Hz (timer
// divisor 676) for its 777 ms (the editor waits in ticks of 55 ms), then silence. With a sound
// system that has no device, and with none at all, the tone is silent and the editor goes on.
TEST(WindowSound, TheRefusalToneSoundsAtItsPitchAndNoDeviceNeitherHangsNorFails) {
  SKIP_WITHOUT_WINDOW();
  const struct {
    const char* name;
    std::vector<std::string> env;
    bool recorded;  // the disk driver's file holds the tone
  } cases[] = {
      {"the disk driver", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=@/audio.raw"}, true},
      {"a sound system without a device", {"SDL_AUDIODRIVER=alsa"}, false},
      {"no sound system", {"SDL_AUDIODRIVER", "PULSE_SERVER", "XDG_RUNTIME_DIR=@"}, false},
  };
  for (const auto& c : cases) {
    WindowSession s;
    writeFile(s.dir() + "/text.txt", "first line\r\n");
    std::vector<std::string> env;
    for (std::string entry : c.env) {
      if (const size_t at = entry.find('@'); at != std::string::npos) entry.replace(at, 1, s.dir());
      env.push_back(entry);
    }
    s.start({"text.txt"}, env);
    ASSERT_TRUE(s.x("xdotool keydown 64 key 29 keyup 64")) << c.name;  // Alt-Y
    ASSERT_TRUE(s.waitForKeys(1)) << c.name;
    usleep(1500000);  // the tone, the device's tail and its closing
    const size_t before = s.keys().size();
    ASSERT_TRUE(s.x("xdotool key 53")) << c.name;  // x
    EXPECT_TRUE(s.waitForKeys(before + 1)) << c.name << ": the editor goes on";
    WindowFrame f = s.waitForFrame([](const WindowFrame& f) { return WindowSession::rowText(f, 2).rfind("xfirst", 0) == 0; });
    EXPECT_EQ(WindowSession::rowText(f, 2).rfind("xfirst", 0), 0u) << c.name << ": " << WindowSession::rowText(f, 2);
    EXPECT_EQ(s.stop(SIGTERM), 1) << c.name << ": it still ends as it should";
    if (!c.recorded) continue;
    const std::string raw = fileText(s.dir() + "/audio.raw");
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](int16_t v) { return v != 0; }).base();
    ASSERT_LT(first, last) << c.name << ": no tone in " << raw.size() << " bytes";
    int changes = 0;
    for (auto i = first; i + 1 < last; ++i) changes += (*i > 0) != (*(i + 1) > 0);
    const double seconds = double(last - first) / 22050, hz = changes / 2.0 / seconds;
    EXPECT_NEAR(hz, 1765, 30) << c.name;
    EXPECT_NEAR(seconds, 0.8, 0.15) << c.name;
    EXPECT_TRUE(std::all_of(last, samples.end(), [](int16_t v) { return v == 0; })) << c.name << ": silence after it";
  }
}

// Shift-Ins pastes the clipboard and the middle button the selection: each character typed as it
// is (scan code 0), a line end as Alt-S and Enter, Cyrillic in code page 866.
TEST(WindowPaste, ShiftInsAndTheMiddleButtonPasteAsABracketedPasteDoes) {
  SKIP_WITHOUT_WINDOW();
#ifndef ZOLTEN_X_SELECTION
  GTEST_SKIP() << "no X11 library to build the selection helper with";
#else
  WindowSession s;
  writeFile(s.dir() + "/text.txt", "first line\r\n");
  s.start({"text.txt"});
  const std::vector<std::string> pasted = {"61 00 00 00", "00 1F 08 02", "0D 1C 00 00", "E4 00 00 00"};
  const struct {
    const char* name;
    const char* xdotool;
  } cases[] = {
      {"Shift-Ins", "keydown 50 key 118 keyup 50"},
      {"the middle button", "mousemove 400 300 click 2"},
  };
  for (const auto& c : cases) {
    const std::string ready = s.dir() + "/selection-ready";
    ASSERT_EQ(std::system(("DISPLAY=" + s.display() + " " + ZOLTEN_X_SELECTION + " 'a\nф' 5 > " + ready + " &").c_str()),
              0);
    for (int waited = 0; waited < 5000 && fileText(ready).empty(); waited += 20) usleep(20000);
    const size_t before = s.keys().size();
    ASSERT_TRUE(s.x(std::string("xdotool ") + c.xdotool)) << c.name;
    s.waitForKeys(before + pasted.size());
    std::vector<std::string> got = s.keys();
    got.erase(got.begin(), got.begin() + long(before));
    EXPECT_EQ(got, pasted) << c.name;
  }
  s.stop(SIGKILL);
#endif
}

// What the X server's CLIPBOARD holds, as xclip reads it; empty when nobody owns it.
std::string xClipboard(const WindowSession& s) {
  std::string out;
  FILE* p = popen(("DISPLAY=" + s.display() + " xclip -o -selection clipboard 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// Ctrl-Ins puts the block on the window system's clipboard, in UTF-8 with the text's real
// characters, and still shifts it; text another program put there pastes in with Shift-Ins, a
// dash and guillemets kept in a UTF-8 text.
TEST(WindowClipboard, CtrlInsPutsTheBlockThereAndShiftInsPastesAnotherProgramsText) {
  SKIP_WITHOUT_WINDOW();
  if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is not installed";
  WindowSession s;
  writeFile(s.dir() + "/text.txt", "«Цитата» — слово…\r\nжук\r\n");
  s.start({"text.txt"});
  ASSERT_TRUE(s.x("xdotool keydown 64 key 46 keyup 64"));   // Alt-L
  ASSERT_TRUE(s.x("xdotool keydown 37 key 118 keyup 37"));  // Ctrl-Ins
  std::string held;
  for (int waited = 0; waited < 5000 && (held = xClipboard(s)) != "«Цитата» — слово…\n"; waited += 50) usleep(50000);
  EXPECT_EQ(held, "«Цитата» — слово…\n");
  const WindowFrame shifted = s.waitForFrame(
      [](const WindowFrame& f) { return WindowSession::rowText(f, 2).rfind(" \"Цитата\" - слово.", 0) == 0; });
  EXPECT_EQ(WindowSession::rowText(shifted, 2).rfind(" \"Цитата\" - слово.", 0), 0u) << WindowSession::rowText(shifted, 2);

  ASSERT_TRUE(s.x("sh -c \"printf 'x — «y» …\\n' | xclip -i -selection clipboard\""));
  for (int waited = 0; waited < 5000 && xClipboard(s) != "x — «y» …\n"; waited += 50) usleep(50000);
  ASSERT_TRUE(s.x("xdotool key 116 key 110"));                  // Down, Home
  ASSERT_TRUE(s.x("xdotool keydown 50 key 118 keyup 50 key 68"));  // Shift-Ins, F2
  const std::string saved = " «Цитата» — слово…\r\nx — «y» …\r\nжук\r\n";
  for (int waited = 0; waited < 5000 && fileText(s.dir() + "/text.txt") != saved; waited += 50) usleep(50000);
  EXPECT_EQ(fileText(s.dir() + "/text.txt"), saved);
  s.stop(SIGKILL);
}

// Gives keys that the PC keyboard lacks (F13, F14, F15) these key symbols in the X server's
// keymap, so that what they type reaches the window as text of no key of the PC's.
bool mapKeysThePcLacks(const WindowSession& s, const std::vector<std::string>& symbols) {
  const std::string path = s.dir() + "/keymap.xkb";
  if (!s.x("xkbcomp " + s.display() + " " + path)) return false;
  std::string keymap = fileText(path);
  for (size_t k = 0; k < symbols.size(); k++) {
    const std::string key = "key <FK" + std::to_string(13 + k) + ">";
    keymap = std::regex_replace(keymap, std::regex(key + " \\{[^}]*\\}"), key + " { [ " + symbols[k] + " ] }");
  }
  writeFile(path, keymap);
  return s.x("xkbcomp -w 0 " + path + " " + s.display());
}

// A character 866 lacks typed on the user's layout (the dash key of the Russian typewriter
// layout, left of Z: — and with Shift –) is typed as the terminal types it: as its stand-in with
// scan code 0 and the character beside it where the text's code page has it, so that a UTF-8
// text keeps it; an 866 text refuses it, and nothing reaches the buffer. So is text that no key
// of the PC keyboard typed (an input method's; here keys the PC lacks), each character with scan
// code 0, while the text behind a key that types by its own word (Alt-L) is not typed again.
TEST(WindowTyping, ACharacter866LacksIsKeptWhereTheTextsCodePageHasIt) {
  SKIP_WITHOUT_WINDOW();
  const std::string utf8 = "«ж» — да\r\n", cp866 = "\xA0\xA1\r\n";  // аб in 866
  const char* dashKey = "key 94 keydown 50 key 94 keyup 50 key 38 key 68";  // —, Shift –, ф, F2
  const char* noPcKey = "key 191 key 192 key 193 keydown 64 key 46 keyup 64 key 68";  // F13-F15, Alt-L, F2
  const struct {
    const char* name;
    bool russianLayout;  // else F13-F15 type — « ж
    const char* xdotool;
    std::string text, saved;
    std::vector<std::string> keys;  // the buffer words, F2 last
  } cases[] = {
      {"typed: a UTF-8 text keeps them", true, dashKey, utf8, "—–ф" + utf8,
       {"2D 00 00 00", "2D 00 02 00", "E4 1E 00 00", "00 3C 00 00"}},
      {"typed: an 866 text refuses them", true, dashKey, cp866, "\xE4" + cp866, {"E4 1E 00 00", "00 3C 00 00"}},
      {"no key's: a UTF-8 text keeps them", false, noPcKey, utf8, "—«ж" + utf8,
       {"2D 00 00 00", "22 00 00 00", "A6 00 00 00", "00 26 08 02", "00 3C 00 00"}},
      {"no key's: an 866 text refuses them", false, noPcKey, cp866, "\xA6" + cp866,
       {"A6 00 00 00", "00 26 08 02", "00 3C 00 00"}},
  };
  for (const auto& c : cases) {
    WindowSession s;
    writeFile(s.dir() + "/text.txt", c.text);
    s.start({"text.txt"});
    if (c.russianLayout)
      ASSERT_TRUE(s.x("setxkbmap 'ru(gost-6431-75-48)'")) << c.name;
    else
      ASSERT_TRUE(mapKeysThePcLacks(s, {"emdash", "guillemotleft", "Cyrillic_zhe"})) << c.name;
    ASSERT_TRUE(s.x(std::string("xdotool ") + c.xdotool)) << c.name;
    s.waitForKeys(c.keys.size());
    EXPECT_EQ(s.keys(), c.keys) << c.name;
    for (int waited = 0; waited < 5000 && fileText(s.dir() + "/text.txt") != c.saved; waited += 50) usleep(50000);
    EXPECT_EQ(fileText(s.dir() + "/text.txt"), c.saved) << c.name;
    s.stop(SIGKILL);
  }
}

bool asksToSave(const WindowFrame& f) {
  for (int row = 0; row < f.dump["rows"].asInt(); row++)
    if (WindowSession::rowText(f, row).find("Записать в файл (да - 1, нет - 0, продолжить редактирование - Esc) ?") !=
        std::string::npos)
      return true;
  return false;
}

// The ways a window run ends: the close button with the text unchanged or changed (the leaving
// question, answered), SIGTERM and SIGHUP with a changed text (its recovery file); the exit codes
// are the terminal's.
TEST(WindowClose, TheCloseButtonAsksTheLeavingQuestionAndSignalsWriteTheRecoveryFile) {
  SKIP_WITHOUT_WINDOW();
#ifndef ZOLTEN_WM_DELETE
  GTEST_SKIP() << "no X11 library to build the close-button helper with";
#else
  struct EndCase {
    const char* name;
    bool type;        // type "xyz" first
    int signal;       // 0: the close button
    const char* answer;  // xdotool keys answering the question, or nullptr when none is asked
    int exitCode;
    const char* saved;   // the file that must then hold "xyz" (nullptr: none)
  } cases[] = {
      {"close, unchanged: ends at once", false, 0, nullptr, 2, nullptr},
      {"close, changed: asked, 1 saves", true, 0, "key 10", 1, "text.txt"},
      {"close, changed: asked, 0 discards", true, 0, "key 19", 3, nullptr},
      {"SIGTERM, changed", true, SIGTERM, nullptr, 1, "text.txt.save"},
      {"SIGHUP, changed", true, SIGHUP, nullptr, 1, "text.txt.save"},
  };
  for (const EndCase& c : cases) {
    WindowSession s;
    writeFile(s.dir() + "/text.txt", "first line\r\n");
    s.start({"text.txt"});
    if (c.type) {
      ASSERT_TRUE(s.x("xdotool key 53 key 29 key 52")) << c.name;  // x y z
      ASSERT_TRUE(s.waitForKeys(3)) << c.name;
    }
    int code;
    if (c.signal) {
      code = s.stop(c.signal);
    } else {
      ASSERT_TRUE(s.x(std::string(ZOLTEN_WM_DELETE) + " " + std::to_string(s.windowId()))) << c.name;
      if (c.answer) {
        WindowFrame f = s.waitForFrame(asksToSave);
        EXPECT_TRUE(asksToSave(f)) << c.name << ": the leaving question";
        ASSERT_TRUE(s.x(std::string("xdotool ") + c.answer)) << c.name;
      }
      code = s.waitExit(10000);
    }
    EXPECT_EQ(code, c.exitCode) << c.name;
    if (c.saved) EXPECT_NE(fileText(s.dir() + "/" + c.saved).find("xyz"), std::string::npos) << c.name;
    else EXPECT_EQ(fileText(s.dir() + "/text.txt"), "first line\r\n") << c.name;
  }
#endif
}

}  // namespace
#else
TEST(Window, Skipped) { GTEST_SKIP() << WindowSession::unavailable(); }
#endif
