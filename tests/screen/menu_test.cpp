// The menu routine and the menu tree, in process: every command body is replaced by one that
// records which command ran and the key fields it found, so that every path of the tree is seen
// to reach its command, built or not.
#include "screen/menu.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>
#include <string>
#include <utility>

#include "core/command.h"
#include "core/linestr.h"
#include "core/output.h"
#include "platform/scancodes.h"
#include "platform/video.h"
#include "screen/menu_tree.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"

using namespace zolten;

namespace {

struct Ran {
  Cmd id = Cmd::NONE;
  uint8_t keyChar = 0, keyScan = 0;
  int cursorRow0 = -1, cursorCol0 = -1;
};
Ran ran;

template <size_t I>
void record() {
  ran = {static_cast<Cmd>(I), ed.input.keyChar, ed.input.keyScan};
  pc::video::getCursorPos(0, ran.cursorRow0, ran.cursorCol0);
}

template <size_t... I>
std::array<CommandRow, sizeof...(I)> recorders(std::index_sequence<I...>) {
  return {CommandRow{static_cast<Cmd>(I + 1), record<I + 1>, TEXT_STAGE}...};
}
const auto RECORDERS = recorders(std::make_index_sequence<static_cast<size_t>(Cmd::COUNT) - 1>());


class MenuTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    load({"first line", "second line"});
    installCommands(RECORDERS);
    ran = {};
  }

  void digit(char d) { fe.key(static_cast<uint8_t>(d), static_cast<uint8_t>(d == '0' ? 0x0B : d - '0' + 1)); }
  void digits(std::string_view path) {
    for (char d : path) digit(d);
  }
  void enter() { fe.key(0x0D, 0x1C); }
  void esc() { fe.key(0x1B, 0x01); }
  void altEsc() { fe.key(0x00, 0x01); }
  void ext(uint8_t scan) { fe.key(0x00, scan); }
  void fkey(int n) { ext(static_cast<uint8_t>(pc::scan::F1 + n - 1)); }

  // Runs the tree on the queued keys; false when they ran out while a menu waited.
  bool mainMenu() {
    try {
      MainMenu();
      return true;
    } catch (const pc::MachineHalt&) {
      return false;
    }
  }
  uint8_t menu(std::string_view utf8Title, std::string_view utf8Hint = "", const MenuColours& colours = MENU_CYAN) {
    try {
      return runMenu(cp(utf8Title), cp(utf8Hint), colours);
    } catch (const pc::MachineHalt&) {
      return 0xFF;
    }
  }

  // The cells of row 1 in the highlight's attribute, as text.
  std::u32string highlighted(uint8_t selected) {
    const ScreenShot screen = shownScreen();
    std::u32string out;
    for (int c = 0; c < screen.cols; c++)
      if (screen.attrs[0][c] == selected) out += screen.glyphs[0][c];
    return out;
  }
  std::u32string row1() { return shownScreen().glyphs[0]; }
};

enum Stored : uint8_t { NOTHING, KEY_CHAR, KEY_SCAN };

struct PathCase {
  const char* path;  // the digits typed from the main menu on
  Cmd command;
  Stored stored = NOTHING;
  uint8_t code = 0;
};

// Every item of the tree that runs a command, reached with the digits of its menus.
const PathCase EVERY_COMMAND[] = {
    {"6", Cmd::ToggleMouse}, {"7", Cmd::Help},
    {"11", Cmd::EditFile}, {"12", Cmd::SaveFile}, {"13", Cmd::SaveToDrive}, {"14", Cmd::SaveBlock},
    {"15", Cmd::TakeFile}, {"16", Cmd::ExitEditor},
    {"211", Cmd::MarkLineBlock}, {"2121", Cmd::MarkRectFree}, {"2122", Cmd::MarkRectWord},
    {"2123", Cmd::MarkRectToEnd}, {"2124", Cmd::MarkRectLine},
    {"2131", Cmd::CopyBlockUnmark, KEY_CHAR, 0x2E}, {"2132", Cmd::CopyBlockKeep, KEY_CHAR, 0x25},
    {"214", Cmd::MoveBlock}, {"215", Cmd::DeleteBlock},
    {"216", Cmd::ShiftBlockRight, KEY_CHAR, 0x92}, {"217", Cmd::ShiftBlockLeft, KEY_CHAR, 0x93},
    {"2181", Cmd::LatinToCyrillic, KEY_CHAR, 0x56}, {"2182", Cmd::CyrillicToLatin, KEY_CHAR, 0x57},
    {"2183", Cmd::BlockToUpper, KEY_CHAR, 0x58}, {"2184", Cmd::BlockToLower, KEY_CHAR, 0x59},
    {"2185", Cmd::FillBlock}, {"219", Cmd::Unmark},
    {"221", Cmd::SearchNoCase}, {"222", Cmd::SearchCase}, {"223", Cmd::SearchAgain},
    {"224", Cmd::SearchBack, KEY_CHAR, 0x6E}, {"225", Cmd::Replace},
    {"226", Cmd::ReplaceFromFile, KEY_CHAR, 0x5B}, {"227", Cmd::ReplaceFromFileReverse, KEY_CHAR, 0x6F},
    {"231", Cmd::WordLeft}, {"232", Cmd::WordRight}, {"233", Cmd::ScreenTop}, {"234", Cmd::ScreenBottom},
    {"235", Cmd::ScrollUp}, {"236", Cmd::ScrollDown}, {"237", Cmd::MakeTop},
    {"241", Cmd::FileTop}, {"242", Cmd::FileBottom}, {"243", Cmd::GotoLineNumber}, {"245", Cmd::ShowHeader},
    {"24411", Cmd::MarkLine1, KEY_CHAR, 0x78}, {"24412", Cmd::MarkLine2, KEY_CHAR, 0x79},
    {"24413", Cmd::MarkLine3, KEY_CHAR, 0x7A},
    {"24421", Cmd::GotoLine1, KEY_CHAR, 0x7B}, {"24422", Cmd::GotoLine2, KEY_CHAR, 0x7C},
    {"24423", Cmd::GotoLine3, KEY_CHAR, 0x7D}, {"24424", Cmd::GotoLineAbove1, KEY_CHAR, 0x7B},
    {"24425", Cmd::GotoLineAbove2, KEY_CHAR, 0x7C}, {"24426", Cmd::GotoLineAbove3, KEY_CHAR, 0x7D},
    {"24431", Cmd::MarkPos1, KEY_CHAR, 0x7E}, {"24432", Cmd::MarkPos2, KEY_CHAR, 0x7F},
    {"24441", Cmd::GotoPos1, KEY_CHAR, 0x80}, {"24442", Cmd::GotoPos2, KEY_CHAR, 0x81},
    {"2445", Cmd::MarkColumn}, {"2446", Cmd::GotoColumn},
    {"251", Cmd::AddEmptyLine}, {"252", Cmd::DuplicateLine}, {"253", Cmd::SplitLine}, {"254", Cmd::JoinLines},
    {"2551", Cmd::RestoreLine}, {"2552", Cmd::RestoreNextLine}, {"2553", Cmd::UndoLastChange},
    {"261", Cmd::DeleteLine}, {"262", Cmd::DeleteWord}, {"263", Cmd::DeleteWordLeft},
    {"264", Cmd::DeleteToEnd}, {"265", Cmd::DeleteBlock},
    {"271", Cmd::AlignLeft}, {"272", Cmd::AlignRight}, {"273", Cmd::AlignCenter}, {"274", Cmd::AlignToCursor},
    {"275", Cmd::LimitLength}, {"2761", Cmd::FormatJustified}, {"2762", Cmd::FormatRagged},
    {"2763", Cmd::SetFormatWidth},
    {"311", Cmd::PrintFileCodes}, {"312", Cmd::PrintFileBlanks}, {"313", Cmd::PrintFileUnchanged},
    {"314", Cmd::PrintFileRemoved}, {"3211", Cmd::PrintBlockCodes}, {"3212", Cmd::PrintBlockBlanks},
    {"3213", Cmd::PrintBlockUnchanged}, {"3214", Cmd::PrintBlockRemoved}, {"322", Cmd::FitBlockOnPage},
    {"323", Cmd::SetPageLength}, {"33", Cmd::PrintHeaders}, {"34", Cmd::PageBreaks},
    {"411", Cmd::MacroTakeWordAsked}, {"412", Cmd::MacroPlayAsked}, {"413", Cmd::MacrosOn}, {"414", Cmd::MacrosOff},
    {"415", Cmd::MacroReload}, {"416", Cmd::MacroSave},
    {"421", Cmd::BufferRecord}, {"422", Cmd::BufferPlay}, {"423", Cmd::BufferWrite}, {"424", Cmd::BufferRead},
    {"431", Cmd::ExpandAbbrev}, {"432", Cmd::EditShortsFile}, {"433", Cmd::AppendWord},
    {"434", Cmd::AppendLine}, {"44", Cmd::BlockSum}, {"451", Cmd::DrawOn}, {"452", Cmd::DrawOff},
    {"46", Cmd::DosShell}, {"47", Cmd::RunCommand}, {"48", Cmd::Colours},
    {"51", Cmd::PrevVideoMode, KEY_CHAR, 0x99}, {"52", Cmd::NextVideoMode, KEY_CHAR, 0xA1},
    {"53", Cmd::FrameOn}, {"54", Cmd::FrameOff}, {"551", Cmd::VideoPage1, KEY_SCAN, 0x63},
    {"552", Cmd::VideoPage2, KEY_SCAN, 0x64}, {"553", Cmd::VideoPage3, KEY_SCAN, 0x65},
    {"56", Cmd::ToggleTabView},
};

TEST_F(MenuTest, EveryPathOfTheTreeRunsItsCommandWithTheKeyCodeOfItsDirectKey) {
  for (const PathCase& c : EVERY_COMMAND) {
    SCOPED_TRACE(c.path);
    ran = {};
    ed.blocks.lineFirst = ed.blocks.lineLast = 1;  // the print-block menu opens only over a line block
    digits(c.path);
    mainMenu();  // the items that go on to a menu wait there for more keys
    fe.queue.clear();
    EXPECT_EQ(commandName(ran.id), commandName(c.command));
    if (c.stored == KEY_CHAR) {
      EXPECT_EQ(ran.keyChar, c.code);
    } else if (c.stored == KEY_SCAN) {
      EXPECT_EQ(ran.keyScan, c.code);
    }
  }
}

// The first column of item n on a menu's title line: a click there chooses it.
int itemColumn(MenuId id, int n) {
  const std::string title = cp(menuDef(id).title);
  int separators = 0;
  for (size_t i = 0; i < title.size(); i++)
    if (static_cast<uint8_t>(title[i]) == MENU_ITEM_SEPARATOR && ++separators == n) return int(i) + 2;
  return 0;
}

TEST_F(MenuTest, EveryPathOfTheTreeByMouse) {
  ed.input.mousePresent = 1;
  for (const PathCase& c : EVERY_COMMAND) {
    SCOPED_TRACE(c.path);
    ran = {};
    ed.blocks.lineFirst = ed.blocks.lineLast = 1;
    MenuId id = MenuId::MAIN;
    for (const char* d = c.path; *d; d++) {
      const int n = *d - '0';
      const uint16_t col0 = static_cast<uint16_t>(itemColumn(id, n) - 1);
      fe.mouse(col0, 0, 1);
      fe.mouse(col0, 0, 0);
      const MenuItem& item = menuDef(id).items[n - 1];
      if (item.kind == ItemKind::SUBMENU || item.kind == ItemKind::LINE_BLOCK_MENU) id = item.menu;
    }
    mainMenu();
    fe.queue.clear();
    EXPECT_EQ(commandName(ran.id), commandName(c.command));
    if (c.stored == KEY_CHAR) {
      EXPECT_EQ(ran.keyChar, c.code);
    }
  }
}

// The column marks and the video pages see the cursor back on the text cursor, where the others
// find it wherever the menu left it.
TEST_F(MenuTest, ColumnMarksAndVideoPagesStartWithTheCursorOnTheText) {
  for (const char* path : {"2445", "2446", "551", "553"}) {
    SCOPED_TRACE(path);
    ed.view.cursorCol = 17;
    ed.view.cursorRow = 9;
    placeCursor(1, 2);
    digits(path);
    ASSERT_TRUE(mainMenu());
    EXPECT_EQ(ran.cursorRow0, 8);
    EXPECT_EQ(ran.cursorCol0, 16);
  }
}

struct BackCase {
  const char* path;             // into a submenu, then Esc
  const char32_t* title;        // the parent's name, as row 1 begins
  const char32_t* highlighted;  // the item that led to the submenu, with its separators
  uint8_t selected;             // the parent's highlight colour
};

// Esc in every submenu goes back to its parent with the item that led there highlighted (a
// control character in it keeps the renderer's colours).
const BackCase EVERY_SUBMENU[] = {
    {"1", U"Осн.меню:", U"│1 Файл │", 0x5F}, {"2", U"Осн.меню:", U"│2 Текст │", 0x5F},
    {"3", U"Осн.меню:", U"│3 Печать │", 0x5F}, {"4", U"Осн.меню:", U"│4 Сервис │", 0x5F},
    {"5", U"Осн.меню:", U"│5 Видеосервис │", 0x5F}, {"21", U"Текст:", U"│1 Блоки│", 0x1C},
    {"22", U"Текст:", U"│2 Поиск│", 0x1C}, {"23", U"Текст:", U"│3 Движение курсора│", 0x1C},
    {"24", U"Текст:", U"│4 Экран│", 0x1C}, {"25", U"Текст:", U"│5 Строка│", 0x1C},
    {"26", U"Текст:", U"│6 Удаление│", 0x1C}, {"27", U"Текст:", U"│7 Формат│", 0x1C},
    {"212", U"Блоки:", U"│2 Прямоуг.│", 0x5F}, {"213", U"Блоки:", U"│3 Копия│", 0x5F},
    {"218", U"Блоки:", U"│8 Еще│", 0x5F}, {"244", U"Экран:", U"│4 Метки положения│", 0x5F},
    {"2441", U"Метить/перейти:", U"│1 Строку│", 0x1C},
    {"2442", U"Метить/перейти:", U"│2 К строке│", 0x1C},
    {"2443", U"Метить/перейти:", U"│3 Позицию│", 0x1C},
    {"2444", U"Метить/перейти:", U"│4 В позицию│", 0x1C},
    {"255", U"Строка:", U"│5 Восстановить│", 0x5F}, {"276", U"Формат:", U"│6 Формат │", 0x5F},
    {"31", U"Печать:", U"│ 1 Файлa │", 0x1C}, {"32", U"Печать:", U"│ 2 Блокa │", 0x1C},
    {"321", U"Печать:", U"│ 2 Блокa │", 0x1C}, {"41", U"Cервис:", U"│1 Макросы│", 0x1C},
    {"42", U"Cервис:", U"│2 Буфер│", 0x1C}, {"43", U"Cервис:", U"│3 Развер.│", 0x1C},
    {"45", U"Cервис:", U"│5 Рисов.│", 0x1C}, {"55", U"Видеоcервис:", U"│5 B/стр-цы│", 0x1C},
};

TEST_F(MenuTest, EscInEverySubmenuHighlightsTheItemThatLedThere) {
  for (const BackCase& c : EVERY_SUBMENU) {
    SCOPED_TRACE(c.path);
    ed.blocks.lineFirst = ed.blocks.lineLast = 1;
    digits(c.path);
    esc();
    ASSERT_FALSE(mainMenu());
    EXPECT_EQ(row1().substr(0, std::u32string_view(c.title).size()), c.title);
    EXPECT_EQ(highlighted(c.selected), c.highlighted);
  }
}

TEST_F(MenuTest, AltEscLeavesAllMenusAndEscTheMainMenu) {
  for (const char* path : {"", "2", "244", "2442"}) {
    SCOPED_TRACE(path);
    digits(path);
    altEsc();
    ASSERT_TRUE(mainMenu());
    EXPECT_EQ(ran.id, Cmd::NONE);
    EXPECT_TRUE(row1().starts_with(U"              строка=1")) << "the status line is back";
  }
  esc();
  ASSERT_TRUE(mainMenu());
  EXPECT_EQ(ran.id, Cmd::NONE);
}

TEST_F(MenuTest, PrintBlockWithoutALineBlockShowsTheNoBlockMessage) {
  digits("32");
  ASSERT_TRUE(mainMenu());
  EXPECT_EQ(ran.id, Cmd::NONE);
  EXPECT_EQ(ed.failFlag, FAIL_REFUSED);
}

// The items that go on after their command: the format width back to its menu, the fit on a
// page to the block-printing menu, the page length back to the block menu with its second item
// preselected after a valid number.
TEST_F(MenuTest, ItemsThatGoOnToAMenuAfterTheirCommand) {
  struct Case {
    const char* path;
    const char32_t* title;
    uint8_t item;
  };
  ed.blocks.lineFirst = ed.blocks.lineLast = 1;
  for (const Case& c : {Case{"2763", U"Формат параграфа:", 3}, Case{"322", U"Печ.блока:", 1},
                        Case{"323", U"Печать блока:", 2}}) {
    SCOPED_TRACE(c.path);
    digits(c.path);
    ASSERT_FALSE(mainMenu());
    EXPECT_TRUE(row1().starts_with(c.title));
    EXPECT_EQ(ed.search.menuItem, c.item);
  }
}

constexpr KeyCode RIGHT{0, 0x4D}, LEFT{0, 0x4B}, HOME{0, 0x47}, END{0, 0x4F}, UP{0, 0x48}, ENTER{0x0D, 0x1C};
constexpr KeyCode GREY_RIGHT{0xE0, 0x4D}, KEYPAD_ENTER{0x0D, 0xE0}, ESC{0x1B, 0x01}, ALT_ESC{0, 0x01};
constexpr KeyCode F2{0, 0x3C}, F9{0, 0x43}, ONE{'1', 0x02}, TWO{'2', 0x03}, THREE{'3', 0x04}, FOUR{'4', 0x05};
constexpr KeyCode LETTER_X{'x', 0x2D};

TEST_F(MenuTest, KeysMoveTheHighlightAndChoose) {
  const char* title = "Т:│1 а│2 б│3 в│";
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    uint8_t start, result, itemAfter;
  };
  const Case cases[] = {
      {"Right on the last goes to the first", {RIGHT, ENTER}, 3, 1, 1},
      {"Left on the first goes to the last", {LEFT, ENTER}, 1, 3, 3},
      {"End, then Left", {END, LEFT, ENTER}, 1, 2, 2},
      {"Home", {HOME, ENTER}, 3, 1, 1},
      {"grey Right and keypad Enter", {GREY_RIGHT, KEYPAD_ENTER}, 1, 2, 2},
      {"a digit chooses its item", {THREE}, 1, 3, 1},
      {"F2 chooses item 2", {F2}, 1, 2, 1},
      {"digits and F-keys beyond the last item are ignored", {FOUR, F9, TWO}, 1, 2, 1},
      {"other keys choose nothing", {LETTER_X, UP, ONE}, 2, 1, 2},
      {"Esc", {ESC}, 2, MENU_BACK, 2},
      {"Alt-Esc", {F9, ALT_ESC}, 2, MENU_LEAVE, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ed.search.menuItem = c.start;
    for (KeyCode k : c.keys) fe.key(k.ch, k.scan);
    EXPECT_EQ(menu(title), c.result);
    EXPECT_EQ(ed.search.menuItem, c.itemAfter);
    fe.queue.clear();
  }
}

// The chooser's way tells the colour pickers how to read the item number.
TEST_F(MenuTest, TheWayOfTheChoiceIsKnown) {
  ed.search.menuItem = 2;
  enter();
  EXPECT_EQ(menu("Т:│а│б│"), 2);
  EXPECT_TRUE(chosenByPosition());
  digit('2');
  EXPECT_EQ(menu("Т:│а│б│"), 2);
  EXPECT_FALSE(chosenByPosition());
  fkey(1);
  EXPECT_EQ(menu("Т:│а│б│"), 1);
  EXPECT_FALSE(chosenByPosition());
}

// The menu's name, the highlighted item with both its separators, the rest of the title line and
// the hint line each in their colours; a control character keeps the renderer's colours, and
// on a wide screen the menu covers only columns 1 to 80.
TEST_F(MenuTest, TheMenuLinesInTheirColours) {
  pc::video::setMode(0x19);  // 132 x 25
  ed.search.menuItem = 2;
  fe.key('x', 0x2D);
  EXPECT_EQ(menu("Курсор:│1 а│2 б\x19│3 в│", "Прямо: │  F1", MENU_RED), 0xFF);
  expectScreen(shownScreen(), {.area = {.row = 1},
                               .text = {"Курсор:│1 а│2 б↓│3 в│", "Прямо: │  F1"},
                               .attrs = {std::string("nnnnnnnllllssss#s") + std::string(63, 'l') + ".",
                                         std::string(80, 'h') + "."},
                               .legend = {{'n', 0x4F}, {'l', 0x5F}, {'s', 0x1C}, {'#', 0x16}, {'h', 0x6E},
                                          {'.', 0x07}}});
}

TEST_F(MenuTest, LeavingAMenuRedrawsTheStatusLineAndClearsTheMessageLine) {
  esc();
  EXPECT_EQ(menu("Т:│а│б│", "подсказка"), MENU_BACK);
  expectScreen(shownScreen(), {.area = {.row = 1, .lastCol = 22},
                               .text = {"              строка=1"},
                               .attrs = {"."},
                               .legend = {{'.', 0x07}}});
  for (int col : {1, 40, 80}) EXPECT_EQ(cell(2, col), ed.view.messageFillCell);
}

// A click on an item chooses it as Enter would; on the name it goes back; right of the last
// item it is ignored.
TEST_F(MenuTest, MouseClicksOnTheTitleLine) {
  ed.input.mousePresent = 1;
  const char* title = "Т:│1 а│2 б│3 в│";  // separators at columns 3, 7, 11, 15
  struct Case {
    int col;  // 1-based column of the click
    uint8_t result;
  };
  for (const Case& c : {Case{9, 2}, Case{13, 3}, Case{1, MENU_BACK}, Case{30, 0xFF}}) {
    SCOPED_TRACE(c.col);
    ed.search.menuItem = 1;
    ed.input.lastMouseCol = MOUSE_NO_CELL;
    fe.mouse(static_cast<uint16_t>(c.col - 1), 0, 1);
    fe.mouse(static_cast<uint16_t>(c.col - 1), 0, 0);
    EXPECT_EQ(menu(title), c.result);
    if (c.result >= 1 && c.result <= 3) {
      EXPECT_EQ(ed.input.keyScan, 0x1C);
      EXPECT_TRUE(chosenByPosition());
    }
    fe.queue.clear();
  }
}

}  // namespace
