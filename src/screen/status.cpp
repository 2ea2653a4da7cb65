// The status line on row 1: file name, position, size, free memory, the character under the
// cursor, the line marks and the block indicator. Column 76 belongs to other programs: whatever
// they put there is kept across redraws.
#include "screen/status.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/output.h"
#include "core/state.h"
#include "platform/heap.h"
#include "screen/drawline.h"

namespace zolten {

namespace {

constexpr int STATUS_WIDTH = 80;
constexpr size_t FILE_NAME_WIDTH = 14;
constexpr char CUT_MARK = 0x11;  // ◄: more of the name stands to the left
constexpr uint8_t MARK_ON_LINE_ATTR = 0x4B;
constexpr uint8_t MARK_SET_ATTR = 0x07;
constexpr uint8_t MARK_UNSET_ATTR = 0x00;  // hides the digit
constexpr uint8_t BLOCK_ATTR = 0x70;

void cutTo(std::string& s, size_t n) {
  if (s.size() > n) s.resize(n);
}

// Appends a field and cuts the row so that the next field starts exactly at its column; a number
// too long for its field is cut off by the next one.
void appendField(std::string& s, const std::string& label, long value, int nextColumn) {
  s += label + std::to_string(value) + "      ";
  cutTo(s, STATUS_WIDTH);
  cutTo(s, nextColumn - 1);
}

// The name field: the name and at least one blank, so that it never runs into "строка=". A name
// too long for it shows its end, where the file's own name is, behind a mark of the cut.
std::string nameField(std::string_view name) {
  constexpr size_t shown = FILE_NAME_WIDTH - 1;
  std::string field(name);
  if (field.size() > shown) field = CUT_MARK + field.substr(field.size() - (shown - 1));
  field.resize(FILE_NAME_WIDTH, ' ');
  return field;
}

std::string buildStatusText() {
  static const std::string lineLabel = cp("строка=");
  static const std::string colLabel = cp("колонка=");
  static const std::string sizeLabel = cp("размер=");
  static const std::string memoryLabel = cp("память=");
  static const char hexDigits[] = "0123456789ABCDEF";

  std::string s = nameField(ed.file.name.view());
  appendField(s, lineLabel, ed.curLine, 28);
  appendField(s, colLabel, ed.curCol, 40);
  appendField(s, sizeLabel, ed.lineCount, 53);
  appendField(s, memoryLabel, static_cast<long>(pc::heap::freeBytes() / 1024), 64);
  if (s.size() == 63 && s[62] == ' ') s.resize(62);
  s += "K   ";
  cutTo(s, STATUS_WIDTH);
  cutTo(s, 65);

  const uint8_t c = lineChar(ed.curLine, ed.curCol);
  s += '\'';
  s += static_cast<char>(c);
  s += "'=";
  s += hexDigits[c / 16];
  s += hexDigits[c % 16];
  cutTo(s, STATUS_WIDTH);
  s += "/" + std::to_string(c) + "      ";
  cutTo(s, STATUS_WIDTH);
  cutTo(s, 76);
  s += "123 ";
  cutTo(s, STATUS_WIDTH);
  return s;
}

void setAttr(int col, uint8_t attr) {
  uint16_t* cell = screenCell(1, col);
  *cell = static_cast<uint16_t>(attr << 8 | (*cell & 0xFF));
}

uint8_t markAttr(uint16_t mark) {
  if (mark == static_cast<uint16_t>(ed.curLine)) return MARK_ON_LINE_ATTR;
  return mark > 0 ? MARK_SET_ATTR : MARK_UNSET_ATTR;
}

}  // namespace

void captureKeptStatusCell() {
  mouseHide();
  ed.view.keptStatusCell = *screenCell(1, KEPT_CELL_COLUMN);
  mouseShow();
}

void drawStatusLine() {
  mouseHide();
  // The status line's own 07h is never a multiple of 3, so a cell with such an attribute was
  // written by someone else since the last redraw.
  const uint16_t kept = *screenCell(1, KEPT_CELL_COLUMN);
  if ((kept >> 8) % 3 == 0) ed.view.keptStatusCell = kept;
  fillRow(1, 0x0720);

  LineStr row(buildStatusText());
  uint8_t* scratch = lineForChange(0);
  std::copy(row.data, row.data + row.length() + 1, scratch);
  drawLine(0, 0, 1);

  *screenCell(1, KEPT_CELL_COLUMN) = ed.view.keptStatusCell;
  for (int k = 1; k <= 3; k++) setAttr(KEPT_CELL_COLUMN + k, markAttr(ed.marks.lineMarks[k - 1]));
  if (ed.blocks.lineFirst > 0 || ed.blocks.rectFirstLine > 0) setAttr(80, BLOCK_ATTR);
  mouseShow();
}

void writeStatusLine() { drawStatusLine(); }

}  // namespace zolten
