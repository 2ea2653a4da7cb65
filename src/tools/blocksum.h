// The sum of the numbers in the rectangular block, one number per line, shown on the message line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zolten {

// What a column of pieces adds up to.
struct BlockSumResult {
  enum class Kind { SUM, BAD_PIECE, OUT_OF_RANGE } kind = Kind::SUM;
  std::string text;  // the sum ("-12.5"), or the bad piece as the message shows it
};

// Adds up one number from each piece: "," or "." as the decimal separator and the other one, or
// blanks, grouping thousands; text before a number is passed over and text after it ends it;
// five decimal places count.
BlockSumResult sumPieces(const std::vector<std::string>& pieces);

void BlockSum();

}  // namespace zolten
