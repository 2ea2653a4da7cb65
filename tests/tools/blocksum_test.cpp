// The block sum: separators, signs, text around the numbers, five decimal places, sums past 32
// bits, and the messages the command shows for the block under it.
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "tools/blocksum.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "commands/command_table.h"
#include "core/command.h"
#include "support/files_fixture.h"

using namespace zolten;

namespace {

using Kind = BlockSumResult::Kind;

// Each case lists the rows of a block. Where both marks occur in a number, the one that comes
// first is grouping and is dropped, and the other is the decimal point: 1.000.000,5 reads as
// 1000000.5 and 1.2,3 as 12.3, together 1000012.8. Digits past the fifth decimal are cut, not
// rounded, so 0.123456 gives 0.12345.
TEST(BlockSumPieces, AddsUpAsTheUserReadsTheNumbers) {
  struct Case {
    std::vector<std::string> pieces;
    Kind kind;
    // The sum with at least one decimal, the piece to quote for BAD_PIECE, or empty for
    // OUT_OF_RANGE.
    std::string text;
  } cases[] = {
      {{"1,5", "2,25"}, Kind::SUM, "3.75"},
      {{"1,234.50", "10.5"}, Kind::SUM, "1245.0"},
      {{"1 234,5", "1.000,25"}, Kind::SUM, "2234.75"},
      {{"1.2.3"}, Kind::BAD_PIECE, "1.2.3"},
      {{"1", "1,2,3"}, Kind::BAD_PIECE, "1,2,3"},
      {{"1.000.000,5", "1.2,3"}, Kind::SUM, "1000012.8"},
      {{"1,2.3.4"}, Kind::BAD_PIECE, "12.3.4" /* as shown: after the grouping went */},
      {{"-2,5", "1"}, Kind::SUM, "-1.5"},
      {{"0.05"}, Kind::SUM, "0.05"},
      {{"-0.05"}, Kind::SUM, "-0.05"},
      {{"3", "4"}, Kind::SUM, "7.0"},
      {{"-3", "-4"}, Kind::SUM, "-7.0"},
      {{"Итого 12", "12 шт"}, Kind::SUM, "24.0"},
      {{"0.123456"}, Kind::SUM, "0.12345"},
      {{"0.99999", "0.00001"}, Kind::SUM, "1.0"},
      {{"-0.25", "1"}, Kind::SUM, "0.75"},
      {{"0.25", "-1"}, Kind::SUM, "-0.75"},
      {{"   ", ""}, Kind::SUM, "0.0"},
      {{"12-"}, Kind::SUM, "-12.0"},
      // Past 32 bits the sum is still right.
      {{"3000000000", "2000000000", "0,5"}, Kind::SUM, "5000000000.5"},
      {{"2147483647", "2147483647", "2"}, Kind::SUM, "4294967296.0"},
      {{"9223372036854775807"}, Kind::SUM, "9223372036854775807.0"},
      {{"-9223372036854775807", "-1"}, Kind::SUM, "-9223372036854775808.0"},
      {{"9223372036854775807.5 шт"}, Kind::SUM, "9223372036854775807.5"},
      // Past 64 bits it says so.
      {{"9223372036854775807", "1"}, Kind::OUT_OF_RANGE, ""},
      {{"99999999999999999999"}, Kind::OUT_OF_RANGE, ""},
      {{"9223372036854775807", "0.99999", "0.00001"}, Kind::OUT_OF_RANGE, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> pieces;
    // The cases are UTF-8 but sumPieces works on the editor's one-byte text, so the pieces and the
    // expected text both go through cp.
    for (const auto& p : c.pieces) pieces.push_back(cp(p));
    BlockSumResult r = sumPieces(pieces);
    // Cases can share a first piece (9223372036854775807 begins three), so a failure message may
    // not tell which one failed.
    EXPECT_EQ(r.kind, c.kind) << c.pieces[0];
    EXPECT_EQ(r.text, cp(c.text)) << c.pieces[0];
  }
}

class BlockSumCommand : public FilesTest {
 protected:
  void SetUp() override { installEditorCommands(); }
  // Adds to the text already there rather than replacing it. After cp each character is one byte,
  // so rectangle columns count characters.
  void setText(std::initializer_list<std::string> text) {
    for (const auto& utf8 : text) {
      std::string l = cp(utf8);
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), ed.lineWidth));
    }
  }
  // Lines and columns count from 1, and both ends lie inside the block; all zeros leave no
  // rectangle.
  void setRect(int firstLine, int lastLine, int firstCol, int lastCol) {
    ed.blocks.rectFirstLine = static_cast<int16_t>(firstLine);
    ed.blocks.rectLastLine = static_cast<int16_t>(lastLine);
    ed.blocks.rectFirstCol = static_cast<int16_t>(firstCol);
    ed.blocks.rectLastCol = static_cast<int16_t>(lastCol);
  }
};

TEST_F(BlockSumCommand, SumsTheColumnUnderTheBlockOnTheMessageLine) {
  setText({"яблоки   1,5 кг  7", "груши   2,25 кг  8", "итог"});
  setRect(1, 2, 7, 14);  // the amounts only: the numbers after them are outside
  // Columns 7 to 14 cut out "   1,5 к" and "  2,25 к": the stray letter is skipped and 1.5 + 2.25
  // gives 3.75.
  runCommand(Cmd::BlockSum, WAIT_STAGE);
  EXPECT_EQ(messageRow(), cp("Сумма  по  блоку = 3.75"));
  EXPECT_EQ(ed.nextStage, PLACE_STAGE) << "the sum stays until the message line is used";
}

TEST_F(BlockSumCommand, BadPieceOrNoBlockSaySo) {
  setText({"1.2.3  x", "4"});
  // Columns 1 to 5 of the first line hold exactly 1.2.3, which the message must quote.
  setRect(1, 2, 1, 5);
  runCommand(Cmd::BlockSum, WAIT_STAGE);
  EXPECT_TRUE(fe.saw(cp("Некорректные данные для данной функции: 1.2.3")));
  EXPECT_FALSE(fe.saw(cp("Сумма  по  блоку")));
  setRect(0, 0, 0, 0);
  ed.blocks.lineFirst = ed.blocks.lineLast = 1;  // a line block does not count
  runCommand(Cmd::BlockSum, WAIT_STAGE);
  EXPECT_TRUE(fe.saw(cp("Нет помеченного блока!")));
  EXPECT_FALSE(fe.saw(cp("Сумма  по  блоку")));
}

}  // namespace
