// Drawing PC text-mode frames on a terminal. The renderer keeps a model of what the terminal
// shows and turns each new frame into the bytes that bring the terminal there: only changed
// cells, the shortest cursor moves, colour changes only where the colour differs, a scroll of
// the terminal's region where rows of the frame moved, rows shifted in place where their cells
// moved sideways, and erase-to-end-of-line for blank tails.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace terminal {

enum class CursorShape { BLOCK, UNDERLINE };

// A screen of PC cells: character (code page 866) in the low byte, attribute in the high byte.
struct Frame {
  int cols = 0, rows = 0;
  std::vector<uint16_t> cells;
  bool cursorVisible = false;
  int cursorRow = 0, cursorCol = 0;  // 0-based
  CursorShape cursorShape = CursorShape::UNDERLINE;

  Frame() = default;
  Frame(int c, int r, uint16_t fill = 0x0720) : cols(c), rows(r), cells(size_t(c) * r, fill) {}
  uint16_t& at(int row, int col) { return cells[size_t(row) * cols + col]; }
  uint16_t at(int row, int col) const { return cells[size_t(row) * cols + col]; }
};

struct RenderOptions {
  bool truecolor = false;            // the VGA palette as 24-bit colours
  bool brightBackground = false;     // attribute bit 7 is a bright background, not blinking
  bool synchronizedOutput = false;   // wrap larger updates in mode 2026
  bool scrollSequences = true;       // SU/SD; without them the region scrolls with LF and RI
  bool boldForBright = false;        // bright foregrounds as bold (the Linux console)
  // Erasing and scrolling fill with the current background (bce). Without it (GNU screen) they
  // fill with the terminal's own default colours, which nobody here knows: blanks are written.
  bool backgroundErase = true;
  // For each code page 866 byte, the bytes that show its glyph in the terminal's character set;
  // null: UTF-8.
  const std::array<std::string, 256>* glyphs = nullptr;
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options = {}) : options_(options) {}

  // The bytes that turn the terminal's screen from the last frame into this one (a full
  // repaint when nothing is known about it).
  std::string render(const Frame& next);
  // The screen's content, the cursor and the colours are unknown: the next frame repaints all.
  void invalidate();
  const RenderOptions& options() const { return options_; }
  void setSynchronizedOutput(bool on) { options_.synchronizedOutput = on; }
  void setBackgroundErase(bool on) { options_.backgroundErase = on; }

  // The SGR sequence for an attribute on its own (tests, and the notice line).
  std::string sgrFor(uint8_t attr) const;

 private:
  struct Term;  // the terminal as the renderer models it while writing
  struct Op {
    enum Kind { WRITE, ERASE } kind;
    int row, first, last;  // WRITE: cells first..last; ERASE: from first to the end of the row
  };
  // Rows that moved up (shift > 0) or down as a block, from top to bottom.
  struct Scroll {
    int shift, top, bottom;
  };
  // A row whose cells moved left (by > 0) or right within it.
  struct RowShift {
    int row, by;
  };

  uint16_t normalized(uint16_t cell) const;
  void normalize(const Frame& next);
  std::vector<Op> changes(const std::vector<uint16_t>& shown) const;
  void emitOps(Term& t, const std::vector<Op>& ops, size_t from, size_t to, const Frame& next) const;
  void moveTo(Term& t, int row, int col) const;
  void setColours(Term& t, uint8_t attr, bool blank) const;
  void finishCursor(Term& t, const Frame& next) const;
  void plainPlan(Term& t, const Frame& next, const std::vector<Op>& ops) const;
  size_t leastPlainBytes(const std::vector<uint16_t>& shown, std::vector<int>& changedRows) const;
  std::optional<Scroll> findScroll(const std::vector<uint16_t>& shown) const;
  void scrollPlan(Term& t, const Scroll& scroll, const Frame& next) const;
  std::vector<RowShift> findRowShifts(const std::vector<uint16_t>& shown, const std::vector<int>& changedRows) const;
  void rowShiftPlan(Term& t, const std::vector<RowShift>& shifts, const Frame& next) const;
  std::string colourParams(uint8_t from, bool fromKnown, uint8_t to, bool blank) const;

  RenderOptions options_;
  bool valid_ = false;
  std::vector<uint16_t> shown_;  // normalized cells the terminal shows
  std::vector<uint16_t> target_;  // the frame being rendered, normalized
  int cols_ = 0, rows_ = 0;
  // Where the terminal's cursor is and how it looks, as far as known.
  bool posKnown_ = false;
  bool pendingWrap_ = false;  // written in the last column; the next character would wrap
  int row_ = 0, col_ = 0;
  bool sgrKnown_ = false;
  uint8_t sgr_ = 0x07;
  int cursorShown_ = -1;  // -1 unknown
  int shape_ = -1;
};

}  // namespace terminal
