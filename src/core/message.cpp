// The message line (row 2): messages with their coloured answer parts, and its fill pattern.
#include "core/message.h"

#include <cstddef>
#include <string>

#include "core/key_input.h"
#include "core/output.h"
#include "core/state.h"

namespace zolten {

namespace {

constexpr int MESSAGE_ROW = 2;
constexpr uint8_t MESSAGE_ATTR = 0x0E;  // yellow: the message itself
constexpr uint8_t YES_ATTR = 0x2F;      // green: from the first "("
constexpr uint8_t NO_ATTR = 0x4F;       // red: from " нет", "с мерц" or " по бл"
constexpr uint8_t CANCEL_ATTR = 0x3F;   // cyan: from a "," after the red part

// 1-based position of the first occurrence of needle in text, 0 when there is none.
int positionOf(std::string_view text, const std::string& needle) {
  size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Paints row 2 in the colours of the message's parts, so that a question shows its yes, no and
// cancel answers in green, red and cyan (the mouse answer of a question reads them back).
void paintMessageColors(const LineStr& text) {
  static const std::string no = cp(" нет");
  static const std::string blink = cp("с мерц");
  static const std::string block = cp(" по бл");
  const std::string_view view = text.view();
  const int yesAt = positionOf(view, "(");
  const int noAt = positionOf(view, no);
  const int blinkAt = positionOf(view, blink);
  const int blockAt = positionOf(view, block);

  uint16_t* cells = screenCell(MESSAGE_ROW, 1);
  const int width = screenCols();
  uint8_t attr = MESSAGE_ATTR;
  for (int col = 1; col <= width; col++) {
    if (col == yesAt)
      attr = YES_ATTR;
    else if (col == noAt || col == blinkAt || col == blockAt)
      attr = NO_ATTR;
    else if (attr == NO_ATTR && col <= text.length() && text[col] == ',')
      attr = CANCEL_ATTR;
    cells[col - 1] = static_cast<uint16_t>(attr << 8 | ' ');
  }
}

}  // namespace

void clearMessageLine() {
  mouseHide();
  fillRow(MESSAGE_ROW, ed.view.messageFillCell);
  mouseShow();
}

void showMessage(const LineStr& text, MessageForm form) {
  mouseHide();
  paintMessageColors(text);
  mouseShow();
  writeAt(1, MESSAGE_ROW, text);
  if (form != MESSAGE_ERROR) return;
  placeCursor(60, 133);
  waitKeyOrTimeout(ERROR_SHOW_MS);
  clearMessageLine();
}

void showMessage(std::string_view cp866Text, MessageForm form) { showMessage(LineStr(cp866Text), form); }

}  // namespace zolten
