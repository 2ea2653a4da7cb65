// Screen expectations written as pictures: the rows a test expects to see, as text and, where
// the colours matter, as one legend character per cell. A failure shows the expected and the
// actual picture one above the other, the differing rows marked with '>' and their differing
// cells with '^' below.
//
//   expectScreen(shownScreen(), {
//       .area = {.row = 2},
//       .text = {"Сдвиг по блоку"},
//       .attrs = {"yyyyyrrrrrrrrr"},
//       .legend = {{'y', 0x0E}, {'r', 0x4F}},
//   });
#pragma once
#include <cstdint>
#include <map>
#include <source_location>
#include <string>
#include <vector>

#include "support/json.h"

// The cells of a screen as a test reads them: a glyph and an attribute per cell.
struct ScreenShot {
  int cols = 0, rows = 0;
  std::vector<std::u32string> glyphs;       // a row each, one glyph per cell
  std::vector<std::vector<uint8_t>> attrs;  // a row each, one attribute per cell
};

// The screen in a headless run's dump.
ScreenShot screenOfDump(const Json& dump);
// The page the booted machine shows now, its cells as the glyphs the dump would give them, but
// 00h as '␀' and FFh as '⍽' where the dump has blanks: a blank in a picture is a blank (20h).
ScreenShot shownScreen();

// Where a picture lies on the screen: its rows start at `row` (rows below the picture are not
// compared), its cells run from column `col` to `lastCol`.
struct ScreenArea {
  int row = 1;
  int col = 1;
  int lastCol = 0;  // 0: the screen's last column
};

// The attribute each character of an attribute picture stands for; a failure shows an attribute
// the legend lacks as '?', which a legend therefore cannot give.
using AttrLegend = std::map<char, uint8_t>;

struct ScreenPicture {
  ScreenArea area = {};
  // UTF-8, a string per screen row; the cells after a short row are expected blank. Empty: the
  // text is not compared.
  std::vector<std::string> text = {};
  // A legend character per cell; a short row's last character stands for the rest of its cells.
  // Empty: the attributes are not compared.
  std::vector<std::string> attrs = {};
  AttrLegend legend = {};
};

// Empty when the screen shows the picture; else the expected and the actual pictures of what
// differs (text, attributes or both), or what is wrong with the picture itself.
std::string pictureDifference(const ScreenShot& screen, const ScreenPicture& picture);

// A test failure at the caller's line when the screen does not show the picture.
bool expectScreen(const ScreenShot& screen, const ScreenPicture& picture,
                  std::source_location where = std::source_location::current());
