// Frames and the bytes the renderer writes for them: replayed on a terminal model, the screen
// must show the frame, and the bytes must be the few that a change needs.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/terminal/term_render.h"
#include "vt_model.h"

using namespace terminal;

namespace {

bool blankChar(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// The terminal model shows the frame: glyphs, colours (for a blank only its background), cursor.
::testing::AssertionResult shows(const VtModel& vt, const Frame& f, const RenderOptions& o) {
  for (int r = 0; r < f.rows; r++) {
    for (int c = 0; c < f.cols; c++) {
      const uint8_t ch = f.at(r, c) & 0xFF, attr = f.at(r, c) >> 8;
      const VtModel::Cell& got = vt.at(r, c);
      const int bg = o.brightBackground ? attr >> 4 : (attr >> 4) & 7;
      char32_t glyph = blankChar(ch) ? U' ' : pc::cp866::glyph(ch);
      int fg = o.boldForBright ? (got.bold ? 8 : 0) | (got.fg & 7) : got.fg;
      bool ok = got.ch == glyph && got.bg == bg;
      if (!blankChar(ch)) ok = ok && fg == (attr & 15) && got.blink == (!o.brightBackground && (attr & 0x80));
      if (!ok)
        return ::testing::AssertionFailure() << "cell " << r << "," << c << ": want ch " << int(ch) << " attr "
                                             << int(attr) << ", got U+" << std::hex << int(got.ch) << " fg " << got.fg
                                             << " bg " << got.bg << " blink " << got.blink;
    }
  }
  if (vt.cursorVisible() != f.cursorVisible) return ::testing::AssertionFailure() << "cursor visibility";
  if (f.cursorVisible) {
    if (vt.row() != f.cursorRow || vt.col() != f.cursorCol)
      return ::testing::AssertionFailure() << "cursor at " << vt.row() << "," << vt.col() << ", want "
                                           << f.cursorRow << "," << f.cursorCol;
    if (vt.cursorShape() != (f.cursorShape == CursorShape::BLOCK ? 1 : 3))
      return ::testing::AssertionFailure() << "cursor shape " << vt.cursorShape();
  }
  if (vt.insideSync()) return ::testing::AssertionFailure() << "synchronized update left open";
  if (vt.unknownSequences()) return ::testing::AssertionFailure() << "sequences the model does not know";
  return ::testing::AssertionSuccess();
}

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed) {}
  int below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(n));
  }

 private:
  uint32_t state_;
};

uint16_t randomCell(Random& rnd) {
  static const uint8_t CHARS[] = {' ', ' ', 'a', 'b', 'Z', 0xA0, 0xE0, 0xB0, 0xC4, 0x01, 0x00, 0xFF, 0x7F, 0xDB, 0x0E};
  static const uint8_t ATTRS[] = {0x07, 0x07, 0x07, 0x1E, 0x70, 0x4F, 0x87, 0x0E, 0x2F, 0x17, 0x07, 0xF1};
  return static_cast<uint16_t>(ATTRS[rnd.below(sizeof ATTRS)] << 8 | CHARS[rnd.below(sizeof CHARS)]);
}

void randomRow(Random& rnd, Frame& f, int r) {
  int len = rnd.below(f.cols + 1);
  for (int c = 0; c < f.cols; c++) f.at(r, c) = c < len ? randomCell(rnd) : 0x0720;
}

// Rows from `first` on moved sideways by `by` cells (left when positive), as when the window
// scrolls over long lines: the cells that come in are new.
void shiftRows(Random& rnd, Frame& f, int first, int by) {
  const Frame old = f;
  for (int r = first; r < f.rows; r++)
    for (int c = 0; c < f.cols; c++) {
      const int from = c + by;
      f.at(r, c) = from >= 0 && from < f.cols ? old.at(r, from) : randomCell(rnd);
    }
}

// Changes of the kinds the editor makes: a few cells, rows scrolled within a band, a row
// rewritten, the cursor moved or hidden, rows shifted sideways, everything new.
void mutate(Random& rnd, Frame& f) {
  switch (rnd.below(7)) {
    case 0: {
      int n = 1 + rnd.below(4);
      for (int k = 0; k < n; k++) f.at(rnd.below(f.rows), rnd.below(f.cols)) = randomCell(rnd);
      break;
    }
    case 1:
    case 2: {
      int top = rnd.below(f.rows - 1), bottom = top + 1 + rnd.below(f.rows - top - 1);
      int n = 1 + rnd.below(bottom - top);
      bool up = rnd.below(2);
      Frame old = f;
      for (int r = top; r <= bottom; r++) {
        int from = up ? r + n : r - n;
        if (from >= top && from <= bottom)
          for (int c = 0; c < f.cols; c++) f.at(r, c) = old.at(from, c);
        else randomRow(rnd, f, r);
      }
      break;
    }
    case 3: randomRow(rnd, f, rnd.below(f.rows)); break;
    case 4:
      f.cursorVisible = rnd.below(4) != 0;
      f.cursorRow = rnd.below(f.rows);
      f.cursorCol = rnd.below(f.cols);
      f.cursorShape = rnd.below(2) ? CursorShape::BLOCK : CursorShape::UNDERLINE;
      break;
    case 5: {
      const int by = 1 + rnd.below(f.cols / 2);
      shiftRows(rnd, f, rnd.below(f.rows / 2), rnd.below(2) ? by : -by);
      break;
    }
    default:
      for (int r = 0; r < f.rows; r++) randomRow(rnd, f, r);
  }
}

TEST(TerminalRenderer, ReplayedFramesShowExactly) {
  const RenderOptions variants[] = {
      {},
      {.truecolor = true},
      {.brightBackground = true},
      {.synchronizedOutput = true, .scrollSequences = false},
      {.boldForBright = true},
      // GNU screen: what is erased or scrolled in takes the terminal's default colours.
      {.backgroundErase = false},
      {.scrollSequences = false, .backgroundErase = false},
  };
  int variant = 0;
  for (const RenderOptions& o : variants) {
    Random rnd(1234 + variant++);
    Renderer renderer(o);
    VtModel vt(20, 8, o.backgroundErase);
    Frame f(20, 8);
    for (int step = 0; step < 400; step++) {
      mutate(rnd, f);
      vt.feed(renderer.render(f));
      ASSERT_TRUE(shows(vt, f, o)) << "options " << variant << ", step " << step;
    }
  }
}

TEST(TerminalRenderer, RepaintAfterInvalidateAndSizeChange) {
  Renderer renderer;
  Frame f(10, 3);
  f.at(1, 1) = 0x1E41;
  VtModel vt(10, 3);
  vt.feed(renderer.render(f));
  EXPECT_TRUE(shows(vt, f, {}));

  // Someone else wrote over the screen: after invalidate the frame is drawn whole again.
  VtModel fresh(10, 3);
  fresh.feed("\x1b[44mgarbage");
  renderer.invalidate();
  fresh.feed(renderer.render(f));
  EXPECT_TRUE(shows(fresh, f, {}));

  Frame bigger(12, 4);
  bigger.at(3, 11) = 0x0758;
  VtModel wide(12, 4);
  wide.feed("\x1b[41mold\x1b[?25l");  // the same terminal, grown: the cursor stays hidden
  wide.feed(renderer.render(bigger));
  EXPECT_TRUE(shows(wide, bigger, {}));
}

TEST(TerminalRenderer, UnchangedFrameWritesNothing) {
  Renderer renderer;
  Frame f(80, 25);
  f.cursorVisible = true;
  f.at(0, 0) = 0x0741;
  renderer.render(f);
  EXPECT_EQ(renderer.render(f), "");
}

TEST(TerminalRenderer, FirstFrameStartsFromKnownState) {
  Renderer renderer;
  Frame f(4, 2);
  f.at(0, 0) = 0x0741;
  f.at(0, 1) = 0x0762;
  f.cursorVisible = true;
  f.cursorRow = 1;
  EXPECT_EQ(renderer.render(f), "\x1b[0;37;40m\x1b[2J\x1b[HAb\n\r\x1b[3 q\x1b[?25h");
}

// Typing a character: the cell at the cursor, the column number on the status line, and the
// cursor one to the right, in a dozen bytes.
TEST(TerminalRenderer, TypedCharacterAndStatusDigit) {
  Renderer renderer;
  Frame f(80, 25);
  auto put = [&f](int row, int col, const char* s) {
    for (int i = 0; s[i]; i++) f.at(row, col + i) = static_cast<uint16_t>(0x0700 | static_cast<uint8_t>(s[i]));
  };
  put(0, 27, "col=5");
  f.cursorVisible = true;
  f.cursorRow = 10;
  f.cursorCol = 4;
  renderer.render(f);
  put(10, 4, "x");
  put(0, 31, "6");
  f.cursorCol = 5;
  EXPECT_EQ(renderer.render(f), "x\x1b" "7\x1b[;32H6\x1b" "8");
}

TEST(TerminalRenderer, MovedRowsScrollTheRegion) {
  Renderer renderer;
  Frame f(80, 25);
  auto line = [](Frame& fr, int row, int n) {
    // Cyrillic text with a number, different on every line
    std::string s = "строка " + std::to_string(n) + " текст текст текст текст текст текст текст";
    std::string cp = pc::cp866::fromUtf8(s);
    for (int c = 0; c < fr.cols; c++)
      fr.at(row, c) = static_cast<uint16_t>(0x0700 | (c < int(cp.size()) ? static_cast<uint8_t>(cp[c]) : ' '));
  };
  for (int r = 2; r < 25; r++) line(f, r, r);
  f.cursorVisible = true;
  f.cursorRow = 24;
  VtModel vt(80, 25);
  vt.feed(renderer.render(f));
  Frame next = f;
  for (int r = 2; r < 24; r++)
    for (int c = 0; c < 80; c++) next.at(r, c) = f.at(r + 1, c);
  line(next, 24, 99);
  std::string bytes = renderer.render(next);
  vt.feed(bytes);
  EXPECT_TRUE(shows(vt, next, {}));
  EXPECT_NE(bytes.find("\x1b[3r\x1b[S\x1b[r"), std::string::npos) << bytes;
  EXPECT_LT(bytes.size(), 120u);  // one new line, not 23
}

// The window scrolled sideways over long lines: each row is shifted in the terminal (characters
// deleted at its start to move it left, blanks inserted to move it right) and only the cells
// that come in are drawn, in whatever colours the rows have.
TEST(TerminalRenderer, RowsMovedSidewaysAreShiftedInPlace) {
  struct Case {
    const char* what;
    int by;
    uint16_t attr;
    RenderOptions options;
    const char* shift;  // the sequence that shifts a row; nullptr: none may be written
  };
  const Case cases[] = {
      {"left by half a screen", 40, 0x0700, {}, "[40P"},
      {"right by half a screen", -40, 0x0700, {}, "[40@"},
      {"left by one column", 1, 0x0700, {}, "[P"},
      {"right by one column, on blue", -1, 0x1E00, {}, "[@"},
      {"left, in a terminal that erases with its own colours", 40, 0x1E00, {.backgroundErase = false}, "[40P"},
      {"left by more than the overlap can mend", 76, 0x0700, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Renderer renderer(c.options);
    VtModel vt(80, 25, c.options.backgroundErase);
    Random rnd(99);
    const std::string words = pc::cp866::fromUtf8("строка текст облако, собака лошадь птица коза свой мой ");
    std::vector<std::string> lines;
    for (int r = 0; r < 25; r++) {
      std::string line;
      while (line.size() < 240) line += words.substr(size_t(rnd.below(int(words.size()))));
      lines.push_back(line);
    }
    auto window = [&](int left) {
      Frame f(80, 25);
      for (int r = 2; r < 25; r++)
        for (int col = 0; col < 80; col++)
          f.at(r, col) = static_cast<uint16_t>(c.attr | static_cast<uint8_t>(lines[size_t(r)][size_t(left + col)]));
      f.cursorVisible = true;
      f.cursorRow = 12;
      f.cursorCol = 40;
      return f;
    };
    const int from = c.by > 0 ? 0 : -c.by;
    vt.feed(renderer.render(window(from)));
    const Frame next = window(from + c.by);
    const std::string bytes = renderer.render(next);
    vt.feed(bytes);
    EXPECT_TRUE(shows(vt, next, c.options));
    if (!c.shift) {
      EXPECT_EQ(bytes.find("P"), std::string::npos) << bytes;
      continue;
    }
    size_t shifts = 0;
    for (size_t at = bytes.find(c.shift); at != std::string::npos; at = bytes.find(c.shift, at + 1)) shifts++;
    EXPECT_EQ(shifts, 23u) << bytes;
    // What comes in is at most half of each row: the old way wrote them whole.
    EXPECT_LT(bytes.size(), 23u * 80 * 2 / 2 + 23 * 12) << bytes;
  }
}

TEST(TerminalRenderer, BlankTailIsErased) {
  Renderer renderer;
  Frame f(80, 3);
  for (int c = 0; c < 80; c++) f.at(1, c) = 0x0778;
  renderer.render(f);
  for (int c = 3; c < 80; c++) f.at(1, c) = 0x0720;
  // The cursor waits to wrap at the end of the row just written: CR takes it back.
  EXPECT_EQ(renderer.render(f), "\r\x1b[3C\x1b[K");
}

TEST(TerminalRenderer, ColoursOfAttributes) {
  struct Case {
    RenderOptions options;
    uint8_t attr;
    const char* sgr;
  };
  const Case cases[] = {
      {{}, 0x07, "\x1b[0;37;40m"},
      {{}, 0x01, "\x1b[0;34;40m"},  // blue is ANSI 4
      {{}, 0x04, "\x1b[0;31;40m"},  // red is ANSI 1
      {{}, 0x06, "\x1b[0;33;40m"},  // brown
      {{}, 0x1E, "\x1b[0;93;44m"},
      {{}, 0x4F, "\x1b[0;97;41m"},
      {{}, 0x87, "\x1b[0;37;40;5m"},
      {{.brightBackground = true}, 0x87, "\x1b[0;37;100m"},
      {{.brightBackground = true}, 0xC0, "\x1b[0;30;101m"},
      {{.truecolor = true}, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {{.truecolor = true}, 0x9F, "\x1b[0;38;2;255;255;255;48;2;0;0;170;5m"},
      {{.boldForBright = true}, 0x0E, "\x1b[0;1;33;40m"},
  };
  for (const Case& c : cases) EXPECT_EQ(Renderer(c.options).sgrFor(c.attr), c.sgr) << int(c.attr);
}

TEST(TerminalRenderer, ControlCellsAsPcGlyphs) {
  Renderer renderer;
  Frame f(8, 1);
  const uint8_t cells[] = {0x01, 0x7F, 0xB0, 0xE0, 0x00, 0x1B, 0xFC, 0x10};
  for (int c = 0; c < 8; c++) f.at(0, c) = static_cast<uint16_t>(0x0700 | cells[c]);
  std::string out = renderer.render(f);
  EXPECT_NE(out.find("☺⌂░р ←№►"), std::string::npos) << out;
}

TEST(TerminalRenderer, SynchronizedOutputWrapsLargerUpdatesOnly) {
  Renderer renderer({.synchronizedOutput = true});
  Frame f(80, 25);
  std::string first = renderer.render(f);
  EXPECT_EQ(first.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(first.substr(first.size() - 8), "\x1b[?2026l");
  f.at(5, 5) = 0x0741;
  EXPECT_EQ(renderer.render(f).find("2026"), std::string::npos);
}

TEST(TerminalRenderer, CursorHiddenAndShapes) {
  Renderer renderer;
  Frame f(10, 2);
  f.cursorVisible = true;
  f.cursorShape = CursorShape::BLOCK;
  EXPECT_NE(renderer.render(f).find("\x1b[1 q\x1b[?25h"), std::string::npos);
  f.cursorVisible = false;
  EXPECT_EQ(renderer.render(f), "\x1b[?25l");
  f.cursorVisible = true;
  f.cursorShape = CursorShape::UNDERLINE;
  EXPECT_EQ(renderer.render(f), "\x1b[3 q\x1b[?25h");
}

}  // namespace
