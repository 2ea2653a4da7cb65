#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/heap.h"
#include "support/fake_frontend.h"

namespace {

using namespace pc;

class PlatformHeap : public ::testing::Test {
 protected:
  void SetUp() override { heap::init(1024); }
};

TEST_F(PlatformHeap, AllocatesUpwardsInEightByteGranulesNeverAtNil) {
  heap::FarRef a = heap::allocate(1), b = heap::allocate(9), c = heap::allocate(16);
  EXPECT_EQ(a, 16u);
  EXPECT_EQ(b, 24u);
  EXPECT_EQ(c, 40u);
  EXPECT_EQ(heap::freeBytes(), 1024u - 8 - 16 - 16);
  std::memset(heap::pointer(c), 0xAB, 16);  // the memory is there to use
  EXPECT_EQ(heap::pointer(0), nullptr);
}

TEST_F(PlatformHeap, FreedBlocksMergeAndTheTopComesDown) {
  heap::FarRef a = heap::allocate(100), b = heap::allocate(100), c = heap::allocate(100);
  heap::FarRef top = heap::mark();
  heap::release(a, 100);
  heap::release(b, 100);
  EXPECT_EQ(heap::largestFreeBlock(), 1024u - (top - 16));  // the gap above the top is larger
  EXPECT_EQ(heap::allocate(200), a);                        // a and b became one block
  heap::release(a, 200);
  heap::release(c, 100);  // the top block: the top falls, and takes the free block below with it
  EXPECT_EQ(heap::mark(), 16u);
  EXPECT_EQ(heap::freeBytes(), 1024u);
  EXPECT_EQ(heap::largestFreeBlock(), 1024u);
}

TEST_F(PlatformHeap, LargestFreeBlockCanBeAHoleBelowTheTop) {
  heap::FarRef a = heap::allocate(600);
  heap::allocate(300);
  heap::release(a, 600);
  EXPECT_EQ(heap::largestFreeBlock(), 600u);
  EXPECT_EQ(heap::freeBytes(), 600u + 1024 - 904);
  EXPECT_EQ(heap::allocate(601), 0u);  // neither the hole nor the gap holds it
  EXPECT_EQ(heap::allocate(592), a);   // a hole is reused, the rest stays free
  EXPECT_EQ(heap::largestFreeBlock(), 1024u - 904);
}

TEST_F(PlatformHeap, ReleaseToAMarkFreesEverythingAboveIt) {
  heap::FarRef below = heap::allocate(64);
  heap::FarRef mark = heap::mark();
  heap::FarRef above1 = heap::allocate(64);
  heap::allocate(64);
  heap::FarRef above3 = heap::allocate(64);
  heap::allocate(64);
  heap::release(above1, 64);  // free-list entries above the mark
  heap::release(above3, 64);
  heap::releaseTo(mark);
  EXPECT_EQ(heap::mark(), mark);
  EXPECT_EQ(heap::freeBytes(), 1024u - 64);
  EXPECT_EQ(heap::allocate(64), mark);  // the dropped entries are not handed out again
  EXPECT_EQ(heap::allocate(64), mark + 64);
  heap::release(below, 64);
  EXPECT_EQ(heap::largestFreeBlock(), 1024u - 192);
}

TEST_F(PlatformHeap, AFreeBlockReachingOverTheMarkIsCutThere) {
  heap::FarRef a = heap::allocate(32);
  heap::FarRef mark = heap::mark();
  heap::FarRef b = heap::allocate(32);
  heap::allocate(32);
  heap::release(a, 32);
  heap::release(b, 32);  // merges with a across the mark
  heap::releaseTo(mark);
  EXPECT_EQ(heap::mark(), 16u);  // a, now free and at the top, came down too
  EXPECT_EQ(heap::freeBytes(), 1024u);
}

// A nested level may be given a hole of the level below; leaving the level gives the hole back.
TEST_F(PlatformHeap, ReleaseToAMarkGivesBackHolesTakenBelowIt) {
  heap::FarRef a = heap::allocate(64);
  heap::FarRef b = heap::allocate(64);
  heap::allocate(64);
  heap::release(a, 64);
  heap::release(b, 64);  // one hole of 128 bytes below the top
  const uint32_t freeAtMark = heap::freeBytes();
  heap::FarRef mark = heap::mark();
  EXPECT_EQ(heap::allocate(96), a);  // from the hole
  heap::allocate(64);                // above the mark
  heap::releaseTo(mark);
  EXPECT_EQ(heap::freeBytes(), freeAtMark);
  EXPECT_EQ(heap::largestFreeBlock(), 1024u - 192);
  EXPECT_EQ(heap::allocate(128), a);  // the whole hole again
}

TEST_F(PlatformHeap, MarksNest) {
  heap::FarRef outer = heap::mark();
  heap::allocate(64);
  heap::FarRef inner = heap::mark();
  heap::allocate(64);
  heap::releaseTo(inner);
  EXPECT_EQ(heap::mark(), inner);
  heap::releaseTo(outer);
  EXPECT_EQ(heap::mark(), outer);
  EXPECT_EQ(heap::freeBytes(), 1024u);
}

TEST_F(PlatformHeap, BadReleasesChangeNothing) {
  heap::FarRef a = heap::allocate(64);
  heap::allocate(64);
  heap::release(a, 64);
  uint32_t free = heap::freeBytes();
  heap::release(a, 64);        // twice
  heap::release(a + 8, 8);     // inside a free block
  heap::release(0, 8);         // nil
  heap::release(5000, 8);      // beyond the top
  EXPECT_EQ(heap::freeBytes(), free);
}

}  // namespace
