#include "tools/blocksum.h"

#include <cstddef>
#include <cstdint>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/state.h"
#include "text/marking.h"

namespace zolten {

namespace {

constexpr int64_t FRACTION_UNITS = 100000;  // five decimal places

// One piece's number: sign × (whole + fraction / FRACTION_UNITS).
struct PieceNumber {
  int64_t whole = 0;
  int64_t fraction = 0;
  int64_t scale = 0;  // 0 until a separator, then 1, 10, 100, ...
  int sign = 1;
};

// Drops the separators that group thousands: of "," and "." the one that comes first, when both
// occur.
std::string withoutGrouping(std::string piece) {
  const size_t comma = piece.find(','), point = piece.find('.');
  if (comma == std::string::npos || point == std::string::npos) return piece;
  const char grouping = point > comma ? ',' : '.';
  std::erase(piece, grouping);
  return piece;
}

enum class Read { OK, BAD, TOO_LARGE };

bool isDigit(char c) { return c >= '0' && c <= '9'; }

Read readPiece(const std::string& piece, PieceNumber& n) {
  for (char c : piece) {
    if (c == ' ') continue;
    if (c == '-') {
      n.sign = -1;
    } else if (c == '.' || c == ',') {
      if (n.scale != 0) return Read::BAD;
      n.scale = 1;
    } else if (isDigit(c) && n.scale == 0) {
      if (__builtin_mul_overflow(n.whole, 10, &n.whole) || __builtin_add_overflow(n.whole, c - '0', &n.whole))
        return Read::TOO_LARGE;
    } else if (isDigit(c)) {
      if (n.scale < FRACTION_UNITS) {
        n.fraction = n.fraction * 10 + (c - '0');
        n.scale *= 10;
      }
    } else if (n.whole > 0 || n.fraction > 0) {
      break;  // the number is complete
    }
  }
  while (n.scale > 0 && n.scale < FRACTION_UNITS) {
    n.fraction *= 10;
    n.scale *= 10;
  }
  return Read::OK;
}

// The signed amount whole + fraction / FRACTION_UNITS in decimal, its fraction without trailing
// zeros but with at least one digit.
std::string formatAmount(int64_t whole, int64_t fraction) {
  // Bring the fraction into 0 .. FRACTION_UNITS - 1, carrying into the whole part.
  int64_t carry = fraction / FRACTION_UNITS;
  fraction %= FRACTION_UNITS;
  if (fraction < 0) {
    fraction += FRACTION_UNITS;
    carry--;
  }
  if (__builtin_add_overflow(whole, carry, &whole)) return "";
  const bool negative = whole < 0;
  uint64_t magnitude = 0;
  if (!negative) {
    magnitude = uint64_t(whole);
  } else {
    // -1 + 0.25 is -0.75: one less in magnitude, the fraction's complement.
    magnitude = uint64_t(-(whole + 1));
    if (fraction == 0)
      magnitude++;
    else
      fraction = FRACTION_UNITS - fraction;
  }
  std::string digits = std::to_string(fraction + FRACTION_UNITS).substr(1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return (negative ? "-" : "") + std::to_string(magnitude) + "." + digits;
}

// The piece of line n under the block: lines are padded with blanks.
std::string blockPiece(int n) {
  std::string piece;
  for (int col = ed.blocks.rectFirstCol; col <= ed.blocks.rectLastCol; col++) piece += static_cast<char>(lineChar(n, col));
  return piece;
}

}  // namespace

BlockSumResult sumPieces(const std::vector<std::string>& pieces) {
  int64_t wholeTotal = 0, fractionTotal = 0;
  for (const std::string& raw : pieces) {
    const std::string piece = withoutGrouping(raw);
    PieceNumber n;
    switch (readPiece(piece, n)) {
      case Read::BAD:
        return {BlockSumResult::Kind::BAD_PIECE, piece};
      case Read::TOO_LARGE:
        return {BlockSumResult::Kind::OUT_OF_RANGE, ""};
      case Read::OK:
        break;
    }
    // The 64-bit totals hold any sum of 32-bit amounts; past their own range the sum says so.
    if (__builtin_add_overflow(wholeTotal, n.sign * n.whole, &wholeTotal)) return {BlockSumResult::Kind::OUT_OF_RANGE, ""};
    fractionTotal += n.sign * n.fraction;
  }
  std::string text = formatAmount(wholeTotal, fractionTotal);
  if (text.empty()) return {BlockSumResult::Kind::OUT_OF_RANGE, ""};
  return {BlockSumResult::Kind::SUM, text};
}

void BlockSum() {
  if (ed.blocks.rectFirstLine == 0) {
    reportNoBlock();
    return;
  }
  std::vector<std::string> pieces;
  for (int n = ed.blocks.rectFirstLine; n <= ed.blocks.rectLastLine; n++) pieces.push_back(blockPiece(n));
  const BlockSumResult result = sumPieces(pieces);
  switch (result.kind) {
    case BlockSumResult::Kind::SUM:
      showMessage(cp("Сумма  по  блоку = ") + result.text);
      break;
    case BlockSumResult::Kind::BAD_PIECE:
      showMessage(cp("Некорректные данные для данной функции: ") + result.text + "\a", MESSAGE_ERROR);
      break;
    case BlockSumResult::Kind::OUT_OF_RANGE:
      showMessage(cp("Сумма по блоку слишком велика!\a"), MESSAGE_ERROR);
      break;
  }
}

}  // namespace zolten
