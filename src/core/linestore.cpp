#include "core/linestore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/failure.h"
#include "core/line_origins.h"
#include "core/message.h"
#include "core/output.h"
#include "core/state.h"
#include "core/typography.h"
#include "core/undo_history.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/heap.h"
#include "platform/lowmem.h"

namespace zolten {

EditorState ed;

namespace {

// Line table entry 0: the status line and the menus build their row here.
uint8_t scratchLine[256];

pc::heap::FarRef allocateOrFail(uint32_t size) {
  pc::heap::FarRef ref = pc::heap::allocate(size);
  if (ref == 0) throw RunTimeFailure{FAILURE_HEAP_OVERFLOW};
  return ref;
}

void checkLineNumber(int n) {
  if (n < 0 || n > ed.lineCount) throw RunTimeFailure{FAILURE_RANGE};
}

void showOutOfMemory() { showMessage(cp("НЕ ХВАТАЕТ ПАМЯТИ!\a")); }

uint32_t* lineTable();

// Before line n changes: the undo history keeps it, and its origin where an edit changes that
// too (the remembered characters of a text that holds any).
void noteSet(int n, const uint8_t* stored, uint32_t ref) {
  const bool withOrigin = holdsRemembered(ed.depth);
  noteLineSet(n, stored, withOrigin, withOrigin ? ref : 0);
}

void noteSet(int n, const uint8_t* stored) { noteSet(n, stored, lineTable()[n]); }

// The remembered characters of the line with storage ref follow its change to text, of which
// the first `reach` columns are stored.
void followRemembered(uint32_t ref, const LineStr& text, int reach) {
  if (followInsertion(ed.depth, ref, text.view(), leftmostEditSinceStore)) return;
  // Compared without the blanks that pad both, passed many at a time.
  const uint8_t* stored = pc::heap::pointer(ref);
  realignRemembered(ed.depth, ref, std::string_view(reinterpret_cast<const char*>(stored + 1), lengthWithoutBlanks(stored)),
                    text.view().substr(0, std::min<int>(reach, lengthWithoutBlanks(text.data))), leftmostEditSinceStore);
}

// Marks, blocks and the cursor's line follow count lines inserted at n, as they would follow
// count insertions one after another.
void renumberForInserted(int n, int count) {
  for (auto& m : ed.marks.lineMarks)
    if (m >= n) m = static_cast<uint16_t>(m + count);
  for (int k = 0; k < 2; k++) {
    if (ed.marks.posMarkLine[k] >= n) ed.marks.posMarkLine[k] = static_cast<uint16_t>(ed.marks.posMarkLine[k] + count);
    if (ed.marks.posMarkTop[k] >= n) ed.marks.posMarkTop[k] = static_cast<uint16_t>(ed.marks.posMarkTop[k] + count);
  }
  if (ed.curLine > n) ed.curLine = static_cast<int16_t>(ed.curLine + count);
  for (int16_t* v : {&ed.blocks.lineFirst, &ed.blocks.lineLast, &ed.blocks.rectFirstLine, &ed.blocks.rectLastLine})
    if (*v >= n) *v = static_cast<int16_t>(*v + count);
}

// The same for line n deleted: a mark on it is gone.
void renumberForDeleted(int n) {
  auto renumber = [&](uint16_t& mark) {
    if (mark > n)
      mark--;
    else if (mark == n)
      mark = 0;
  };
  for (auto& m : ed.marks.lineMarks) renumber(m);
  for (auto& m : ed.marks.posMarkLine) renumber(m);
  for (auto& t : ed.marks.posMarkTop)
    if (t > n) t--;
  if (ed.blocks.lineFirst > n) ed.blocks.lineFirst--;
  if (ed.blocks.rectFirstLine > n) ed.blocks.rectFirstLine--;
  if (ed.blocks.lineLast >= n) ed.blocks.lineLast--;
  if (ed.blocks.rectLastLine >= n) ed.blocks.rectLastLine--;
}

// Takes count lines out at n with one move of the table; each is reported to the undo history
// with its origin, as deleting them one by one at n would.
void removeLines(int n, int count) {
  uint32_t* table = lineTable();
  for (int i = 0; i < count; i++) {
    const uint32_t ref = table[n + i];
    const uint8_t* stored = pc::heap::pointer(ref);
    noteLineDeleted(n, stored, takeOrigin(ed.depth, ref));
    pc::heap::release(ref, stored[0] + 1u);
  }
  std::memmove(table + n, table + n + count, (ed.lineCount - n - count + 1) * sizeof(uint32_t));
  ed.lineCount = static_cast<int16_t>(ed.lineCount - count);
  for (int i = 0; i < count; i++) renumberForDeleted(n);
  if (ed.blocks.lineFirst > ed.blocks.lineLast) ed.blocks.lineFirst = ed.blocks.lineLast = 0;
  if (ed.blocks.rectFirstLine > ed.blocks.rectLastLine) ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 0;
}

}  // namespace

namespace {
uint32_t* lineTable() { return lineTableOf(ed); }
}  // namespace

uint32_t* lineTableOf(const EditorState& text) {
  if (text.table.lineTableInEms) return reinterpret_cast<uint32_t*>(pc::ems::pageFrame());
  return reinterpret_cast<uint32_t*>(pc::heap::pointer(text.table.lineTableRef));
}

const uint8_t* linePtr(int n) {
  if (n == 0) return scratchLine;
  checkLineNumber(n);
  return pc::heap::pointer(lineTable()[n]);
}

uint8_t* lineForChange(int n) {
  if (n == 0) return scratchLine;
  checkLineNumber(n);
  uint8_t* stored = pc::heap::pointer(lineTable()[n]);
  noteSet(n, stored);
  return stored;
}

uint32_t lineRef(int n) {
  checkLineNumber(n);
  return n == 0 ? 0 : lineTable()[n];
}

uint8_t lineChar(int n, int p) {
  const uint8_t* s = linePtr(n);
  return p >= 1 && p <= s[0] ? s[p] : ' ';
}

LineStr getLine(int n) {
  LineStr s;
  const uint8_t* p = linePtr(n);
  std::memcpy(s.data, p, p[0] + 1u);
  return s;
}

namespace {

constexpr uint64_t EIGHT_BLANKS = 0x2020202020202020u;

uint64_t wordAt(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The length of s[1..len] without its trailing blanks. Lines are kept padded to their width, so
// the blanks behind the text are most of a typed line: they are passed sixteen or eight at a
// time (asked several times for every typed character, for every line a save writes and for
// every step of a paragraph's format).
int withoutTrailingBlanks(const uint8_t* s, int len) {
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  // The lowest load starts at s + 1, so the length byte is never taken for a character.
  for (; len >= 16; len -= 16) {
    // Bit i stands for s[len - 15 + i]; the highest bit that is not a blank is the text's end.
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + len - 15));
    const unsigned text = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, blanks))) & 0xFFFFu;
    // For "abc" and 13 blanks, len is 16 and text is 0x0007 with 29 leading zeros: 1 + (31 - 29)
    // gives 3.
    if (text != 0) return len - 15 + (31 - std::countl_zero(text));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight characters as one word, the last in its top byte: the blanks behind the text's end
    // are the zero bytes above the first difference from eight blanks.
    for (; len >= 8; len -= 8) {
      // For "abc" and 5 blanks, the top five bytes of diff are zero and 'c' leaves one more zero
      // bit: 41 / 8 is 5, and 8 - 5 gives 3.
      if (const uint64_t diff = wordAt(s + len - 7) ^ EIGHT_BLANKS; diff != 0) return len - std::countl_zero(diff) / 8;
    }
  }
  while (len > 0 && s[len] == ' ') len--;
  return len;
}

}  // namespace

uint8_t trimmedLength(const uint8_t* s) {
  int len = s[0];
  for (;;) {
    len = withoutTrailingBlanks(s, len);
    // A line colour mark (optional background, foreground, TAB) at the end counts as blanks.
    if (len > 1 && s[len] == 9 && s[len - 1] < 32) {
      // "abc", background, foreground, TAB has length 6: the TAB and foreground go (4), then the
      // background (3). The loop runs again because blanks or another mark may stand before this
      // one.
      len -= 2;
      if (len > 2 && s[len] < 32) len--;
      continue;
    }
    return static_cast<uint8_t>(len);
  }
}

uint8_t trimmedLength(const LineStr& s) { return trimmedLength(s.data); }

uint8_t lengthWithoutBlanks(const uint8_t* s) { return static_cast<uint8_t>(withoutTrailingBlanks(s, s[0])); }

// Returns 0, which is no character position, when the line is empty or all blanks.
uint8_t firstNonBlank(const uint8_t* s) {
  for (int p = 1; p <= s[0]; p++)
    if (s[p] != ' ') return static_cast<uint8_t>(p);
  return 0;
}

uint8_t firstNonBlank(const LineStr& s) { return firstNonBlank(s.data); }

void setBlankLine() {
  std::memset(ed.table.blankLine.data + 1, ' ', 255);
  ed.table.blankLine.setLength(ed.lineWidth);
}

void storeLine(const LineStr& text, int n) {
  checkLineNumber(n);
  if (n == 0) {
    std::memcpy(scratchLine, text.data, text.length() + 1u);
    return;
  }
  // The line's storage, looked up once: asked for every character typed.
  pc::heap::FarRef ref = lineTable()[n];
  noteSet(n, pc::heap::pointer(ref), ref);
  int current = pc::heap::pointer(ref)[0];
  const int given = text.length();
  // Only text beyond the block makes it grow: with blanks alone there (a typed character pushes
  // one out of a padded line) the text's end need not be looked for.
  bool textBeyond = false;
  for (int p = current + 1; p <= given; p++) textBeyond = textBeyond || text[p] != ' ';
  const int t = textBeyond ? trimmedLength(text) : current;
  if (holdsRemembered(ed.depth)) followRemembered(ref, text, std::max(current, t));
  leftmostEditSinceStore = 0;
  if (t > current && static_cast<uint32_t>(t) < pc::heap::largestFreeBlock()) {
    const pc::heap::FarRef old = ref;
    pc::heap::release(old, current + 1u);
    ref = allocateOrFail(t + 1u);
    lineTable()[n] = ref;
    moveOrigin(ed.depth, old, ref);
    moveRemembered(ed.depth, old, ref);
    current = t;
  }
  // Shorter text is padded with blanks up to the line's length (a line never shrinks); what does
  // not fit in the block is cut off silently.
  uint8_t* stored = pc::heap::pointer(ref);
  const int kept = std::min(given, current);
  std::memcpy(stored + 1, text.data + 1, static_cast<size_t>(kept));
  std::memset(stored + 1 + kept, ' ', static_cast<size_t>(current - kept));
  stored[0] = static_cast<uint8_t>(current);
}

void widenLine(int n, int width) {
  checkLineNumber(n);
  int current = lineLength(n);
  width = std::min(width, 255);
  if (n == 0 || width <= current) return;
  noteSet(n, linePtr(n));
  LineStr work = getLine(n);
  std::memset(work.data + 1 + current, ' ', width - current);
  work.setLength(width);
  const pc::heap::FarRef old = lineTable()[n];
  pc::heap::release(old, current + 1u);
  pc::heap::FarRef ref = allocateOrFail(width + 1u);
  lineTable()[n] = ref;
  moveOrigin(ed.depth, old, ref);
  moveRemembered(ed.depth, old, ref);
  std::memcpy(pc::heap::pointer(ref), work.data, width + 1u);
}

void insertLine(int width, int16_t& n) {
  ed.failFlag = FAIL_NONE;
  if (ed.lineCount >= ed.table.maxLines) {
    showMessage(cp("СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!\a"));
    ed.failFlag = FAIL_REFUSED;
    n--;
    return;
  }
  if (static_cast<uint32_t>(width) >= pc::heap::largestFreeBlock()) {
    showOutOfMemory();
    ed.failFlag = FAIL_REFUSED;
    n--;
    return;
  }
  if (n < 1 || n > ed.lineCount + 1) throw RunTimeFailure{FAILURE_RANGE};
  pc::heap::FarRef ref = allocateOrFail(width + 1u);
  ed.lineCount++;
  uint32_t* table = lineTable();
  std::memmove(table + n + 1, table + n, (ed.lineCount - n) * sizeof(uint32_t));
  table[n] = ref;
  uint8_t* p = pc::heap::pointer(ref);
  std::memset(p + 1, ' ', width);
  p[0] = static_cast<uint8_t>(width);
  noteLineInserted(n);
  renumberForInserted(n, 1);
  ed.modified = 1;
}

void deleteLine(int16_t& n) {
  checkLineNumber(n);
  if (n < 1) throw RunTimeFailure{FAILURE_RANGE};
  if (ed.history.lineSaved == 0) saveLineToHistory(n);
  if (ed.lineCount == 1) {
    ed.curCol = 1;
    blankToEndOfLine();
    return;
  }
  takeOutLine(ed.depth, lineTable()[n], std::string_view(reinterpret_cast<const char*>(linePtr(n) + 1), lineLength(n)));
  removeLines(n, 1);
  const int deleted = n;
  if (n > ed.lineCount) n = ed.lineCount;
  ed.history.lineSaved = 0;
  if (ed.curLine > n) ed.curLine--;
  if (deleted <= ed.view.headerLineCount) {
    ed.view.headerLineCount--;
    ed.view.firstTextLine--;
    ed.view.firstTextRow--;
    ed.topLine--;
  }
  if (ed.blocks.lineFirst > ed.blocks.lineLast) ed.blocks.lineFirst = ed.blocks.lineLast = 0;
  if (ed.blocks.rectFirstLine > ed.blocks.rectLastLine) ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 0;
}

void deleteChars(int n, int pos, int count) {
  LineStr s = getLine(n);
  int len = s.length();
  if (n > 0 && holdsRemembered(ed.depth)) hintEditColumn(lineRef(n), pos);
  if (pos >= 1 && pos <= len && count > 0) {
    int removed = std::min(count, len - pos + 1);
    std::memmove(s.data + pos, s.data + pos + removed, len - pos - removed + 1);
    s.setLength(len - removed);
  }
  storeLine(s, n);
}

void blankToEndOfLine() {
  if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
  uint8_t* p = lineForChange(ed.curLine);
  const std::string_view line(reinterpret_cast<const char*>(p + 1), p[0]);
  const int from = std::max<int>(ed.curCol, 1);
  realignRemembered(ed.depth, lineRef(ed.curLine), line, line.substr(0, std::min<size_t>(from - 1, line.size())), from);
  // Never from column 0: that is the length byte.
  for (int c = from; c <= p[0]; c++) p[c] = ' ';
}

void saveLineToHistory(int n) {
  ed.modified = 1;
  ed.history.lineSaved = 1;
  if (ed.history.historyCount < HISTORY_DEPTH) {
    ed.history.historyCount++;
  } else {
    for (int k = 1; k < HISTORY_DEPTH; k++) ed.history.lineHistory[k] = ed.history.lineHistory[k + 1];
    shiftHistoryCopies(ed.depth);
  }
  ed.history.lineHistory[ed.history.historyCount] = getLine(n);
  keepHistoryCopy(ed.depth, ed.history.historyCount, lineRef(n), ed.history.lineHistory[ed.history.historyCount].view());
}

void storeHistoryCopy(int slot, int n) {
  const LineStr& copy = ed.history.lineHistory[slot];
  storeLine(copy, n);
  restoreHistoryCopy(ed.depth, slot, lineRef(n), copy.view());
}

void swapNewestHistoryCopies() {
  const int newest = ed.history.historyCount;
  if (newest < 2) return;
  std::swap(ed.history.lineHistory[newest], ed.history.lineHistory[newest - 1]);
  swapHistoryCopies(ed.depth, newest, newest - 1);
}

bool appendLoadedLine(const uint8_t* chars, int length, int minWidth) {
  if (ed.lineCount >= ed.table.maxLines) throw RunTimeFailure{FAILURE_RANGE};
  length = std::clamp(length, 0, 255);
  int width = std::max(length, std::clamp(minWidth, 0, 255));
  pc::heap::FarRef ref = pc::heap::allocate(width + 1u);
  if (ref == 0) return false;
  uint8_t* p = pc::heap::pointer(ref);
  p[0] = static_cast<uint8_t>(width);
  if (length > 0) std::memcpy(p + 1, chars, length);
  std::memset(p + 1 + length, ' ', width - length);
  ed.lineCount++;
  lineTable()[ed.lineCount] = ref;
  return true;
}

namespace {

// The expanded-memory stub: every call made while the editor runs fails.
void emsStub() {}

bool placeTableInEms() {
  if (ed.table.emsHandle != EMS_NOT_TRIED || pc::peekDword(0x67 * 4) == 0) return false;
  pc::dos::Handle h;
  if (pc::dos::open("EMMXXXX0", pc::dos::Access::Read, h) != pc::dos::OK) return false;
  pc::dos::close(h);
  uint16_t segment, freePages, total, handle;
  if (pc::ems::getPageFrame(segment) != 0) return false;
  if (pc::ems::getPageCounts(freePages, total) != 0 || freePages < 3) return false;
  if (pc::ems::allocate(3, handle) != 0) return false;
  ed.table.emsHandle = handle;
  for (uint8_t page = 0; page < 3; page++)
    if (pc::ems::map(page, page, handle) != 0) return false;
  savedEmsVector() = pc::getVector(0x67);
  pc::setVector(0x67, emsStub);
  ed.table.emsVectorSaved = 1;
  ed.table.lineTableInEms = 1;
  return true;
}

}  // namespace

pc::InterruptHandler& savedEmsVector() {
  static pc::InterruptHandler saved = nullptr;
  return saved;
}

void allocateLineTable() {
  ed.failFlag = FAIL_NONE;
  if (placeTableInEms()) return;
  if (ed.table.emsHandle == EMS_NOT_TRIED) ed.table.emsHandle = EMS_NOT_USED;
  ed.table.lineTableInEms = 0;
  uint32_t bytes = (ed.table.maxLines + 1u) * 4u;
  if (bytes > pc::heap::largestFreeBlock()) {
    ed.failFlag = FAIL_ABORTED;
    showOutOfMemory();
    return;
  }
  ed.table.lineTableRef = allocateOrFail(bytes);
}

void resetFileState() {
  ed.view.hScroll = 0;
  ed.file.loadedCut = 0;
  ed.file.diskStamp = DiskStamp{};
  ed.lineCount = 0;
  ed.file.reloadWidth = 0;
  ed.history.undoSlot = 1;
  ed.lineWidth = DEFAULT_LINE_WIDTH;
  ed.view.headerLineCount = 0;
  ed.view.firstTextLine = 1;
  ed.view.firstTextRow = 3;
  ed.history.historyCount = 0;
  ed.history.lineSaved = 0;
  setBlankLine();
  for (auto& m : ed.marks.lineMarks) m = 0;
  ed.marks.posMarkLine[0] = ed.marks.posMarkLine[1] = 0;
  ed.marks.posMarkTop[0] = 0;
  ed.insertMode = 1;
  ed.file.kind = 0;
  ed.blocks.lineFirst = ed.blocks.lineLast = 0;
  ed.blocks.rectFirstLine = ed.blocks.rectLastLine = 0;
  ed.blocks.rectFirstCol = ed.blocks.rectLastCol = 0;
  ed.prompt.gotoAnswer.clear();
  for (auto& h : ed.prompt.history) h.clear();
  ed.prompt.historyIndex = 0;
  ed.nesting.editFileName.assign("keydef.zlt");
  for (auto& m : ed.nesting.menuPositions) m = 0;
  ed.search.menuItem = 0;
  ed.file.lfLineEnds = 0;
  ed.file.utf8Text = 0;
  ed.file.koi8Text = 0;
  ed.file.utf8Bom = 0;
  ed.file.readOnlyText = 0;
  clearOrigins(ed.depth);
  clearHistory(ed.depth);
  clearRemembered(ed.depth);
}

void setStartingView() {
  ed.modified = 0;
  ed.search.text.setLength(0);
  if (ed.file.formatWidth == 0) ed.file.formatWidth = ed.lineWidth;
  placeStartingView();
}

void placeStartingView() {
  ed.view.firstTextLine = static_cast<uint8_t>(ed.view.headerLineCount + 1);
  ed.view.firstTextRow = static_cast<uint8_t>(ed.view.headerLineCount + 3);
  ed.view.pageStep = static_cast<uint8_t>(screenRows() - ed.view.headerLineCount - 3);
  ed.topLine = ed.view.firstTextLine;
  ed.curLine = ed.topLine;
  ed.curCol = ed.file.tabStops[1];
  ed.marks.columnMark = ed.file.tabStops[1];
  ed.view.drawnTopLine = ed.topLine;
}

namespace {

// A line as the undo history keeps it: the characters up to its padding.
void copyStored(uint8_t* block, std::string_view stored) {
  const size_t length = static_cast<uint8_t>(stored[0]);
  const size_t kept = std::min(stored.size() - 1, length);
  std::memcpy(block, stored.data(), kept + 1);
  std::memset(block + 1 + kept, ' ', length - kept);
}

}  // namespace

void restoreStoredLine(int n, std::string_view stored, bool originKept, std::optional<LineOrigin> origin) {
  checkLineNumber(n);
  if (n == 0 || stored.empty()) return;
  // The inverse keeps the origin whenever this change puts one back.
  const bool withOrigin = originKept || holdsRemembered(ed.depth);
  noteLineSet(n, linePtr(n), withOrigin, withOrigin ? lineTable()[n] : 0);
  const uint32_t size = static_cast<uint8_t>(stored[0]) + 1u;
  const pc::heap::FarRef old = lineTable()[n];
  if (pc::heap::pointer(old)[0] + 1u != size) {
    pc::heap::release(old, pc::heap::pointer(old)[0] + 1u);
    const pc::heap::FarRef ref = allocateOrFail(size);
    lineTable()[n] = ref;
    moveOrigin(ed.depth, old, ref);
    moveRemembered(ed.depth, old, ref);
  }
  copyStored(pc::heap::pointer(lineTable()[n]), stored);
  if (!originKept) return;
  if (origin)
    setOrigin(ed.depth, lineTable()[n], std::move(*origin));
  else
    forgetOrigin(ed.depth, lineTable()[n]);
}

void insertStoredLines(int n, std::span<StoredLine> lines) {
  const int count = static_cast<int>(lines.size());
  if (n < 1 || n > ed.lineCount + 1 || ed.lineCount + count > ed.table.maxLines) throw RunTimeFailure{FAILURE_RANGE};
  uint32_t* table = lineTable();
  std::memmove(table + n + count, table + n, (ed.lineCount - n + 1) * sizeof(uint32_t));
  ed.lineCount = static_cast<int16_t>(ed.lineCount + count);
  // Reported as insertions at n one after another, the last line first: undone, they are taken
  // out at n again in the order they stand.
  for (int i = count - 1; i >= 0; i--) {
    StoredLine& line = lines[i];
    const uint32_t size = static_cast<uint8_t>(line.stored[0]) + 1u;
    const pc::heap::FarRef ref = allocateOrFail(size);
    copyStored(pc::heap::pointer(ref), line.stored);
    table[n + i] = ref;
    if (line.origin) setOrigin(ed.depth, ref, std::move(*line.origin));
    noteLineInserted(n);
  }
  renumberForInserted(n, count);
  ed.modified = 1;
}

void removeStoredLines(int n, int count) {
  if (n < 1 || count < 1 || n + count - 1 > ed.lineCount || count >= ed.lineCount) throw RunTimeFailure{FAILURE_RANGE};
  removeLines(n, count);
  if (ed.curLine > ed.lineCount) ed.curLine = ed.lineCount;
  ed.modified = 1;
}

}  // namespace zolten
