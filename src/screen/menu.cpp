#include "screen/menu.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/key_input.h"
#include "core/linestore.h"
#include "core/message.h"
#include "core/output.h"
#include "core/state.h"
#include "platform/machine.h"
#include "platform/scancodes.h"
#include "platform/video.h"
#include "screen/drawline.h"
#include "screen/mouse_input.h"
#include "screen/status.h"

namespace zolten {

namespace {

constexpr uint8_t PLAIN_ATTR = 0x07;
constexpr uint8_t KEY_ENTER = 0x0D;
constexpr uint8_t KEY_ESC = 0x1B;
namespace scan = pc::scan;
constexpr int NO_CHOICE = -1;
constexpr int REDRAW = -2;  // the screen changed under the menu: draw both lines again

uint8_t attrAt(int row, int col) { return static_cast<uint8_t>(*screenCell(row, col) >> 8); }

void setAttr(int row, int col, uint8_t attr) {
  uint16_t* cell = screenCell(row, col);
  *cell = static_cast<uint16_t>(attr << 8 | (*cell & 0xFF));
}

int menuColumns() { return std::min(MENU_WIDTH, screenCols()); }

// The columns of the "│" characters of a title line; a menu has one item fewer.
std::vector<int> separatorColumns(std::string_view title) {
  // Columns count from 1, one byte to a column: the ten characters of the main menu's name and its
  // blank put the first separator in column 11.
  std::vector<int> columns;
  for (size_t i = 0; i < title.size() && i < size_t(MENU_WIDTH); i++)
    if (static_cast<uint8_t>(title[i]) == MENU_ITEM_SEPARATOR) columns.push_back(int(i) + 1);
  return columns;
}

struct Menu {
  std::string_view title, hint;
  const MenuColours& colours;
  std::vector<int> separators;
  // Eight separators enclose seven items; a title without separators has none.
  int items() const { return separators.empty() ? 0 : int(separators.size()) - 1; }
};

// The screen a menu was drawn for; a resize of the terminal can change the mode under it.
struct Geometry {
  uint8_t mode;
  int cols, rows;
  bool operator==(const Geometry&) const = default;
};
Geometry currentGeometry() { return {pc::video::currentMode(), screenCols(), screenRows()}; }

void showTitle(const Menu& menu) {
  drawMenuLine(menu.title, 1, menu.colours.line);
  if (menu.separators.empty()) return;
  for (int c = 1; c < menu.separators.front() && c <= menuColumns(); c++) setAttr(1, c, menu.colours.name);
  const int m = ed.search.menuItem;
  if (m < 1 || m > menu.items()) return;
  for (int c = menu.separators[m - 1]; c <= menu.separators[m]; c++)
    if (attrAt(1, c) == menu.colours.line) setAttr(1, c, menu.colours.selected);
}

void showMenu(const Menu& menu) {
  if (!menu.hint.empty()) drawMenuLine(menu.hint, 2, menu.colours.hint);
  showTitle(menu);
}

// Waits with the pointer shown until a key is pending; a click on an item of row 1 chooses it as
// Enter would.
int waitForKeyOrClick(const Menu& menu, const Geometry& drawnFor) {
  mouseShow();
  int result = NO_CHOICE;
  while (!keyPending()) {
    if (!(currentGeometry() == drawnFor)) {
      result = REDRAW;
      break;
    }
    const uint8_t event = ed.input.mousePresent ? pollMouse() : uint8_t{MOUSE_NONE};
    if (event == MOUSE_MENU_ITEM && ed.input.lastMouseRow <= menu.items()) {
      ed.input.keyScan = scan::ENTER;
      result = ed.input.lastMouseRow;
      break;
    }
    if (event == MOUSE_NONE) pc::waitForInput();
  }
  mouseHide();
  return result;
}

// Right and Left go round from the last item to the first and back.
void moveHighlight(uint8_t key, int items) {
  const int m = ed.search.menuItem;
  int next = m;
  if (key == scan::RIGHT) next = m >= items ? 1 : m + 1;
  if (key == scan::LEFT) next = m <= 1 ? items : m - 1;
  if (key == scan::HOME) next = 1;
  if (key == scan::END) next = items;
  ed.search.menuItem = static_cast<uint8_t>(next);
}

// The choice a key makes, or NO_CHOICE; the cursor keys move the highlight.
int choiceOfKey(const Menu& menu) {
  const KeyCode key = readKey();
  const int items = menu.items();
  if (key.ch == 0 || key.ch == 0xE0 || key.ch == 0xF0) {
    if (key.scan == scan::ESC) return MENU_LEAVE;  // with character code 0: Alt-Esc
    if (key.scan >= scan::F1 && key.scan <= scan::F10) return key.scan - scan::F1 + 1;
    if (items > 0) moveHighlight(key.scan, items);
    return NO_CHOICE;
  }
  if (key.ch == KEY_ENTER) return ed.search.menuItem;
  if (key.ch >= '1' && key.ch <= '9') return key.ch - '0';
  if (key.ch == KEY_ESC) return MENU_BACK;
  return NO_CHOICE;
}

}  // namespace

void drawMenuLine(std::string_view text, uint8_t row, uint8_t attr) {
  std::string padded(text.substr(0, MENU_WIDTH));
  padded.resize(MENU_WIDTH, ' ');
  uint8_t* scratch = lineForChange(0);
  scratch[0] = static_cast<uint8_t>(padded.size());
  std::copy(padded.begin(), padded.end(), scratch + 1);
  const int columns = menuColumns();
  for (int c = 1; c <= columns; c++) setAttr(row, c, PLAIN_ATTR);
  drawLine(0, 0, row);
  for (int c = 1; c <= columns; c++)
    if (attrAt(row, c) == PLAIN_ATTR) setAttr(row, c, attr);
}

uint8_t runMenu(std::string_view title, std::string_view hint, const MenuColours& colours) {
  const Menu menu{title, hint, colours, separatorColumns(title)};
  mouseHide();
  showMenu(menu);
  int choice = NO_CHOICE;
  for (;;) {
    Geometry drawnFor = currentGeometry();
    choice = waitForKeyOrClick(menu, drawnFor);
    if (choice == REDRAW) {
      showMenu(menu);
      continue;
    }
    if (choice == NO_CHOICE) choice = choiceOfKey(menu);
    // MENU_LEAVE is 80 and needs its own test; MENU_BACK is 0 and passes the range test.
    if (choice == MENU_LEAVE || (choice >= 0 && choice <= menu.items())) break;
    showTitle(menu);
  }
  drawStatusLine();
  clearMessageLine();
  mouseShow();
  return static_cast<uint8_t>(choice);
}

bool chosenByPosition() { return ed.input.keyScan == scan::ENTER || ed.input.keyScan == scan::GREY_KEYPAD; }

}  // namespace zolten
