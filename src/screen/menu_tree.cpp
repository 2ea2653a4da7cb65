/*
 * Walks a tree of menus held as constant tables and runs the command of the item chosen. MainMenu
 * loops over runMenu, which shows one menu and returns a number; choose turns that number's table
 * entry into a Step, either the next menu or a way out. The highlight passes between menus through
 * ed.search.menuItem, which is therefore set before the next runMenu. Commands run on the way can
 * ask for redrawing, and redrawSoFar gathers these requests until the tree is left, when the stage
 * for the main loop is set.
 */
#include "screen/menu_tree.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "core/linestr.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "platform/scancodes.h"
#include "screen/status.h"
#include "text/marking.h"

namespace zolten {

namespace {

// The highlight is not part of the item: choose sets it to 1 when it opens the submenu.
constexpr MenuItem sub(MenuId menu) { return {ItemKind::SUBMENU, Cmd::NONE, 0, menu}; }
constexpr MenuItem lineBlockMenu(MenuId menu) { return {ItemKind::LINE_BLOCK_MENU, Cmd::NONE, 0, menu}; }
constexpr MenuItem cmd(Cmd command) { return {ItemKind::COMMAND, command}; }
// The code goes to keyChar before the command runs, so a command that reads the key finds the
// value its direct key would have left, not the key that chose the menu item.
constexpr MenuItem keyed(Cmd command, uint8_t keyChar) { return {ItemKind::KEYED_COMMAND, command, keyChar}; }
constexpr MenuItem page(Cmd command, uint8_t keyScan) { return {ItemKind::PAGE_COMMAND, command, keyScan}; }
constexpr MenuItem atCursor(Cmd command) { return {ItemKind::CURSOR_COMMAND, command}; }
// Here the code field holds an item number counted from 1, the one to highlight in the menu that
// follows, and not a key code as in keyed and page.
constexpr MenuItem thenMenu(Cmd command, MenuId menu, uint8_t item) {
  return {ItemKind::COMMAND_THEN_MENU, command, item, menu};
}
// Differs from thenMenu only when the command ends with FAIL_REFUSED: the tree is then left
// instead of going on with the menu.
constexpr MenuItem thenMenuUnlessCancelled(Cmd command, MenuId menu, uint8_t item) {
  return {ItemKind::COMMAND_THEN_MENU_UNLESS_CANCELLED, command, item, menu};
}

// Each menu's items in the order of its title line; the item texts and the direct keys are in the
// menu lines below.
constexpr MenuItem ITEMS_MAIN[] = {
    sub(MenuId::FILE),
    sub(MenuId::TEXT),
    sub(MenuId::PRINT),
    sub(MenuId::SERVICE),
    sub(MenuId::VIDEO),
    cmd(Cmd::ToggleMouse),
    cmd(Cmd::Help),
};
constexpr MenuItem ITEMS_FILE[] = {
    cmd(Cmd::EditFile),
    cmd(Cmd::SaveFile),
    cmd(Cmd::SaveToDrive),
    cmd(Cmd::SaveBlock),
    cmd(Cmd::TakeFile),
    cmd(Cmd::ExitEditor),
};
constexpr MenuItem ITEMS_TEXT[] = {
    sub(MenuId::BLOCKS),
    sub(MenuId::SEARCH),
    sub(MenuId::CURSOR),
    sub(MenuId::SCREEN),
    sub(MenuId::LINE),
    sub(MenuId::DELETE),
    sub(MenuId::FORMAT),
};
// Nine items are as many as the digit keys can reach. The title of this menu takes up all 80
// columns, with its closing separator in column 80; a longer text would push that separator out of
// the part runMenu counts, and item 9 could no longer be chosen.
constexpr MenuItem ITEMS_BLOCKS[] = {
    cmd(Cmd::MarkLineBlock),
    sub(MenuId::RECTANGLE),
    sub(MenuId::COPY),
    cmd(Cmd::MoveBlock),
    cmd(Cmd::DeleteBlock),
    keyed(Cmd::ShiftBlockRight, 0x92),
    keyed(Cmd::ShiftBlockLeft, 0x93),
    sub(MenuId::TRANSFORM),
    cmd(Cmd::Unmark),
};
constexpr MenuItem ITEMS_TRANSFORM[] = {
    keyed(Cmd::LatinToCyrillic, 0x56),
    keyed(Cmd::CyrillicToLatin, 0x57),
    keyed(Cmd::BlockToUpper, 0x58),
    keyed(Cmd::BlockToLower, 0x59),
    cmd(Cmd::FillBlock),
};
constexpr MenuItem ITEMS_RECTANGLE[] = {
    cmd(Cmd::MarkRectFree),
    cmd(Cmd::MarkRectWord),
    cmd(Cmd::MarkRectToEnd),
    cmd(Cmd::MarkRectLine),
};
constexpr MenuItem ITEMS_COPY[] = {
    keyed(Cmd::CopyBlockUnmark, 0x2E),
    keyed(Cmd::CopyBlockKeep, 0x25),
};
constexpr MenuItem ITEMS_SEARCH[] = {
    cmd(Cmd::SearchNoCase),
    cmd(Cmd::SearchCase),
    cmd(Cmd::SearchAgain),
    keyed(Cmd::SearchBack, 0x6E),
    cmd(Cmd::Replace),
    keyed(Cmd::ReplaceFromFile, 0x5B),
    keyed(Cmd::ReplaceFromFileReverse, 0x6F),
};
constexpr MenuItem ITEMS_CURSOR[] = {
    cmd(Cmd::WordLeft),
    cmd(Cmd::WordRight),
    cmd(Cmd::ScreenTop),
    cmd(Cmd::ScreenBottom),
    cmd(Cmd::ScrollUp),
    cmd(Cmd::ScrollDown),
    cmd(Cmd::MakeTop),
};
constexpr MenuItem ITEMS_SCREEN[] = {
    cmd(Cmd::FileTop),
    cmd(Cmd::FileBottom),
    cmd(Cmd::GotoLineNumber),
    sub(MenuId::MARKS),
    cmd(Cmd::ShowHeader),
};
constexpr MenuItem ITEMS_MARKS[] = {
    sub(MenuId::MARK_LINE),
    sub(MenuId::GOTO_LINE),
    sub(MenuId::MARK_POS),
    sub(MenuId::GOTO_POS),
    atCursor(Cmd::MarkColumn),
    atCursor(Cmd::GotoColumn),
};
constexpr MenuItem ITEMS_MARK_LINE[] = {
    keyed(Cmd::MarkLine1, 0x78),
    keyed(Cmd::MarkLine2, 0x79),
    keyed(Cmd::MarkLine3, 0x7A),
};
// Items 1 and 4, 2 and 5, and 3 and 6 share a key code, so the command alone tells the two groups
// apart.
constexpr MenuItem ITEMS_GOTO_LINE[] = {
    keyed(Cmd::GotoLine1, 0x7B),
    keyed(Cmd::GotoLine2, 0x7C),
    keyed(Cmd::GotoLine3, 0x7D),
    keyed(Cmd::GotoLineAbove1, 0x7B),
    keyed(Cmd::GotoLineAbove2, 0x7C),
    keyed(Cmd::GotoLineAbove3, 0x7D),
};
constexpr MenuItem ITEMS_MARK_POS[] = {
    keyed(Cmd::MarkPos1, 0x7E),
    keyed(Cmd::MarkPos2, 0x7F),
};
constexpr MenuItem ITEMS_GOTO_POS[] = {
    keyed(Cmd::GotoPos1, 0x80),
    keyed(Cmd::GotoPos2, 0x81),
};
constexpr MenuItem ITEMS_LINE[] = {
    cmd(Cmd::AddEmptyLine),
    cmd(Cmd::DuplicateLine),
    cmd(Cmd::SplitLine),
    cmd(Cmd::JoinLines),
    sub(MenuId::RESTORE),
};
constexpr MenuItem ITEMS_RESTORE[] = {
    cmd(Cmd::RestoreLine),
    cmd(Cmd::RestoreNextLine),
    cmd(Cmd::UndoLastChange),
};
constexpr MenuItem ITEMS_DELETE[] = {
    cmd(Cmd::DeleteLine),
    cmd(Cmd::DeleteWord),
    cmd(Cmd::DeleteWordLeft),
    cmd(Cmd::DeleteToEnd),
    cmd(Cmd::DeleteBlock),
};
constexpr MenuItem ITEMS_FORMAT[] = {
    cmd(Cmd::AlignLeft),
    cmd(Cmd::AlignRight),
    cmd(Cmd::AlignCenter),
    cmd(Cmd::AlignToCursor),
    cmd(Cmd::LimitLength),
    sub(MenuId::PARAGRAPH),
};
// Item 3 names its own menu and its own number, so after the width is set this menu comes up again
// with item 3 highlighted.
constexpr MenuItem ITEMS_PARAGRAPH[] = {
    cmd(Cmd::FormatJustified),
    cmd(Cmd::FormatRagged),
    thenMenu(Cmd::SetFormatWidth, MenuId::PARAGRAPH, 3),
};
// Item 2 needs a marked line block before its submenu opens; item 1 opens without that test.
constexpr MenuItem ITEMS_PRINT[] = {
    sub(MenuId::PRINT_FILE),
    lineBlockMenu(MenuId::PRINT_BLOCK),
    cmd(Cmd::PrintHeaders),
    cmd(Cmd::PageBreaks),
};
constexpr MenuItem ITEMS_PRINT_FILE[] = {
    cmd(Cmd::PrintFileCodes),
    cmd(Cmd::PrintFileBlanks),
    cmd(Cmd::PrintFileUnchanged),
    cmd(Cmd::PrintFileRemoved),
};
// Item 2 goes forward to the mode menu, while item 3 comes back here with item 2 highlighted, so
// that a new page length can be followed at once by fitting the block.
constexpr MenuItem ITEMS_PRINT_BLOCK[] = {
    sub(MenuId::PRINT_BLOCK_MODE),
    thenMenu(Cmd::FitBlockOnPage, MenuId::PRINT_BLOCK_MODE, 1),
    thenMenuUnlessCancelled(Cmd::SetPageLength, MenuId::PRINT_BLOCK, 2),
};
// This menu names PRINT, item 2, as its parent, so Esc goes there directly, also when it was
// opened from PRINT_BLOCK.
constexpr MenuItem ITEMS_PRINT_BLOCK_MODE[] = {
    cmd(Cmd::PrintBlockCodes),
    cmd(Cmd::PrintBlockBlanks),
    cmd(Cmd::PrintBlockUnchanged),
    cmd(Cmd::PrintBlockRemoved),
};
constexpr MenuItem ITEMS_SERVICE[] = {
    sub(MenuId::MACROS),
    sub(MenuId::BUFFER),
    sub(MenuId::EXPAND),
    cmd(Cmd::BlockSum),
    sub(MenuId::DRAW),
    cmd(Cmd::DosShell),
    cmd(Cmd::RunCommand),
    cmd(Cmd::Colours),
};
constexpr MenuItem ITEMS_DRAW[] = {
    cmd(Cmd::DrawOn),
    cmd(Cmd::DrawOff),
};
constexpr MenuItem ITEMS_MACROS[] = {
    cmd(Cmd::MacroTakeWordAsked),
    cmd(Cmd::MacroPlayAsked),
    cmd(Cmd::MacrosOn),
    cmd(Cmd::MacrosOff),
    cmd(Cmd::MacroReload),
    cmd(Cmd::MacroSave),
};
constexpr MenuItem ITEMS_BUFFER[] = {
    cmd(Cmd::BufferRecord),
    cmd(Cmd::BufferPlay),
    cmd(Cmd::BufferWrite),
    cmd(Cmd::BufferRead),
};
constexpr MenuItem ITEMS_EXPAND[] = {
    cmd(Cmd::ExpandAbbrev),
    cmd(Cmd::EditShortsFile),
    cmd(Cmd::AppendWord),
    cmd(Cmd::AppendLine),
};
constexpr MenuItem ITEMS_VIDEO[] = {
    keyed(Cmd::PrevVideoMode, 0x99),
    keyed(Cmd::NextVideoMode, 0xA1),
    cmd(Cmd::FrameOn),
    cmd(Cmd::FrameOff),
    sub(MenuId::VIDEO_PAGE),
    cmd(Cmd::ToggleTabView),
};
// These items carry scan codes and not character codes; runItemCommand stores them in keyScan.
constexpr MenuItem ITEMS_VIDEO_PAGE[] = {
    page(Cmd::VideoPage1, pc::scan::CTRL_F6),
    page(Cmd::VideoPage2, pc::scan::CTRL_F7),
    page(Cmd::VideoPage3, pc::scan::CTRL_F8),
};

// In the order of MenuId. A title line holds the menu's name and its items between "│"; the hint
// line shows each item's direct key under it.
const MenuDef MENUS[] = {
    // MAIN
    {"Осн.меню: │1 Файл │2 Текст │3 Печать │4 Сервис │5 Видеосервис │6 Мышь │7 Помощь│",
     "  Прямо:  │                                                            F1=Alt-H",
     MENU_CYAN, MenuId::MAIN, 0, ITEMS_MAIN},
    // FILE
    {"Файл: │1 Редакт.│2 Зап-ь│3 Зап-ь на др.у-во│4 Зап-ь блок │5 Взять файл │6 Выход│",
     "Прямо:│  Alt-F4     F2          Alt-F2         Shift-F2      Shift-F1  Esc/Alt-X",
     MENU_RED, MenuId::MAIN, 1, ITEMS_FILE},
    // TEXT
    {"Текст:│1 Блоки│2 Поиск│3 Движение курсора│4 Экран│5 Строка│6 Удаление│7 Формат│",
     "",
     MENU_RED, MenuId::MAIN, 2, ITEMS_TEXT},
    // BLOCKS
    {"Блоки:│1 Строк│2 Прямоуг.│3 Копия│4 Перенос│5 Удал.│6 Сдв>│7 Сдв<│8 Еще│9 Снять│",
     "Прямо:│ Alt-L                        Alt-M   Alt-G   ^-Ins  ^-Del        Alt-U ",
     MENU_CYAN, MenuId::TEXT, 1, ITEMS_BLOCKS},
    // TRANSFORM
    {"Преобраз.:│1 QWE>ЙЦУ │2 ЙЦУ>QWE │3 В большие │4 В малые │5 Заполнить символом │",
     "  Прямо:  │ Shift-F3   Shift-F4    Shift-F5    Shift-F6          Alt-F",
     MENU_RED, MenuId::BLOCKS, 8, ITEMS_TRANSFORM},
    // RECTANGLE
    {"Блок-прямоугольник: │1 Произвольный │2 Слово │3 До конца строки │4 Вся строка │",
     "       Прямо:       │     Alt-B        Alt-V         Alt-E           Alt-N",
     MENU_RED, MenuId::BLOCKS, 2, ITEMS_RECTANGLE},
    // COPY
    {"Копировать блок: │ 1 Со снятием разметки │ 2 Без снятия разметки │",
     "     Прямо:      │         Alt-C                    Alt-K",
     MENU_RED, MenuId::BLOCKS, 3, ITEMS_COPY},
    // SEARCH
    {"Поиск│1 Б/размера│2 С учетом│3 Повтор│4 Назад│5 Замена│6 Замена по файлу│7 Обр6│",
     "Прямо│     F7      Shift-F7   ^-Enter  Alt-F7     F6        Shift-F8     Alt-F8",
     MENU_CYAN, MenuId::TEXT, 2, ITEMS_SEARCH},
    // CURSOR
    {"Курсор:│1 Слово <│2 Слово >│3 Верх эк.│4 Низ эк.│5 Сдвиг^│6 Сдвиг\x19│7 Сдел.верх.│",
     "Прямо: │  Ctrl-<    Ctrl->   ^-Tab     F9=Alt-Tab  ^-PgUp   ^-PgDn      F5",
     MENU_CYAN, MenuId::TEXT, 3, ITEMS_CURSOR},
    // SCREEN
    {"Экран: │1 Верхний файла│2 Нижний│3 Строка по номеру│4 Метки положения│5 Шапка │",
     "Прямо: │     ^-Home      ^-End            F4                           Alt-F1",
     MENU_CYAN, MenuId::TEXT, 4, ITEMS_SCREEN},
    // MARKS
    {"Метить/перейти:│1 Строку│2 К строке│3 Позицию│4 В позицию│5 Колонку│6 В колонку│",
     "Прямо: │                                                   Alt-\"-\"     Alt-\"=\"",
     MENU_RED, MenuId::SCREEN, 4, ITEMS_MARKS},
    // MARK_LINE
    {"Пометить строку: │  1  │  2  │  3  │",
     "     Прямо:      │Alt-1 Alt-2 Alt-3",
     MENU_CYAN, MenuId::MARKS, 1, ITEMS_MARK_LINE},
    // GOTO_LINE
    {"Перейти к строке:│  1  │  2  │  3  │4 Верх экрана - 1 │5 Верх - 2 │6 Верх - 3 │",
     "      Прямо:     │Alt-4 Alt-5 Alt-6       Alt-^-4        Alt-^-5     Alt-^-6",
     MENU_CYAN, MenuId::MARKS, 2, ITEMS_GOTO_LINE},
    // MARK_POS
    {"Пометить позицию: │  1  │  2  │",
     "      Прямо:      │Alt-7 Alt-8",
     MENU_CYAN, MenuId::MARKS, 3, ITEMS_MARK_POS},
    // GOTO_POS
    {"Перейти в позицию: │  1  │  2  │",
     "     Прямо:        │Alt-9 Alt-0",
     MENU_CYAN, MenuId::MARKS, 4, ITEMS_GOTO_POS},
    // LINE
    {"Строка:│1 Добавить пустую│2 Дублировать│3 Расщепить│4 Объединить│5 Восстановить│",
     "Прямо: │        F3              F8          Alt-S       Alt-J",
     MENU_CYAN, MenuId::TEXT, 5, ITEMS_LINE},
    // RESTORE
    {"Восстановить:│1 Строку как до входа│2 Следующую строку│3 Отмена послед.измен-я│",
     "    Прямо:   │       Shift-F10              Alt-R          Alt-\\ = Alt-F10",
     MENU_RED, MenuId::LINE, 5, ITEMS_RESTORE},
    // DELETE
    {"Удалить:│1 Строку │2 Слово │3 Слово влево │4 До конца строки │5 Блок │",
     " Прямо: │  Ctrl-Y    Alt-W   Ctrl-BkSpace        Ctrl-K        Alt-G",
     MENU_CYAN, MenuId::TEXT, 6, ITEMS_DELETE},
    // FORMAT
    {"Формат:│1 К лев.полю│2 К пр.полю│3 Центр│4 К курсору│5 Огранич.длины│6 Формат \x15│",
     "Прямо: │    Ctrl-L      Ctrl-R    Ctrl-C     Alt-A      Shift-Enter",
     MENU_CYAN, MenuId::TEXT, 7, ITEMS_FORMAT},
    // PARAGRAPH
    {"Формат параграфа:│1 Справа ровно│2 Справа неровно│3 Длина строки для форматир-я│",
     "     Прямо:      │     Ctrl-F       ScrollLock-F",
     MENU_RED, MenuId::FORMAT, 6, ITEMS_PARAGRAPH},
    // PRINT
    {"Печать: │ 1 Файлa │ 2 Блокa │ 3 Шапки │ 4 Разбивка на страницы │",
     "Прямо:  │                     Ctrl-F9            Alt-F9",
     MENU_RED, MenuId::MAIN, 3, ITEMS_PRINT},
    // PRINT_FILE
    {"Печ.файла:│1 Замена цветных на \"#0\"-\"#31\"│2 Замена на \" \"│3 Б/замены│4 Удаление│",
     "  Прямо:  │            Shift-F9",
     MENU_CYAN, MenuId::PRINT, 1, ITEMS_PRINT_FILE},
    // PRINT_BLOCK
    {"Печать блока: │ 1 Печать │ 2 Чтобы вошло на страницу │ 3 Сменить длину страницы│",
     "",
     MENU_CYAN, MenuId::PRINT, 2, ITEMS_PRINT_BLOCK},
    // PRINT_BLOCK_MODE
    {"Печ.блока:│1 Замена цветных на \"#0\"-\"#31\"│2 Замена на \" \"│3 Б/замены│4 Удаление│",
     "  Прямо:  │        Shift-F2 / PRN                       Shift-F2/LPT1",
     MENU_RED, MenuId::PRINT, 2, ITEMS_PRINT_BLOCK_MODE},
    // SERVICE
    {"Cервис:│1 Макросы│2 Буфер│3 Развер.│4 Счет по бл.│5 Рисов.│6 ДОС│7 RUN│8 Цвета│",
     "Прямо: │                                ^-V                 ^-F1  ^-F2  ^-F10",
     MENU_RED, MenuId::MAIN, 4, ITEMS_SERVICE},
    // DRAW
    {"Рисование: │ 1 Включить │ 2 Выключить │",
     " Прямо:    │ ^-серый\"+\"    ^-серый\"-\"",
     MENU_CYAN, MenuId::SERVICE, 5, ITEMS_DRAW},
    // MACROS
    {"Макросы:│1 Взять слово│2 Воспр.его│3 Вкл.│4 Выкл.│5 Перечит.файл м-сов│6 Запис.│",
     " Прямо: │Alt-пShift-кл Alt-лSh-кл  Sll-\"+\" Sll-\"-\"    ScrollLock-F1     Scll-F2",
     MENU_CYAN, MenuId::SERVICE, 1, ITEMS_MACROS},
    // BUFFER
    {"Буфер│1 Начать форм-е буфера│2 Воспр. буфер│3 Записать в файл│4 Считать из ф-ла│",
     "Прямо│          Alt-`           Gray Enter",
     MENU_CYAN, MenuId::SERVICE, 2, ITEMS_BUFFER},
    // EXPAND
    {"Развер.│1 Строки/слова│2 Ред. SHORTS.ZLT│3 Приписать слово│4 Приписать строку│",
     "Прямо: │       \\              Alt-F3         Alt-Ctrl-\\      Alt-Ctrl-Shift-\\ ",
     MENU_CYAN, MenuId::SERVICE, 3, ITEMS_EXPAND},
    // VIDEO
    {"Видеоcервис:│1 Пред.режим│2 След.режим│3 Рамка│4 Нет рамки│5 B/стр-цы│6 ASCII 9│",
     "   Прямо:   │ Alt-PageUp  Alt-PageDown Scroll-*  Scroll-пробел        Scroll-Tab ",
     MENU_RED, MenuId::MAIN, 5, ITEMS_VIDEO},
    // VIDEO_PAGE
    {"Выбор видеостраницы ( !!! возврат в нулевую - Ctrl-F5): │  1  │  2  │  3  │",
     "   Прямо:                            ^-F5                 ^-F6  ^-F7  ^-F8",
     MENU_CYAN, MenuId::VIDEO, 5, ITEMS_VIDEO_PAGE},
};
// Checks the number of entries but not their order: two entries swapped would still compile, and
// each id would then open the other's menu.
static_assert(std::size(MENUS) == static_cast<size_t>(MenuId::COUNT));

}  // namespace

// The id is used directly as an index, so it must be a real menu; MenuId::COUNT would read past
// the end of the table.
const MenuDef& menuDef(MenuId id) { return MENUS[static_cast<size_t>(id)]; }

namespace {

// Where the tree goes after a choice: on to another menu, or out of the menus.
struct Step {
  // When true, the stage for the main loop has already been set and next is not read.
  bool leave;
  MenuId next = MenuId::MAIN;
};

// A command run from a menu ends in its own stage; the menus themselves redraw nothing of the
// text, so leaving them only places the cursor again, unless a command run on the way asked
// for more.
Stage redrawSoFar = IDLE_STAGE;

// Taking the minimum means a request can only lower the stage kept here, so a later command that
// asks for less does not cancel an earlier one. It must be called before another command runs,
// since that one may set ed.nextStage anew.
void noteStage() { redrawSoFar = std::min(redrawSoFar, ed.nextStage); }

// Runs an item that ends the menus. The key fields are filled in first, because the command may
// read them.
void runItemCommand(const MenuItem& item) {
  switch (item.kind) {
    case ItemKind::KEYED_COMMAND: ed.input.keyChar = item.code; break;
    case ItemKind::PAGE_COMMAND:
      placeCursor(ed.view.cursorCol, ed.view.cursorRow);
      // Replaces the scan code left by the choice itself. After a mouse click, for example,
      // runMenu leaves Enter's code here, which would not tell the command which page key it
      // stands for.
      ed.input.keyScan = item.code;
      break;
    case ItemKind::CURSOR_COMMAND: placeCursor(ed.view.cursorCol, ed.view.cursorRow); break;
    default: break;
  }
  runCommand(item.command, IDLE_STAGE);
  // Keeps the stage the command asked for, unless a command run earlier in this visit to the menus
  // asked for a lower one.
  ed.nextStage = std::min(ed.nextStage, redrawSoFar);
}

// Every path that returns leave = true has to set the stage first, through enterStage or
// runItemCommand, because MainMenu then returns without doing so.
Step choose(MenuId current, const MenuItem& item) {
  switch (item.kind) {
    case ItemKind::SUBMENU:
      // Without this the submenu would open with the parent's highlight. A value left at 7 would
      // highlight nothing in a menu of two items, and Enter would choose nothing there.
      ed.search.menuItem = 1;
      return {false, item.menu};
    case ItemKind::LINE_BLOCK_MENU:
      if (ed.blocks.lineFirst > 0) {
        ed.search.menuItem = 1;
        return {false, item.menu};
      }
      reportNoBlock();
      // No command has run on this path to set a stage, so the one gathered so far is entered
      // here.
      enterStage(redrawSoFar);
      return {true};
    case ItemKind::COMMAND_THEN_MENU:
    case ItemKind::COMMAND_THEN_MENU_UNLESS_CANCELLED:
      // Until its command is built the item leaves the menu as it is.
      if (!commandBuilt(item.command)) return {false, current};
      // Cleared so that the tests below see only this command's result and not a failure left by
      // an earlier one.
      ed.failFlag = FAIL_NONE;
      runCommand(item.command, IDLE_STAGE);
      noteStage();
      // For the plain COMMAND_THEN_MENU a refusal is no reason to leave: it goes on to the menu
      // below, with the highlight unchanged.
      if (ed.failFlag == FAIL_REFUSED && item.kind == ItemKind::COMMAND_THEN_MENU_UNLESS_CANCELLED) {
        enterStage(redrawSoFar);
        return {true};
      }
      // After a failure the highlight keeps its number even though the menu may be another one:
      // FitBlockOnPage chosen with Enter as item 2 and failing opens PRINT_BLOCK_MODE on item 2
      // instead of item 1.
      if (ed.failFlag == FAIL_NONE) ed.search.menuItem = item.code;
      return {false, item.menu};
    default:
      runItemCommand(item);
      return {true};
  }
}

}  // namespace

// Runs until a command is carried out, a needed block is missing, a command is refused where that
// ends the menus, or the user leaves with Alt-Esc or with Esc in the main menu.
void MainMenu() {
  captureKeptStatusCell();
  // The variable outlives the call, so a request from the previous visit would otherwise cause
  // redrawing in this one.
  redrawSoFar = IDLE_STAGE;
  ed.search.menuItem = 1;
  MenuId id = MenuId::MAIN;
  for (;;) {
    const MenuDef& menu = menuDef(id);
    // The conversion has to come before runMenu, which finds the items by the single byte 0xB3. In
    // UTF-8 the separator is three other bytes, while the letter "г" contains 0xB3 and would be
    // counted as a separator.
    const uint8_t choice = runMenu(cp(menu.title), cp(menu.hint), menu.colours);
    if (choice == MENU_LEAVE || (choice == MENU_BACK && id == MenuId::MAIN)) break;
    if (choice == MENU_BACK) {
      // Esc in TRANSFORM, for example, shows BLOCKS again with item 8 highlighted, the item that
      // leads there.
      ed.search.menuItem = menu.parentItem;
      id = menu.parent;
      continue;
    }
    // The choice lies between 1 and the number of items runMenu counted from the title's
    // separators, so 3 in the main menu reads items[2], the print menu. Nothing checks that count
    // against the table: a title with one separator too many would allow a read past its end.
    const Step step = choose(id, menu.items[choice - 1]);
    // The stage is already set; entering redrawSoFar here would override what the command asked
    // for.
    if (step.leave) return;
    id = step.next;
  }
  // Reached only when the user backs out. With no command run on the way this is still IDLE_STAGE;
  // otherwise it carries the redrawing those commands asked for.
  enterStage(redrawSoFar);
}

}  // namespace zolten
