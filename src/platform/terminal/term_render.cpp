#include "platform/terminal/term_render.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/cp866.h"

namespace terminal {
namespace {

const std::array<std::string, 256>& glyphTable() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; b++) pc::cp866::appendUtf8(t[b], pc::cp866::glyph(static_cast<uint8_t>(b)));
    return t;
  }();
  return table;
}

bool isBlank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// A cell of the model whose look on the terminal is not known. No normalized cell equals it: a
// blank is always kept as 20h.
constexpr uint16_t UNKNOWN_CELL = 0xFFFF;

// PC colours number blue in bit 0 and red in bit 2; ANSI colours the other way round.
int ansiOf(int pc) { return (pc & 1) << 2 | (pc & 2) | (pc & 4) >> 2; }

// The VGA text-mode palette.
constexpr uint32_t VGA_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::string rgb(int base, int colour) {
  uint32_t v = VGA_RGB[colour];
  return std::to_string(base) + ";2;" + std::to_string(v >> 16) + ";" + std::to_string((v >> 8) & 0xFF) + ";" +
         std::to_string(v & 0xFF);
}

std::string num(int n) { return std::to_string(n); }

// Cursor position, 0-based; parameters that are 1 are left out.
std::string cup(int row, int col) {
  std::string s = "\x1b[";
  if (row > 0) s += num(row + 1);
  if (col > 0) s += ";" + num(col + 1);
  return s + "H";
}

std::string repeatOrCsi(int n, char single, const char* csiOne, char final) {
  if (single && n <= 3) return std::string(n, single);
  return n == 1 ? std::string(csiOne) : "\x1b[" + num(n) + final;
}

// Four cells a step: rows are compared by hash before cell by cell, for every row of a frame.
uint64_t rowHash(const std::vector<uint16_t>& cells, int row, int cols) {
  const uint16_t* cell = cells.data() + size_t(row) * cols;
  uint64_t h = 1469598103934665603ull;
  int c = 0;
  for (; c + 4 <= cols; c += 4) {
    uint64_t four;
    std::memcpy(&four, cell + c, sizeof four);
    h = (h ^ four) * 1099511628211ull;
  }
  for (; c < cols; c++) h = (h ^ cell[c]) * 1099511628211ull;
  return h;
}

}  // namespace

struct Renderer::Term {
  std::string out;
  std::vector<uint16_t> shown;
  int cols = 0, rows = 0;
  bool posKnown = false;
  bool pendingWrap = false;
  int row = 0, col = 0;
  bool sgrKnown = false;
  uint8_t sgr = 0x07;
  int cursorShown = -1;
  int shape = -1;
  bool scrolled = false;
  // DECSC keeps the position and the colours.
  int savedRow = 0, savedCol = 0;
  uint8_t savedSgr = 0;
  bool savedSgrKnown = false;
};

uint16_t Renderer::normalized(uint16_t cell) const {
  uint8_t ch = cell & 0xFF;
  uint8_t attr = cell >> 8;
  if (!isBlank(ch)) return cell;
  // A blank shows only its background.
  uint8_t bg = options_.brightBackground ? attr & 0xF0 : attr & 0x70;
  return static_cast<uint16_t>(bg << 8 | 0x20);
}

std::string Renderer::sgrFor(uint8_t attr) const { return "\x1b[" + colourParams(0, false, attr, false) + "m"; }

std::string Renderer::colourParams(uint8_t from, bool fromKnown, uint8_t to, bool blank) const {
  std::string p;
  auto add = [&p](const std::string& s) {
    if (!p.empty()) p += ';';
    p += s;
  };
  if (!fromKnown) add("0");
  const int fg = to & 15, fromFg = from & 15;
  const int bg = options_.brightBackground ? to >> 4 : (to >> 4) & 7;
  const int fromBg = options_.brightBackground ? from >> 4 : (from >> 4) & 7;
  const bool blink = !options_.brightBackground && (to & 0x80);
  const bool fromBlink = !options_.brightBackground && (from & 0x80);
  if (!fromKnown || (!blank && fg != fromFg)) {
    if (options_.truecolor) {
      add(rgb(38, fg));
    } else if (options_.boldForBright) {
      if (!fromKnown || (fg & 8) != (fromFg & 8)) add(fg & 8 ? "1" : "22");
      add(num(30 + ansiOf(fg & 7)));
    } else {
      add(num((fg & 8 ? 90 : 30) + ansiOf(fg & 7)));
    }
  }
  if (!fromKnown || bg != fromBg) {
    if (options_.truecolor) add(rgb(48, bg));
    else add(num((bg & 8 ? 100 : 40) + ansiOf(bg & 7)));
  }
  if (fromKnown ? (!blank && blink != fromBlink) : blink) add(blink ? "5" : "25");
  return p;
}

void Renderer::setColours(Term& t, uint8_t attr, bool blank) const {
  const uint8_t bgMask = options_.brightBackground ? 0xF0 : 0x70;
  if (t.sgrKnown) {
    if (blank && (t.sgr & bgMask) == (attr & bgMask)) return;
    if (!blank && t.sgr == attr) return;
  }
  // For a blank only the background matters: the rest stays as it is.
  uint8_t target = blank && t.sgrKnown ? static_cast<uint8_t>((t.sgr & ~bgMask) | (attr & bgMask)) : attr;
  t.out += "\x1b[" + colourParams(t.sgr, t.sgrKnown, target, false) + "m";
  t.sgr = target;
  t.sgrKnown = true;
}

void Renderer::moveTo(Term& t, int row, int col) const {
  if (t.posKnown && !t.pendingWrap && row == t.row && col == t.col) return;
  std::string best = cup(row, col);
  if (t.posKnown && t.pendingWrap) {
    // Waiting to wrap after the last column, the cursor goes where CR takes it on every terminal.
    Term fromStart = t;
    fromStart.pendingWrap = false;
    fromStart.col = 0;
    fromStart.out.clear();
    moveTo(fromStart, row, col);
    if (1 + fromStart.out.size() < best.size()) best = "\r" + fromStart.out;
  } else if (t.posKnown) {
    std::string vertical;
    if (row > t.row) vertical = repeatOrCsi(row - t.row, '\n', "\x1b[B", 'B');
    if (row < t.row) vertical = repeatOrCsi(t.row - row, 0, "\x1b[A", 'A');
    std::string horizontal;
    if (col > t.col) horizontal = repeatOrCsi(col - t.col, 0, "\x1b[C", 'C');
    if (col < t.col) horizontal = repeatOrCsi(t.col - col, '\b', "\x1b[D", 'D');
    std::string fromStart = "\r" + (col == 0 ? std::string() : repeatOrCsi(col, 0, "\x1b[C", 'C'));
    if (fromStart.size() < horizontal.size()) horizontal = fromStart;
    std::string absolute = col == 0 ? "\x1b[G" : "\x1b[" + num(col + 1) + "G";
    if (col != t.col && absolute.size() < horizontal.size()) horizontal = absolute;
    if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
  }
  t.out += best;
  t.row = row;
  t.col = col;
  t.posKnown = true;
  t.pendingWrap = false;
}

// As normalized(), cell by cell, in a form the compiler turns into vector code: a whole frame
// goes through here at every render.
void Renderer::normalize(const Frame& next) {
  target_.resize(next.cells.size());
  const uint16_t bgMask = options_.brightBackground ? 0xF000 : 0x7000;
  const uint16_t* from = next.cells.data();
  uint16_t* to = target_.data();
  for (size_t i = 0, n = target_.size(); i < n; i++) {
    const uint16_t cell = from[i];
    const uint16_t ch = cell & 0xFF;
    const bool blank = ch == 0x00 || ch == 0x20 || ch == 0xFF;
    to[i] = blank ? static_cast<uint16_t>((cell & bgMask) | 0x20) : cell;
  }
}

std::vector<Renderer::Op> Renderer::changes(const std::vector<uint16_t>& shown) const {
  std::vector<Op> ops;
  const int cols = cols_, rows = rows_;
  const auto& glyphs = options_.glyphs ? *options_.glyphs : glyphTable();
  const uint16_t bgBits = options_.brightBackground ? 0xF000 : 0x7000;
  std::vector<int> changed;
  changed.reserve(size_t(cols));
  for (int r = 0; r < rows; r++) {
    const size_t base = size_t(r) * cols;
    const uint16_t* want = target_.data() + base;
    const uint16_t* have = shown.data() + base;
    if (std::equal(want, want + cols, have)) continue;
    changed.clear();
    for (int c = 0; c < cols; c++)
      if (have[c] != want[c]) changed.push_back(c);

    // A blank tail of one background goes with erase-to-end-of-line when that is shorter.
    int tail = cols;
    const uint16_t last = want[cols - 1];
    if (isBlank(last & 0xFF))
      while (tail > 0 && want[tail - 1] == last) tail--;
    int eraseFrom = -1;
    for (size_t k = 0; options_.backgroundErase && k < changed.size(); k++) {
      if (changed[k] < tail) continue;
      if (changed.back() - changed[k] + 1 > 3) {
        eraseFrom = changed[k];
        changed.resize(k);
      }
      break;
    }

    // Runs of changed cells; a short gap of unchanged cells in the same colours is written over
    // when that is shorter than moving past it.
    size_t k = 0;
    while (k < changed.size()) {
      int first = changed[k], lastCol = changed[k];
      while (k + 1 < changed.size()) {
        int gapStart = lastCol + 1, gapEnd = changed[k + 1] - 1;
        if (gapStart > gapEnd) {
          lastCol = changed[++k];
          continue;
        }
        size_t rewrite = 0;
        const uint16_t prev = want[lastCol];
        for (int g = gapStart; g <= gapEnd && rewrite < 8; g++) {
          const uint16_t cell = want[g];
          bool sameLook = isBlank(cell & 0xFF) ? (cell & bgBits) == (prev & bgBits) : (cell >> 8) == (prev >> 8);
          rewrite += sameLook ? glyphs[cell & 0xFF].size() : 100;
        }
        const int gap = gapEnd - gapStart + 1;
        const size_t skip = gap == 1 ? 3 : 3 + num(gap).size();
        if (rewrite > skip) break;
        lastCol = changed[++k];
      }
      ops.push_back({Op::WRITE, r, first, lastCol});
      k++;
    }
    if (eraseFrom >= 0) ops.push_back({Op::ERASE, r, eraseFrom, cols - 1});
  }
  return ops;
}

void Renderer::emitOps(Term& t, const std::vector<Op>& ops, size_t from, size_t to, const Frame& next) const {
  const auto& glyphs = options_.glyphs ? *options_.glyphs : glyphTable();
  for (size_t i = from; i < to; i++) {
    const Op& op = ops[i];
    moveTo(t, op.row, op.first);
    const size_t base = size_t(op.row) * t.cols;
    if (op.kind == Op::WRITE) {
      for (int c = op.first; c <= op.last; c++) {
        const uint16_t cell = next.cells[base + c];
        const uint8_t ch = cell & 0xFF;
        const bool blank = isBlank(ch);
        setColours(t, static_cast<uint8_t>(cell >> 8), blank);
        if (blank) t.out += ' ';
        else t.out += glyphs[ch];
        t.shown[base + c] = target_[base + c];
      }
      // After the last column the terminal waits to wrap: the cursor stays on it until CR.
      t.col += op.last - op.first + 1;
      if (t.col >= t.cols) {
        t.col = t.cols - 1;
        t.pendingWrap = true;
      }
      continue;
    }
    const uint16_t cell = next.cells[base + op.first];
    setColours(t, static_cast<uint8_t>(cell >> 8), true);
    t.out += "\x1b[K";
    const uint16_t erased = normalized(static_cast<uint16_t>(t.sgr << 8 | 0x20));
    std::fill(t.shown.begin() + base + op.first, t.shown.begin() + base + t.cols, erased);
  }
}

void Renderer::finishCursor(Term& t, const Frame& next) const {
  if (!next.cursorVisible) {
    if (t.cursorShown != 0) t.out += "\x1b[?25l";
    t.cursorShown = 0;
    return;
  }
  moveTo(t, next.cursorRow, next.cursorCol);
  // Blinking shapes, as the PC's cursor blinks: block for insert, underline for overwrite.
  const int shape = next.cursorShape == CursorShape::BLOCK ? 1 : 3;
  if (t.shape != shape) t.out += "\x1b[" + num(shape) + " q";
  t.shape = shape;
  if (t.cursorShown != 1) t.out += "\x1b[?25h";
  t.cursorShown = 1;
}

// The changes in row order, then the cursor; or, where the cursor ends where it already is (or
// right after a run that starts there, as after typing a character), that run, then the rest
// between a save and a restore of the cursor, which is cheaper than moving back.
void Renderer::plainPlan(Term& t, const Frame& next, const std::vector<Op>& ops) const {
  std::optional<size_t> lead;
  bool atTarget = false;
  if (t.posKnown && !t.pendingWrap && next.cursorVisible && !ops.empty()) {
    atTarget = t.row == next.cursorRow && t.col == next.cursorCol;
    for (size_t i = 0; i < ops.size() && !atTarget && !lead; i++) {
      const Op& op = ops[i];
      if (op.kind == Op::WRITE && op.row == t.row && op.first == t.col && op.row == next.cursorRow &&
          op.last + 1 == next.cursorCol && next.cursorCol < next.cols)
        lead = i;
    }
  }
  if (!atTarget && !lead) {
    emitOps(t, ops, 0, ops.size(), next);
    finishCursor(t, next);
    return;
  }
  Term saved = t;
  emitOps(t, ops, 0, ops.size(), next);
  finishCursor(t, next);

  if (lead) emitOps(saved, ops, *lead, *lead + 1, next);
  saved.out += "\x1b" "7";
  saved.savedRow = saved.row;
  saved.savedCol = saved.col;
  saved.savedSgr = saved.sgr;
  saved.savedSgrKnown = saved.sgrKnown;
  for (size_t i = 0; i < ops.size(); i++)
    if (!lead || i != *lead) emitOps(saved, ops, i, i + 1, next);
  saved.out += "\x1b" "8";
  saved.row = saved.savedRow;
  saved.col = saved.savedCol;
  saved.posKnown = true;
  saved.pendingWrap = false;  // put back where it was saved, where nothing waited to wrap
  saved.sgr = saved.savedSgr;
  saved.sgrKnown = saved.savedSgrKnown;
  finishCursor(saved, next);
  if (saved.out.size() < t.out.size()) t = std::move(saved);
}

// Rows that moved as a block: the shift that puts the most rows right, and the run of rows it
// mends best.
std::optional<Renderer::Scroll> Renderer::findScroll(const std::vector<uint16_t>& shown) const {
  const int rows = rows_, cols = cols_;
  auto rowOf = [cols](const std::vector<uint16_t>& cells, int r) { return cells.begin() + size_t(r) * cols; };
  auto sameRow = [&](int nextRow, int shownRow) {
    return std::equal(rowOf(target_, nextRow), rowOf(target_, nextRow + 1), rowOf(shown, shownRow));
  };
  auto uniform = [&](int r) {
    const auto first = rowOf(target_, r);
    return std::all_of(first + 1, first + cols, [&](uint16_t cell) { return cell == *first; });
  };
  std::vector<uint64_t> shownHash(static_cast<size_t>(rows)), nextHash(static_cast<size_t>(rows));
  for (int r = 0; r < rows; r++) {
    shownHash[r] = rowHash(shown, r, cols);
    nextHash[r] = rowHash(target_, r, cols);
  }
  // votes[rows + k]: rows that would be right after a shift by k
  std::vector<int> votes(static_cast<size_t>(2 * rows + 1), 0);
  bool anyVote = false;
  for (int i = 0; i < rows; i++) {
    if (uniform(i) || sameRow(i, i)) continue;
    for (int j = 0; j < rows; j++)
      if (j != i && shownHash[j] == nextHash[i] && sameRow(i, j)) votes[size_t(rows + j - i)]++, anyVote = true;
  }
  if (!anyVote) return std::nullopt;
  int shift = 0, most = 0;
  for (int k = -rows; k <= rows; k++) {
    const int n = votes[size_t(rows + k)];
    if (n > most || (n == most && n > 0 && std::abs(k) < std::abs(shift))) shift = k, most = n;
  }

  int bestFirst = -1, bestLast = -1, bestGain = 0;
  for (int i = 0; i < rows;) {
    auto fits = [&](int r) { return r + shift >= 0 && r + shift < rows && sameRow(r, r + shift); };
    if (!fits(i)) {
      i++;
      continue;
    }
    int first = i, gain = 0;
    for (; i < rows && fits(i); i++)
      if (!sameRow(i, i)) gain++;
    if (gain > bestGain) bestFirst = first, bestLast = i - 1, bestGain = gain;
  }
  if (bestGain == 0) return std::nullopt;
  const int n = std::abs(shift);
  return Scroll{shift, shift > 0 ? bestFirst : bestFirst - n, shift > 0 ? bestLast + n : bestLast};
}

// The rows scrolled in the terminal's region, then what is new drawn.
void Renderer::scrollPlan(Term& t, const Scroll& scroll, const Frame& next) const {
  const int rows = rows_, cols = cols_;
  const int shift = scroll.shift, top = scroll.top, bottom = scroll.bottom;
  const int n = std::abs(shift);
  if (!t.sgrKnown) setColours(t, 0x07, false);
  const bool region = top != 0 || bottom != rows - 1;
  if (region) {
    t.out += "\x1b[" + num(top + 1) + (bottom == rows - 1 ? std::string() : ";" + num(bottom + 1)) + "r";
    t.row = t.col = 0;  // setting the margins homes the cursor
    t.posKnown = true;
    t.pendingWrap = false;
  }
  if (options_.scrollSequences) {
    t.out += "\x1b[" + (n > 1 ? num(n) : std::string()) + (shift > 0 ? "S" : "T");
  } else {
    t.out += cup(shift > 0 ? bottom : top, 0);
    for (int k = 0; k < n; k++) t.out += shift > 0 ? "\n" : "\x1bM";
    t.row = shift > 0 ? bottom : top;
    t.col = 0;
    t.posKnown = true;
    t.pendingWrap = false;
  }
  if (region) {
    t.out += "\x1b[r";
    t.row = t.col = 0;
    t.posKnown = true;
    t.pendingWrap = false;
  }
  const uint16_t fill =
      options_.backgroundErase ? normalized(static_cast<uint16_t>(t.sgr << 8 | 0x20)) : UNKNOWN_CELL;
  auto rowAt = [&](int r) { return t.shown.begin() + size_t(r) * cols; };
  if (shift > 0) {
    for (int r = top; r + n <= bottom; r++) std::copy(rowAt(r + n), rowAt(r + n + 1), rowAt(r));
    for (int r = bottom - n + 1; r <= bottom; r++) std::fill(rowAt(r), rowAt(r + 1), fill);
  } else {
    for (int r = bottom; r - n >= top; r--) std::copy(rowAt(r - n), rowAt(r - n + 1), rowAt(r));
    for (int r = top; r < top + n; r++) std::fill(rowAt(r), rowAt(r + 1), fill);
  }
  t.scrolled = true;
  plainPlan(t, next, changes(t.shown));
}

// Rows whose cells moved sideways, as when the window scrolls left or right over long lines:
// for each changed row the shortest move that brings enough of its cells back where they are
// shown. Looked for only when several rows changed (a typed character changes one or two).
std::vector<Renderer::RowShift> Renderer::findRowShifts(const std::vector<uint16_t>& shown,
                                                        const std::vector<int>& changedRows) const {
  constexpr size_t MIN_ROWS = 3;
  constexpr int MIN_MENDED = 8;  // cells put right, against the few bytes of the shift itself
  std::vector<RowShift> shifts;
  if (changedRows.size() < MIN_ROWS) return shifts;
  const int cols = cols_;
  for (const int r : changedRows) {
    const uint16_t* want = target_.data() + size_t(r) * cols;
    const uint16_t* have = shown.data() + size_t(r) * cols;
    // Non-blank cells of the overlap that are wrong where they stand and right after the move.
    auto mended = [&](int from, int to) {
      int n = 0;
      for (int c = from; c < to; c++)
        if (!isBlank(want[c] & 0xFF) && want[c] != have[c]) n++;
      return n;
    };
    for (int by = 1; by <= cols - MIN_MENDED; by++) {
      const int length = cols - by;
      if (want[0] == have[by] && std::equal(want, want + length, have + by) && mended(0, length) >= MIN_MENDED) {
        shifts.push_back({r, by});
        break;
      }
      if (want[by] == have[0] && std::equal(want + by, want + cols, have) && mended(by, cols) >= MIN_MENDED) {
        shifts.push_back({r, -by});
        break;
      }
    }
  }
  return shifts;
}

// The rows shifted in the terminal (delete characters at the row's start to move it left,
// insert characters to move it right; what comes in is blank in the current background), then
// what is new drawn.
void Renderer::rowShiftPlan(Term& t, const std::vector<RowShift>& shifts, const Frame& next) const {
  if (!t.sgrKnown) setColours(t, 0x07, false);
  const uint16_t fill =
      options_.backgroundErase ? normalized(static_cast<uint16_t>(t.sgr << 8 | 0x20)) : UNKNOWN_CELL;
  const int cols = cols_;
  for (const RowShift& s : shifts) {
    moveTo(t, s.row, 0);
    const int n = std::abs(s.by);
    t.out += "\x1b[" + (n > 1 ? num(n) : std::string()) + (s.by > 0 ? "P" : "@");
    const auto row = t.shown.begin() + size_t(s.row) * cols;
    if (s.by > 0) {
      std::copy(row + n, row + cols, row);
      std::fill(row + cols - n, row + cols, fill);
    } else {
      std::copy_backward(row, row + cols - n, row + cols);
      std::fill(row, row + n, fill);
    }
  }
  t.scrolled = true;
  plainPlan(t, next, changes(t.shown));
}

// The rows that differ from what is shown, and the fewest bytes the plain plan can take for them:
// a byte for every changed cell it writes, and for the changed cells of a blank tail, which it
// may erase, three at most.
size_t Renderer::leastPlainBytes(const std::vector<uint16_t>& shown, std::vector<int>& changedRows) const {
  const int cols = cols_;
  size_t least = 0;
  for (int r = 0; r < rows_; r++) {
    const uint16_t* want = target_.data() + size_t(r) * cols;
    const uint16_t* have = shown.data() + size_t(r) * cols;
    if (std::equal(want, want + cols, have)) continue;
    changedRows.push_back(r);
    int tail = cols;
    if (isBlank(want[cols - 1] & 0xFF))
      while (tail > 0 && want[tail - 1] == want[cols - 1]) tail--;
    size_t inTail = 0;
    for (int c = 0; c < cols; c++)
      if (want[c] != have[c]) (c < tail ? least : inTail)++;
    least += std::min<size_t>(inTail, 3);
  }
  return least;
}

std::string Renderer::render(const Frame& next) {
  Term base;
  base.cols = next.cols;
  base.rows = next.rows;
  base.posKnown = posKnown_;
  base.pendingWrap = pendingWrap_;
  base.row = row_;
  base.col = col_;
  base.sgrKnown = sgrKnown_;
  base.sgr = sgr_;
  base.cursorShown = cursorShown_;
  base.shape = shape_;
  const bool repaint = !valid_ || cols_ != next.cols || rows_ != next.rows;
  cols_ = next.cols;
  rows_ = next.rows;
  normalize(next);
  if (repaint) {
    base.posKnown = false;
    base.sgrKnown = false;
    setColours(base, 0x07, false);
    base.out += "\x1b[2J";
    base.shown.assign(next.cells.size(), options_.backgroundErase ? normalized(0x0720) : UNKNOWN_CELL);
  } else {
    base.shown = std::move(shown_);
  }

  std::vector<int> changedRows;
  const size_t leastPlain = leastPlainBytes(base.shown, changedRows);
  // The cheapest of the plans that move what is shown before drawing.
  std::optional<Term> moved;
  if (!repaint) {
    // Rows move up or down, or (the window scrolled sideways) each in itself.
    if (std::optional<Scroll> scroll = findScroll(base.shown)) {
      moved = base;
      scrollPlan(*moved, *scroll, next);
    } else if (std::vector<RowShift> shifts = findRowShifts(base.shown, changedRows); !shifts.empty()) {
      moved = base;
      rowShiftPlan(*moved, shifts, next);
    }
  }
  // The plain plan is not written out when a plan that moves rows is shorter than it can be.
  Term chosen;
  if (moved && leastPlain > moved->out.size()) {
    chosen = std::move(*moved);
  } else {
    plainPlan(base, next, changes(base.shown));
    chosen = moved && moved->out.size() < base.out.size() ? std::move(*moved) : std::move(base);
  }

  std::string bytes = std::move(chosen.out);
  if (options_.synchronizedOutput && (chosen.scrolled || repaint || bytes.size() > 64))
    bytes = "\x1b[?2026h" + bytes + "\x1b[?2026l";
  valid_ = true;
  shown_ = std::move(chosen.shown);
  posKnown_ = chosen.posKnown;
  pendingWrap_ = chosen.pendingWrap;
  row_ = chosen.row;
  col_ = chosen.col;
  sgrKnown_ = chosen.sgrKnown;
  sgr_ = chosen.sgr;
  cursorShown_ = chosen.cursorShown;
  shape_ = chosen.shape;
  return bytes;
}

void Renderer::invalidate() {
  valid_ = false;
  posKnown_ = false;
  sgrKnown_ = false;
  cursorShown_ = -1;
  shape_ = -1;
}

}  // namespace terminal
