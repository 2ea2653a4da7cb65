// The editor's heap: one pool with a budget, allocated from the bottom up, with a free list,
// marks and release, so that "largest free block", free memory and out-of-memory behave as on a
// machine of that size. References are offsets into the pool ("far references"); 0 is nil.
#pragma once
#include <cstdint>

namespace pc::heap {

using FarRef = uint32_t;
constexpr uint32_t DEFAULT_BUDGET_KB = 9000;

void init(uint32_t budgetBytes);
FarRef allocate(uint32_t size);       // 0 when no free block is large enough
void release(FarRef ref, uint32_t size);
uint32_t largestFreeBlock();          // MaxAvail
uint32_t freeBytes();                 // MemAvail
uint32_t blockBytes(uint32_t size);   // what a block of size bytes takes of the heap (whole granules)
FarRef mark();                        // the current top of the heap
// Frees everything allocated since the mark was made, also what was taken from free blocks
// below it; what was released below it since stays free.
void releaseTo(FarRef mark);
uint8_t* pointer(FarRef ref);
uint32_t budget();

}  // namespace pc::heap
