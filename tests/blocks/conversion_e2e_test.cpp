// Block conversion (layout exchange and letter case) and fill through the headless runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/blocks_test_support.h"
#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

// Runs conversion and fill key scripts and compares the lines, the marking and in some rows the
// cursor with what is expected. Each table row carries its own text and keys and goes through
// checkBlock; markRect supplies the keys that jump to two corners and press Alt-B at each. An
// expected rectangle is written as two zeros for the absent line block, then first and last line,
// then first and last column, an order that differs from markRect's. The fill test also calls
// runEdit, to look at the prompt while it is still open.
std::string markRect(int firstLine, int firstCol, int lastLine, int lastCol) {
  return go(firstLine, firstCol) + "<A-b>" + go(lastLine, lastCol) + "<A-b>";
}

// The word at the cursor is handled leftwards first: in "пghb" with the cursor on b, h and g
// change, п ends the command, and b stays as it was. In the rectangle case П likewise stops
// everything, so the second row keeps its "ghb". The 250 dashes, a blank and "abcd" make a line of
// 255 columns, and three Lefts from End land on 253, inside the word.
TEST(BlockConversion, MappingsOfLineBlocksRectanglesAndTheWord) {
  const BlockCase cases[] = {
      {"Shift-F3 repairs a word typed in the Latin layout", {"Ghbdtn"}, "<A-l><S-F3>", {"Привет"}, lineBlock(1, 1)},
      {"Shift-F4 turns it back", {"Привет"}, "<A-l><S-F4>", {"Ghbdtn"}, lineBlock(1, 1)},
      {"Shift-F3 stops at the first Cyrillic letter; the comma becomes б", {"ntcn, ntrcn Привет"}, "<A-l><S-F3>",
       {"тестб текст Привет"}, lineBlock(1, 1)},
      {"Shift-F3 stops on each line of a line block by itself", {"ghb Ghb", "Ghb"}, "<A-l><Down><A-l><S-F3>",
       {"при При", "При"}, lineBlock(1, 2)},
      {"Shift-F4 maps the Cyrillic row's punctuation", {"Ё,. на вид"}, markRect(1, 1, 1, 3) + "<S-F4>",
       {"~?/ на вид"}, {0, 0, 1, 1, 1, 3}},
      {"Shift-F5 capitalises ё and Ё too", {"ёлка Ёж"}, "<A-l><S-F5>", {"ЁЛКА ЁЖ"}, lineBlock(1, 1)},
      {"Shift-F6 lowers both alphabets", {"ПРИВЕТ, World"}, "<A-l><S-F6>", {"привет, world"}, lineBlock(1, 1)},
      {"a rectangle is converted cell by cell", {"abcdef", "ghijkl", "mnopqr"}, markRect(1, 2, 2, 4) + "<S-F5>",
       {"aBCDef", "gHIJkl", "mnopqr"}, {0, 0, 1, 2, 2, 4}},
      {"in a rectangle the first Cyrillic letter ends the whole command", {"ghПgh", "ghbgh"},
       markRect(1, 1, 2, 4) + "<S-F3>", {"прПgh", "ghbgh"}, {0, 0, 1, 2, 1, 4}},
      {"without a block Shift-F5 capitalises the word at the cursor", {"abc def ghi"}, go(1, 6) + "<S-F5>",
       {"abc DEF ghi"}, NO_BLOCK, "", 1, 6},
      {"the word just before the cursor counts", {"abc def ghi"}, go(1, 8) + "<S-F5>", {"abc DEF ghi"}, NO_BLOCK},
      {"left of the cursor the word ends at a control character", {"ab\x04" "cd ef"}, go(1, 5) + "<S-F5>",
       {"ab\x04" "CD ef"}, NO_BLOCK},
      {"on a blank between blanks nothing changes", {"ab  cd"}, go(1, 4) + "<S-F5>", {"ab  cd"}, NO_BLOCK},
      {"Shift-F3 on the word stops at a Cyrillic letter", {"пghb"}, go(1, 4) + "<S-F3>", {"ппрb"}, NO_BLOCK},
      {"a word that ends in the line's last column is converted whole", {std::string(250, '-') + " abcd"},
       "<End><Left><Left><Left><S-F5>", {std::string(250, '-') + " ABCD"}, NO_BLOCK, "", 1, 253},
  };
  for (const auto& c : cases) checkBlock(c);
}

TEST(BlockConversion, UndoAfterAConversionOfTheCurrentLine) {
  // The line went into the history before its conversion: Shift-F10 brings it back.
  checkBlock({"Shift-F10 after Shift-F5 of the word", {"abc def"}, go(1, 2) + "<S-F5><S-F10>", {"abc def"},
              NO_BLOCK});
}

TEST(BlockFill, KeysThatFillAndKeysThatDoNot) {
  const std::vector<std::string> grid = {"abcdef", "ghijkl", "mnopqr", "stuvwx"};
  const std::string rect3x4 = markRect(1, 2, 3, 5);
  // The literals are split after \x0f because a following f would be read as another hex digit.
  const BlockCase cases[] = {
      {"an asterisk fills the 3 x 4 rectangle", grid, rect3x4 + "<A-f>*", {"a****f", "g****l", "m****r", "stuvwx"},
       {0, 0, 1, 3, 2, 5}},
      {"Esc fills nothing", grid, rect3x4 + "<A-f><Esc>", {}, {0, 0, 1, 3, 2, 5}},
      {"Enter fills nothing", grid, rect3x4 + "<A-f><Enter>", {}, {0, 0, 1, 3, 2, 5}},
      {"Alt and the keypad fill with a control character", grid, rect3x4 + "<A-f><alt:15>",
       {"a\x0f\x0f\x0f\x0f" "f", "g\x0f\x0f\x0f\x0f" "l", "m\x0f\x0f\x0f\x0f" "r", "stuvwx"}, {0, 0, 1, 3, 2, 5}},
  };
  for (const auto& c : cases) checkBlock(c);
  // The script ends at Alt-F, so the dump shows the prompt still waiting for its character.
  HeadlessRun asked = runEdit("t.txt", grid, rect3x4 + "<A-f>");
  EXPECT_EQ(asked.row(2).rfind("Введите символ заполнения:", 0), 0u) << asked.row(2);
  EXPECT_EQ(asked.dump["cursor"]["col"].asInt(), 29) << "two columns after the colon";
}

}  // namespace
