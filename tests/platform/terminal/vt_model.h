// A small model of an xterm-like terminal, enough to replay what the renderer writes and read
// the screen back: cursor moves, colours (16 colours and the VGA truecolour palette, mapped back
// to PC colour numbers), erasing with the current background (or, as GNU screen does, with the
// terminal's own default colours, DEFAULT_BG), scroll regions, characters deleted and inserted
// in a row, save/restore of the cursor, deferred wrap at the right margin, UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866.h"

// Bytes go in through feed(), which sends each one down one of three paths: escape sequences,
// control characters or printable text. All three act on the same cursor, current colours, scroll
// region and cell grid, and the accessors read the result back. Rows and columns count from 0
// here, while the sequences count from 1. Input the model does not handle is mostly counted in
// unknown_ rather than rejected, so a caller can check that count.
class VtModel {
 public:
  struct Cell {
    char32_t ch = U' ';
    int fg = 7, bg = 0;
    bool blink = false, bold = false;
  };

  // Distinct from 0, which is PC black, so a reader can tell a cell erased to the terminal's own
  // background from one painted black.
  static constexpr int DEFAULT_BG = -1;  // the terminal's default background: no PC colour

  VtModel(int cols, int rows, bool backgroundErase = true)
      : cols_(cols), rows_(rows), cells_(size_t(cols) * rows), bottom_(rows - 1), bce_(backgroundErase) {
    if (!bce_)
      for (Cell& c : cells_) c.bg = DEFAULT_BG;
  }

  // No parser state is kept between calls: a sequence cut off at the end of bytes is consumed and
  // not resumed by the next call, so pass whole sequences.
  void feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1B) {
        i = escape(bytes, i);
        continue;
      }
      if (b < 0x20) {
        control(b);
        i++;
        continue;
      }
      // decodeUtf8 moves its index past the whole character, so a multi-byte character still takes
      // one cell.
      size_t at = i;
      char32_t ch = pc::cp866::decodeUtf8(bytes, at);
      i = at;
      print(ch);
    }
  }

  const Cell& at(int row, int col) const { return cells_[size_t(row) * cols_ + col]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return shape_; }
  bool insideSync() const { return sync_; }
  int unknownSequences() const { return unknown_; }
  const std::string& lastOsc() const { return osc_; }  // the text of the last OSC: "2;title"

 private:
  void print(char32_t ch) {
    // The wrap owed by a full row happens only now, when another character arrives. Writing the
    // bottom right cell therefore does not scroll the screen by itself.
    if (wrapPending_) {
      col_ = 0;
      lineFeed();
      wrapPending_ = false;
    }
    Cell& c = cells_[size_t(row_) * cols_ + col_];
    c = {ch, fg_, bg_, blink_, bold_};
    // The cursor stays on the last column, which keeps col_ a valid index while the wrap is owed.
    if (col_ == cols_ - 1) wrapPending_ = true;
    else col_++;
  }

  void control(uint8_t b) {
    switch (b) {
      case '\r': col_ = 0; wrapPending_ = false; break;
      // A line feed keeps the column; only a carriage return goes back to column 0.
      case '\n': lineFeed(); wrapPending_ = false; break;
      case '\b': if (col_ > 0) col_--; wrapPending_ = false; break;
      case 0x07: break;
      default: unknown_++;
    }
  }

  void lineFeed() {
    // Only the bottom row of the region scrolls. A cursor below the region moves down until the
    // last row and then stays there.
    if (row_ == bottom_) scroll(top_, bottom_, 1);
    else if (row_ < rows_ - 1) row_++;
  }

  // Copies in place, so rows are visited in the direction that reads each source before it is
  // overwritten. With top 0, bottom 4 and n = 2, rows 0 to 2 take rows 2 to 4, and rows 3 and 4
  // become blank.
  void scroll(int top, int bottom, int n) {  // n > 0: up
    const Cell blank = erased();
    if (n > 0) {
      for (int r = top; r <= bottom; r++)
        for (int c = 0; c < cols_; c++)
          cells_[size_t(r) * cols_ + c] = r + n <= bottom ? cells_[size_t(r + n) * cols_ + c] : blank;
    } else {
      n = -n;
      for (int r = bottom; r >= top; r--)
        for (int c = 0; c < cols_; c++)
          cells_[size_t(r) * cols_ + c] = r - n >= top ? cells_[size_t(r - n) * cols_ + c] : blank;
    }
  }

  // Characters deleted at the cursor (n < 0: the rest of the row moves left) or blanks inserted
  // there (the rest moves right, off the edge); what comes in is erased.
  void shiftRow(int n) {
    Cell* row = &cells_[size_t(row_) * cols_];
    // With n = -2, column c takes column c + 2, going left to right; inserting runs right to left
    // for the same reason as in scroll().
    if (n < 0) {
      for (int c = col_; c < cols_; c++) row[c] = c - n < cols_ ? row[c - n] : erased();
    } else {
      for (int c = cols_ - 1; c >= col_; c--) row[c] = c - n >= col_ ? row[c - n] : erased();
    }
  }

  // Erased cells take the current background but not the current foreground, blink or bold.
  Cell erased() const { return {U' ', 7, bce_ ? bg_ : DEFAULT_BG, false, false}; }

  // Returns the index of the first byte after the sequence, which feed() continues from.
  size_t escape(std::string_view s, size_t i) {
    if (i + 1 >= s.size()) return s.size();
    char c = s[i + 1];
    if (c == '7') {
      saved_ = {row_, col_, fg_, bg_, blink_, bold_};
      return i + 2;
    }
    // Without an earlier save this restores the defaults of Saved: the top left corner, 7 on 0.
    if (c == '8') {
      row_ = saved_.row, col_ = saved_.col, fg_ = saved_.fg, bg_ = saved_.bg, blink_ = saved_.blink,
      bold_ = saved_.bold;
      wrapPending_ = false;
      return i + 2;
    }
    if (c == 'M') {
      if (row_ == top_) scroll(top_, bottom_, -1);
      else if (row_ > 0) row_--;
      return i + 2;
    }
    if (c == ']') {  // OSC: the window title and the like, ended by BEL or ST; nothing shown
      size_t j = i + 2;
      while (j < s.size() && s[j] != '\x07' && !(s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\')) j++;
      osc_ = std::string(s.substr(i + 2, j - i - 2));
      // BEL is one byte and ST is two, so the terminator's length decides where text resumes. An
      // unended OSC uses up the input.
      return j >= s.size() ? j : s[j] == '\x07' ? j + 1 : j + 2;
    }
    if (c != '[') {
      unknown_++;
      return i + 2;
    }
    size_t j = i + 2;
    std::string params, inter;
    while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) params += s[j++];
    while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) inter += s[j++];
    if (j >= s.size()) return j;
    csi(params, inter, s[j]);
    return j + 1;
  }

  // The loop runs one step past the end to store the last field, so the result is never empty and
  // callers may read element 0. "5;;7" gives 5, fallback, 7.
  static std::vector<int> numbers(const std::string& p, int fallback) {
    std::vector<int> out;
    std::string cur;
    bool any = false;
    for (size_t k = 0; k <= p.size(); k++) {
      if (k == p.size() || p[k] == ';') {
        out.push_back(cur.empty() ? fallback : std::stoi(cur));
        cur.clear();
      } else {
        cur += p[k];
        any = true;
      }
    }
    (void)any;
    return out;
  }

  // ANSI has red in bit 0 and blue in bit 2, PC colours the reverse, so the two bits swap: ANSI 1
  // (red) becomes 4, ANSI 3 (yellow) becomes 6.
  static int pcColour(int ansi) { return (ansi & 1) << 2 | (ansi & 2) | (ansi & 4) >> 2; }

  // Only exact matches count: 170, 85, 0 is 0xAA5500, colour 6, and a colour outside the palette
  // gives -1.
  static int vgaIndex(int r, int g, int b) {
    static const uint32_t VGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    uint32_t v = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    for (int k = 0; k < 16; k++)
      if (VGA[k] == v) return k;
    return -1;
  }

  void sgr(const std::string& p) {
    // An empty parameter list reads as a single 0, so a bare "m" resets the attributes.
    std::vector<int> n = numbers(p, 0);
    for (size_t k = 0; k < n.size(); k++) {
      int v = n[k];
      if (v == 0) fg_ = 7, bg_ = 0, blink_ = false, bold_ = false;
      else if (v == 1) bold_ = true;
      else if (v == 22) bold_ = false;
      else if (v == 5) blink_ = true;
      else if (v == 25) blink_ = false;
      else if (v >= 30 && v <= 37) fg_ = pcColour(v - 30);
      else if (v >= 90 && v <= 97) fg_ = 8 + pcColour(v - 90);
      else if (v >= 40 && v <= 47) bg_ = pcColour(v - 40);
      else if (v >= 100 && v <= 107) bg_ = 8 + pcColour(v - 100);
      else if ((v == 38 || v == 48) && k + 4 < n.size() && n[k + 1] == 2) {
        int idx = vgaIndex(n[k + 2], n[k + 3], n[k + 4]);
        (v == 38 ? fg_ : bg_) = idx;
        // Skips the 2 and the three components, which would otherwise be read as attributes of
        // their own.
        k += 4;
      } else unknown_++;
    }
  }

  void csi(const std::string& params, const std::string& inter, char final) {
    if (!params.empty() && (params[0] == '>' || params[0] == '<' || params[0] == '=')) {
      unknown_++;  // queries and keyboard modes: nothing on the screen
      return;
    }
    if (!params.empty() && params[0] == '?') {
      std::vector<int> n = numbers(params.substr(1), 0);
      for (int mode : n) {
        // The final 'h' turns a mode on and any other final turns it off; modes other than these
        // two are ignored without being counted.
        if (mode == 25) cursorVisible_ = final == 'h';
        if (mode == 2026) sync_ = final == 'h';
      }
      return;
    }
    if (inter == " " && final == 'q') {
      shape_ = numbers(params, 0)[0];
      return;
    }
    std::vector<int> n = numbers(params, 0);
    // A missing parameter and an explicit 0 both mean the default, so "H", "0;0H" and "1;1H" all
    // go to the top left.
    auto arg = [&](size_t k, int fallback) { return k < n.size() && n[k] != 0 ? n[k] : fallback; };
    // The sequences below drop an owed wrap, while the private modes and cursor shape above return
    // early and keep it.
    wrapPending_ = false;
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::min(arg(0, 1), rows_) - 1;
        col_ = std::min(arg(1, 1), cols_) - 1;
        break;
      case 'A': row_ = std::max(0, row_ - arg(0, 1)); break;
      case 'B': row_ = std::min(rows_ - 1, row_ + arg(0, 1)); break;
      case 'C': col_ = std::min(cols_ - 1, col_ + arg(0, 1)); break;
      case 'D': col_ = std::max(0, col_ - arg(0, 1)); break;
      case 'G': col_ = std::min(arg(0, 1), cols_) - 1; break;
      case 'd': row_ = std::min(arg(0, 1), rows_) - 1; break;
      case 'J':
        if (arg(0, 0) == 2)
          for (Cell& c : cells_) c = erased();
        else unknown_++;
        break;
      case 'K':
        // The cursor's own cell is erased too. Just after a full row is printed that is the last
        // column, so the character written there is lost.
        if (arg(0, 0) == 0)
          for (int c = col_; c < cols_; c++) cells_[size_t(row_) * cols_ + c] = erased();
        else unknown_++;
        break;
      case 'r':
        // The bounds become 0-based and inclusive. With no parameters the region is the whole
        // screen again.
        top_ = arg(0, 1) - 1;
        bottom_ = arg(1, rows_) - 1;
        row_ = col_ = 0;
        break;
      // The count is capped at the cells from the cursor to the right edge.
      case 'P': shiftRow(-std::min(arg(0, 1), cols_ - col_)); break;
      case '@': shiftRow(std::min(arg(0, 1), cols_ - col_)); break;
      case 'S': scroll(top_, bottom_, arg(0, 1)); break;
      case 'T': scroll(top_, bottom_, -arg(0, 1)); break;
      case 'm': sgr(params); break;
      default: unknown_++;
    }
  }

  struct Saved {
    int row = 0, col = 0, fg = 7, bg = 0;
    bool blink = false, bold = false;
  };

  int cols_, rows_;
  std::vector<Cell> cells_;
  int row_ = 0, col_ = 0;
  bool wrapPending_ = false;
  int top_ = 0, bottom_;
  int fg_ = 7, bg_ = 0;
  bool blink_ = false, bold_ = false;
  Saved saved_;
  bool cursorVisible_ = true;
  int shape_ = 0;
  bool sync_ = false;
  int unknown_ = 0;
  std::string osc_;
  bool bce_;
};
