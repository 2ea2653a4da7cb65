#include "commands/colours.h"

#include <cstddef>
#include <string_view>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/stages.h"
#include "core/state.h"
#include "edit/typing.h"
#include "screen/menu.h"
#include "screen/prompt.h"
#include "screen/status.h"
#include "text/words.h"

namespace zolten {

namespace {

constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr uint8_t SAME_COLOUR_AS_CR = 29;  // 1Dh: 13 in the low four bits
constexpr uint8_t WORD_MARK = 2;
constexpr uint8_t ROW_MARK = 0;
constexpr uint8_t BLINK = 8;
constexpr MenuColours PICKER_COLOURS = {0x17, 0x07, 0x0F, 0x0D};
constexpr MenuColours SYMBOL_COLOURS = {0x17, 0x08, 0x0F, 0x0D};
constexpr std::string_view SCOPE_MENU = " Цвета: │ 1 Символ │ 2 Слово │ 3 Строка │ 4 До конца строки │";

// The outcome of a picker: a value, or back to the scope menu, or out of the dialog.
struct Pick {
  enum { VALUE, BACK, LEAVE } what;
  uint8_t value = 0;
};

std::string itemsLine(std::string_view name, std::initializer_list<std::string_view> items) {
  std::string line = cp(name);
  for (std::string_view item : items) {
    line += static_cast<char>(MENU_ITEM_SEPARATOR);
    line += item;
  }
  return line + static_cast<char>(MENU_ITEM_SEPARATOR);
}

std::string ch(uint8_t code) { return std::string(1, static_cast<char>(code)); }

// Each item shows the symbol of a control character, in the renderer's colours for it: 13, which
// a line cannot hold, and 26 are left out.
std::string symbolPickerLine() {
  std::string line = cp(" Символ: ");
  for (int code = 0; code < 32; code++) {
    if (code == 13 || code == 26) continue;
    line += static_cast<char>(MENU_ITEM_SEPARATOR);
    line += static_cast<char>(code);
  }
  return line + static_cast<char>(MENU_ITEM_SEPARATOR);
}

// Items by position stand for the colours 0 to 15, each drawn as a control character whose
// symbol has about that colour.
std::string foregroundPickerLine() {
  return itemsLine(" Цвет букв: ", {" ", ch(9), ch(2), ch(3), ch(4), ch(5), ch(6), "#7", "#8", ch(1), ch(10),
                                    ch(11), ch(12), ch(31), ch(14), ch(15)});
}

std::string backgroundPickerLine() {
  return itemsLine(" Цвет фона: ", {" ", ch(9), ch(2), ch(3), ch(4), ch(5), ch(6), "#7"});
}

Pick pick(const std::string& title, const MenuColours& colours) {
  ed.search.menuItem = 1;
  const uint8_t choice = runMenu(title, "", colours);
  if (choice == MENU_LEAVE) return {Pick::LEAVE};
  if (choice == MENU_BACK) return {Pick::BACK};
  return {Pick::VALUE, choice};
}

// Chosen by position, item n of the symbol picker is the n-th code of the list; with a digit or
// a function key, n is the code itself.
uint8_t symbolOfChoice(uint8_t n) {
  if (!chosenByPosition()) return n;
  if (n <= 13) return static_cast<uint8_t>(n - 1);
  if (n <= 25) return n;
  return static_cast<uint8_t>(n + 1);
}

uint8_t colourOfChoice(uint8_t n) { return chosenByPosition() ? static_cast<uint8_t>(n - 1) : n; }

bool isBlank(int col) { return col >= 1 && lineChar(ed.curLine, col) == ' '; }

// The mark takes the place of blanks in front of the cursor, so that the text does not move.
void takeBlanksBeforeCursor(size_t count) {
  for (size_t k = 0; k < count; k++) {
    if (!isBlank(ed.curCol - 1)) continue;
    ed.curCol--;
    deleteChars(ed.curLine, ed.curCol, 1);
  }
}

void takeBlanksAtLineStart(size_t count) {
  for (size_t k = 0; k < count; k++)
    if (isBlank(1)) deleteChars(ed.curLine, 1, 1);
}

// The start of the word under the cursor, with the control characters directly in front of it.
int wordStartWithMarks() {
  const LineStr line = getLine(ed.curLine);
  return previousWordStart(line, scanWordRight(line, ed.curCol, WORD_END));
}

void writeMark(ColourScope scope, const std::string& mark) {
  const int16_t remembered = ed.curCol;
  if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
  switch (scope) {
    case SCOPE_WORD:
      ed.curCol = static_cast<int16_t>(wordStartWithMarks());
      takeBlanksBeforeCursor(mark.size());
      break;
    case SCOPE_TO_END: takeBlanksBeforeCursor(mark.size()); break;
    default:
      ed.curCol = 1;
      takeBlanksAtLineStart(mark.size());
      break;
  }
  const uint8_t insertMode = ed.insertMode;
  ed.insertMode = 1;
  typeString(mark, false);
  ed.insertMode = insertMode;
  ed.curCol = remembered;
}

// Where a part of the dialog ends: back in the scope menu, or out of the dialog.
enum class Outcome { BACK, DONE };

Outcome insertSymbol() {
  const Pick symbol = pick(symbolPickerLine(), SYMBOL_COLOURS);
  if (symbol.what == Pick::BACK) return Outcome::BACK;
  if (symbol.what == Pick::VALUE) typeString(ch(symbolOfChoice(symbol.value)), false);
  return Outcome::DONE;
}

// The foreground and background pickers, the blink question, and the mark.
Outcome colourText(ColourScope scope) {
  const Pick foreground = pick(foregroundPickerLine(), PICKER_COLOURS);
  if (foreground.what != Pick::VALUE) return foreground.what == Pick::BACK ? Outcome::BACK : Outcome::DONE;
  const uint8_t f = colourOfChoice(foreground.value);
  const Pick background = pick(backgroundPickerLine(), PICKER_COLOURS);
  if (background.what != Pick::VALUE) return background.what == Pick::BACK ? Outcome::BACK : Outcome::DONE;
  uint8_t g = colourOfChoice(background.value);
  const int8_t answer =
      ask(LineStr(cp("Без мерцания (1 или ВВОД), с мерцанием (0), отказ - Esc ? ")), CURSOR_OFF_SCREEN);
  if (ed.failFlag != FAIL_NONE) return Outcome::DONE;
  if (answer == ANSWER_NO) g = static_cast<uint8_t>(g + BLINK);
  writeMark(scope, colourMark(scope, f, g));
  return Outcome::DONE;
}

}  // namespace

std::string colourMark(ColourScope scope, uint8_t f, uint8_t g) {
  if (g == CARRIAGE_RETURN) g = SAME_COLOUR_AS_CR;
  std::string mark(1, static_cast<char>(scope == SCOPE_WORD ? WORD_MARK : ROW_MARK));
  if (g > 0) {
    // 29 carries one into the background's four bits, which g gives back.
    if (f == CARRIAGE_RETURN) {
      f = SAME_COLOUR_AS_CR;
      g--;
      if (g == CARRIAGE_RETURN) g = SAME_COLOUR_AS_CR;
    }
    return mark + ch(f) + ch(g);
  }
  // The renderer reads a colour of 1 as light magenta (13); blue on black becomes dark grey.
  if (f == 1) f = 8;
  else if (f == CARRIAGE_RETURN) f = 1;
  return mark + ch(f);
}

void Colours() {
  captureKeptStatusCell();
  ed.search.menuItem = 1;
  for (;;) {
    const uint8_t scope = runMenu(cp(SCOPE_MENU), "", MENU_CYAN);
    if (scope == MENU_BACK || scope == MENU_LEAVE) break;
    const Outcome outcome =
        scope == SCOPE_SYMBOL ? insertSymbol() : colourText(static_cast<ColourScope>(scope));
    if (outcome == Outcome::DONE) break;
    ed.search.menuItem = scope;
  }
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
