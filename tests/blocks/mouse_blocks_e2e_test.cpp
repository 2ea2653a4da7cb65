// The block gestures of the mouse through the headless runner: drags mark, a right click
// unmarks, second presses mark the word or copy the block, both buttons delete it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/blocks_test_support.h"

namespace {

const std::vector<std::string> TEXT = {"first line of text", "second line", "third line", "fourth line"};

TEST(BlockMouse, Gestures) {
  const BlockCase cases[] = {
      {"a left drag from row 3 to row 5 marks lines 1 to 3; the cursor stays", TEXT, "<Down><drag:4,3,9,5>", {},
       lineBlock(1, 3), "", 2, 1},
      {"a left drag upwards marks the same lines", TEXT, "<drag:9,5,4,3>", {}, lineBlock(1, 3), "", 1, 1},
      {"a right drag marks the rectangle between the cells", TEXT, "<rdrag:2,3,6,4>", {}, rect(1, 2, 2, 6), "", 1,
       1},
      {"a right click removes the marking", TEXT, "<A-l><rclick:30,10>", {}, NO_BLOCK},
      {"a second right press on the same cell marks the word there", TEXT, "<rclick:9,3><rclick:9,3>", {},
       rect(1, 1, 7, 11), "", 1, 1},
      {"a second left press on the same cell copies the block there", TEXT,
       "<rdrag:1,3,5,4><click:1,5><click:1,5>", {"first line of text", "second line", "firstthird line", "seconfourth line"},
       rect(1, 2, 1, 5), "", 1, 1},
      {"both buttons delete the block", TEXT, "<rdrag:1,3,5,4><both:40,10>", {" line of text", "d line", "third line",
                                                                             "fourth line"},
       NO_BLOCK},
      {"both buttons delete a line block", TEXT, "<drag:1,4,1,5><both:40,10>", {"first line of text", "fourth line"},
       NO_BLOCK, "", 1},
      {"a drag starting on the message line marks from its last row only", TEXT, "<drag:3,2,3,4>", {},
       lineBlock(2, 2)},
  };
  for (const auto& c : cases) checkBlock(c);
}

}  // namespace
