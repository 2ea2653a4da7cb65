// Two-line menus: row 1 holds the menu's name and its items, separated by "│", row 2 a hint line
// with the direct key of each item. The menu tree and the pickers of the colour dialog all run
// through runMenu.
#pragma once
#include <cstdint>
#include <string_view>

namespace zolten {

constexpr int MENU_WIDTH = 80;  // a menu line covers columns 1 to 80 whatever the screen width
constexpr uint8_t MENU_ITEM_SEPARATOR = 0xB3;  // "│"
// Results of runMenu besides the number of the chosen item.
constexpr uint8_t MENU_BACK = 0;    // Esc, or a click on the menu's name: back to the parent
constexpr uint8_t MENU_LEAVE = 80;  // Alt-Esc: out of all menus

// The four attributes of a menu: its name, the rest of the title line, the highlighted item with
// its two separators, and the hint line.
struct MenuColours {
  uint8_t name, line, selected, hint;
};
constexpr MenuColours MENU_CYAN = {0x3F, 0x2F, 0x5F, 0x0D};
constexpr MenuColours MENU_RED = {0x4F, 0x5F, 0x1C, 0x6E};

// Draws a menu text (code page 866, at most 80 characters) on a row through the line renderer,
// so that control characters show as their symbols and colour marks act; the cells it leaves in
// 07h get attr.
void drawMenuLine(std::string_view text, uint8_t row, uint8_t attr);

// Shows the menu with ed.search.menuItem highlighted and lets the user choose: the item's number,
// MENU_BACK or MENU_LEAVE. ed.search.menuItem is left on the last highlighted item; the status line and
// the message line are drawn again before it returns. An empty hint leaves row 2 as it is.
uint8_t runMenu(std::string_view title, std::string_view hint, const MenuColours& colours);

// Whether the last choice of runMenu was made by position (Enter on either Enter key, or the
// mouse) rather than with a digit or a function key: the colour pickers read these differently.
bool chosenByPosition();

}  // namespace zolten
