// The tree of menus under F10: every function of the editor as an item, each leading to a
// submenu or naming the command its direct key runs. The tree is data; a command whose body is
// not built yet is in the tree and does nothing.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "core/command.h"
#include "screen/menu.h"

namespace zolten {

enum class MenuId : uint8_t {
  MAIN, FILE, TEXT, BLOCKS, TRANSFORM, RECTANGLE, COPY, SEARCH, CURSOR, SCREEN, MARKS, MARK_LINE,
  GOTO_LINE, MARK_POS, GOTO_POS, LINE, RESTORE, DELETE, FORMAT, PARAGRAPH, PRINT, PRINT_FILE,
  PRINT_BLOCK, PRINT_BLOCK_MODE, SERVICE, DRAW, MACROS, BUFFER, EXPAND, VIDEO, VIDEO_PAGE, COUNT
};

enum class ItemKind : uint8_t {
  SUBMENU,         // opens `menu` with its first item highlighted
  LINE_BLOCK_MENU, // opens `menu` while a line block is marked; else the no-block message
  COMMAND,         // leaves the menus and runs `command`
  KEYED_COMMAND,   // the same, with `code` first stored in keyChar as the direct key leaves it
  PAGE_COMMAND,    // the cursor back on the text, `code` stored in keyScan, then `command`
  CURSOR_COMMAND,  // the cursor back on the text, then `command`
  // runs `command` and goes on with `menu`, item `code` highlighted (the item chosen stays
  // highlighted when the command failed); does nothing until the command is built
  COMMAND_THEN_MENU,
  // the same, but a command the user cancelled (failFlag 1) leaves the menus
  COMMAND_THEN_MENU_UNLESS_CANCELLED,
};

struct MenuItem {
  ItemKind kind;
  Cmd command = Cmd::NONE;
  uint8_t code = 0;
  MenuId menu = MenuId::MAIN;
};

struct MenuDef {
  std::string_view title, hint;  // UTF-8; the screen gets them in code page 866
  const MenuColours& colours;
  MenuId parent;         // where Esc goes back to; the main menu's own id for the main menu
  uint8_t parentItem;    // the item highlighted there
  std::span<const MenuItem> items;
};

const MenuDef& menuDef(MenuId id);

// F10, and a click on the status line: the menu tree from the main menu.
void MainMenu();

}  // namespace zolten
