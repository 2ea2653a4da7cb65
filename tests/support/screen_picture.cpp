/*
 * Compares a screen with the picture a test expects and words the difference. A dump or the live
 * video page is first turned into a ScreenShot; pictureDifference then checks text and attributes
 * separately, each time laying the picture's rows over a span of the screen, filling them to its
 * width and marking the cells that differ. An empty string means agreement all the way up, so a
 * fault in the picture itself is passed on as text just as a difference is. expectScreen turns
 * text that is not empty into a test failure.
 */
#include "support/screen_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string_view>

#include "platform/cp866.h"
#include "platform/video.h"

namespace {

// The loop has no step of its own: decodeUtf8 moves i on. Working in glyphs makes one element one
// cell, where a Cyrillic letter takes two bytes in UTF-8.
std::u32string decode(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) out += pc::cp866::decodeUtf8(utf8, i);
  return out;
}

std::string encode(std::u32string_view glyphs) {
  std::string out;
  for (char32_t g : glyphs) pc::cp866::appendUtf8(out, g);
  return out;
}

// Two digits and the terminating null fill the buffer: 7 gives "07".
std::string hex2(uint8_t value) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", value);
  return buf;
}

// The rows and columns a picture covers, in screen terms (1-based, inclusive).
struct Span {
  int firstRow, lastRow, firstCol, lastCol;
  // Both ends count: columns 6 to 10 are 5 wide.
  int width() const { return lastCol - firstCol + 1; }
};

// Must pass before any cell is read, because the callers turn these numbers into indexes without
// another check. The result is a full report line, or empty when the span fits.
std::string spanProblem(const ScreenShot& screen, const Span& s) {
  if (s.firstRow < 1 || s.lastRow > screen.rows)
    return "the picture's rows " + std::to_string(s.firstRow) + "-" + std::to_string(s.lastRow) +
           " are not all on the screen of " + std::to_string(screen.rows) + " rows\n";
  if (s.firstCol < 1 || s.lastCol > screen.cols || s.firstCol > s.lastCol)
    return "the picture's columns " + std::to_string(s.firstCol) + "-" + std::to_string(s.lastCol) +
           " are not on the screen of " + std::to_string(screen.cols) + " columns\n";
  return "";
}

// Two rows from row 3 cover 3 to 3 + 2 - 1 = 4. A lastCol of 0 becomes the screen's last column.
Span spanOf(const ScreenShot& screen, const ScreenArea& area, size_t rowCount) {
  return {area.row, area.row + static_cast<int>(rowCount) - 1, area.col,
          area.lastCol == 0 ? screen.cols : area.lastCol};
}

// Both pictures of one kind (text or attributes), every row shown, the differing ones marked
// '>' and their differing cells '^' under the actual row. Empty when they agree.
std::string differingPictures(const std::string& title, const Span& s, const std::vector<std::u32string>& expected,
                              const std::vector<std::u32string>& actual, const std::vector<std::u32string>& marks) {
  bool differs = false;
  for (const auto& m : marks) differs = differs || m.find(U'^') != std::u32string::npos;
  if (!differs) return "";
  // The label is 8 characters wide up to and including the bar, for row numbers of up to three
  // digits; the caret line below starts with 8 blanks to stay aligned with it.
  auto label = [&](size_t i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "  %c%3d |", marks[i].find(U'^') != std::u32string::npos ? '>' : ' ',
                  s.firstRow + static_cast<int>(i));
    return std::string(buf);
  };
  std::string out = title + " of rows " + std::to_string(s.firstRow) + "-" + std::to_string(s.lastRow) +
                    ", columns " + std::to_string(s.firstCol) + "-" + std::to_string(s.lastCol) + "\n expected:\n";
  for (size_t i = 0; i < expected.size(); i++) out += label(i) + encode(expected[i]) + "|\n";
  out += " actual:\n";
  for (size_t i = 0; i < actual.size(); i++) {
    out += label(i) + encode(actual[i]) + "|\n";
    if (marks[i].find(U'^') != std::u32string::npos) {
      // Trailing blanks are dropped so that the line ends at its last caret.
      std::u32string caret = marks[i];
      while (!caret.empty() && caret.back() == U' ') caret.pop_back();
      out += "        " + encode(caret) + "\n";
    }
  }
  return out;
}

// Walks the actual row's length, so expected must be at least as long; textDifference makes both
// as wide as the span.
std::u32string marksOf(const std::u32string& expected, const std::u32string& actual) {
  std::u32string m(actual.size(), U' ');
  for (size_t c = 0; c < actual.size(); c++)
    if (expected[c] != actual[c]) m[c] = U'^';
  return m;
}

std::string textDifference(const ScreenShot& screen, const ScreenPicture& picture) {
  if (picture.text.empty()) return "";
  const Span s = spanOf(screen, picture.area, picture.text.size());
  if (std::string problem = spanProblem(screen, s); !problem.empty()) return problem;
  std::vector<std::u32string> expected, actual, marks;
  for (size_t i = 0; i < picture.text.size(); i++) {
    // Decoded before it is measured, since the width is counted in glyphs and not in bytes.
    std::u32string row = decode(picture.text[i]);
    if (static_cast<int>(row.size()) > s.width())
      return "the picture's row " + std::to_string(s.firstRow + static_cast<int>(i)) + " is wider than its " +
             std::to_string(s.width()) + " columns\n";
    row.resize(s.width(), U' ');
    expected.push_back(row);
    // The span counts from 1 and the vectors from 0: row 2, columns 6 to 10 is glyphs[1].substr(5,
    // 5).
    actual.push_back(screen.glyphs[s.firstRow - 1 + i].substr(s.firstCol - 1, s.width()));
    marks.push_back(marksOf(expected.back(), actual.back()));
  }
  return differingPictures("text", s, expected, actual, marks);
}

std::string legendText(const AttrLegend& legend) {
  std::string out = " legend:";
  for (const auto& [ch, attr] : legend) out += std::string(" ") + ch + "=" + hex2(attr);
  return out + "\n";
}

// The legend character for an attribute: the expected one when it stands for it, '?' when none does.
char32_t legendCharFor(const AttrLegend& legend, uint8_t attr, char expected) {
  // Tried first because several characters may share an attribute: if a and b both mean 07, an
  // expected b must not come back as a. The at call relies on attrDifference having checked that
  // the legend has the character.
  if (legend.at(expected) == attr) return static_cast<unsigned char>(expected);
  for (const auto& [ch, value] : legend)
    if (value == attr) return static_cast<unsigned char>(ch);
  return U'?';
}

// Works as textDifference does, but compares attribute values; the legend characters serve only to
// write and show them.
std::string attrDifference(const ScreenShot& screen, const ScreenPicture& picture) {
  if (picture.attrs.empty()) return "";
  const Span s = spanOf(screen, picture.area, picture.attrs.size());
  if (std::string problem = spanProblem(screen, s); !problem.empty()) return problem;
  if (picture.legend.count('?')) return "the legend cannot give '?': it shows the attributes the legend lacks\n";
  std::vector<std::u32string> expected, actual, marks;
  std::string unknown;  // attributes the legend has no character for, each with its first cell
  std::set<uint8_t> listed;
  for (size_t i = 0; i < picture.attrs.size(); i++) {
    std::string row = picture.attrs[i];
    const int screenRow = s.firstRow + static_cast<int>(i);
    // An empty row is refused here, unlike in a text picture, because its last character has to
    // fill the remaining cells.
    if (row.empty() || static_cast<int>(row.size()) > s.width())
      return "the attribute picture's row " + std::to_string(screenRow) + " has " + std::to_string(row.size()) +
             " characters for " + std::to_string(s.width()) + " columns\n";
    for (char ch : row)
      if (!picture.legend.count(ch))
        return std::string("the legend has no '") + ch + "' (row " + std::to_string(screenRow) + ")\n";
    // On ten columns "....r" becomes "....rrrrrr".
    row.resize(s.width(), row.back());
    std::u32string want(row.begin(), row.end()), got, mark;
    for (int c = 0; c < s.width(); c++) {
      const uint8_t attr = screen.attrs[screenRow - 1][s.firstCol - 1 + c];
      got += legendCharFor(picture.legend, attr, row[c]);
      // Set by value, so a cell can never differ merely because another legend character has the
      // same attribute.
      mark += picture.legend.at(row[c]) == attr ? U' ' : U'^';
      // insert reports true only the first time, so each unknown attribute is listed once, with
      // its first cell counted row by row from the left.
      if (got.back() == U'?' && listed.insert(attr).second)
        unknown += " ?=" + hex2(attr) + " first at row " + std::to_string(screenRow) + ", column " +
                   std::to_string(s.firstCol + c) + "\n";
    }
    expected.push_back(want);
    actual.push_back(got);
    marks.push_back(mark);
  }
  std::string out = differingPictures("attributes", s, expected, actual, marks);
  // An unknown attribute cannot equal an expected one, so whenever unknown has text there is a
  // difference to attach it to.
  return out.empty() ? out : out + legendText(picture.legend) + unknown;
}

}  // namespace

ScreenShot screenOfDump(const Json& dump) {
  ScreenShot shot;
  shot.cols = static_cast<int>(dump["cols"].asInt());
  shot.rows = static_cast<int>(dump["rows"].asInt());
  for (int r = 0; r < shot.rows; r++) {
    std::u32string glyphs = decode(dump["text"][r].string);
    // Fills a short row with blanks, giving it as many glyphs as attributes.
    glyphs.resize(shot.cols, U' ');
    shot.glyphs.push_back(glyphs);
    const std::string& hex = dump["attr"][r].string;
    std::vector<uint8_t> attrs;
    // Two hex digits per cell: in "1E0707" cell 0 is 1E and cell 1 is 07. A row with too few
    // digits makes substr or stoi throw.
    for (int c = 0; c < shot.cols; c++)
      attrs.push_back(static_cast<uint8_t>(std::stoi(hex.substr(2 * c, 2), nullptr, 16)));
    shot.attrs.push_back(attrs);
  }
  return shot;
}

// The glyph of a cell for a picture: as the dump gives it, except that the two cells the PC
// shows blank besides the blank itself keep apart from it, so a picture's blank means 20h.
char32_t pictureGlyph(uint8_t ch) {
  if (ch == 0x00) return U'␀';
  if (ch == 0xFF) return U'⍽';
  return pc::cp866::glyph(ch);
}

ScreenShot shownScreen() {
  namespace video = pc::video;
  ScreenShot shot;
  shot.cols = video::columns();
  shot.rows = video::rows();
  const uint16_t* cells = video::pageCells(video::activePage());
  for (int r = 0; r < shot.rows; r++) {
    std::u32string glyphs;
    std::vector<uint8_t> attrs;
    for (int c = 0; c < shot.cols; c++) {
      // Rows are found by the stride, not by the visible width. The low byte of a cell is the
      // character, the high byte its attribute: 1E8F is character 8F in 1E.
      const uint16_t cell = cells[r * video::rowStride() + c];
      glyphs += pictureGlyph(static_cast<uint8_t>(cell));
      attrs.push_back(static_cast<uint8_t>(cell >> 8));
    }
    shot.glyphs.push_back(glyphs);
    shot.attrs.push_back(attrs);
  }
  return shot;
}

std::string pictureDifference(const ScreenShot& screen, const ScreenPicture& picture) {
  // Without this a picture with nothing to compare would count as a match.
  if (picture.text.empty() && picture.attrs.empty()) return "the picture has no rows\n";
  return textDifference(screen, picture) + attrDifference(screen, picture);
}

bool expectScreen(const ScreenShot& screen, const ScreenPicture& picture, std::source_location where) {
  const std::string difference = pictureDifference(screen, picture);
  if (difference.empty()) return true;
  // The failure is not fatal and the test runs on; the returned false lets a caller stop by
  // itself.
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "the screen is not the picture:\n"
                                                                     << difference;
  return false;
}
