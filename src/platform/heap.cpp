#include "platform/heap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace pc::heap {
namespace {

constexpr uint32_t GRANULE = 8;
constexpr uint32_t HEAP_START = 16;  // offset 0 is nil; the first block starts one paragraph in

uint8_t* pool = nullptr;
size_t poolSize = 0;
uint32_t budgetBytes = 0;
uint32_t heapEnd = HEAP_START;
uint32_t top = HEAP_START;
// Pages up to here are in memory. Taking them in steps, ahead of the top, costs one call per
// step instead of a page fault for every page a loaded text fills.
uint32_t committedEnd = 0;
constexpr uint32_t COMMIT_STEP = 64 * 1024;

// Free blocks below the top, by address (for merging neighbours) and by size (for finding a
// block and the largest one fast).
std::map<uint32_t, uint32_t> freeByAddress;
std::set<std::pair<uint32_t, uint32_t>> freeBySize;  // (size, address)
uint64_t freeListBytes = 0;

// The free list as each open mark found it. A block that was free at a mark and is taken
// afterwards belongs to what came after the mark, though it lies below it: releasing to the mark
// gives it back by restoring the list.
struct MarkRecord {
  uint32_t top;
  std::vector<std::pair<uint32_t, uint32_t>> freeBlocks;  // (address, size)
};
std::vector<MarkRecord> openMarks;

uint32_t granules(uint32_t size) { return size == 0 ? GRANULE : (size + GRANULE - 1) & ~(GRANULE - 1); }

void addFree(uint32_t address, uint32_t size) {
  freeByAddress.emplace(address, size);
  freeBySize.emplace(size, address);
  freeListBytes += size;
}

void removeFree(std::map<uint32_t, uint32_t>::iterator it) {
  freeBySize.erase({it->second, it->first});
  freeListBytes -= it->second;
  freeByAddress.erase(it);
}

// A free block that ends at the top is no block: the top comes down to its start.
void lowerTopOverFreeBlocks() {
  while (!freeByAddress.empty()) {
    auto last = std::prev(freeByAddress.end());
    if (last->first + last->second != top) return;
    top = last->first;
    removeFree(last);
  }
}

void commitBelow(uint32_t end) {
  if (end <= committedEnd) return;
  const size_t to = std::min<size_t>((size_t(end) + COMMIT_STEP - 1) / COMMIT_STEP * COMMIT_STEP, poolSize);
  // Where the kernel cannot (before Linux 5.14), the pages still come, one fault each.
  madvise(pool + committedEnd, to - committedEnd, MADV_POPULATE_WRITE);
  committedEnd = static_cast<uint32_t>(to);
}

void unmapPool() {
  if (pool) munmap(pool, poolSize);
  pool = nullptr;
  poolSize = 0;
}

}  // namespace

void init(uint32_t budget) {
  unmapPool();
  budgetBytes = budget & ~(GRANULE - 1);
  heapEnd = HEAP_START + budgetBytes;
  top = HEAP_START;
  committedEnd = 0;
  freeByAddress.clear();
  freeBySize.clear();
  freeListBytes = 0;
  openMarks.clear();
  // Reserved, not committed: pages cost memory only once a block in them is used.
  poolSize = heapEnd;
  void* p = mmap(nullptr, poolSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) std::abort();
  pool = static_cast<uint8_t*>(p);
}

FarRef allocate(uint32_t size) {
  if (size > budgetBytes) return 0;
  uint32_t need = granules(size);
  auto fit = freeBySize.lower_bound({need, 0});
  if (fit != freeBySize.end()) {
    auto [blockSize, address] = *fit;
    removeFree(freeByAddress.find(address));
    if (blockSize > need) addFree(address + need, blockSize - need);
    return address;
  }
  if (heapEnd - top < need) return 0;
  FarRef ref = top;
  top += need;
  commitBelow(top);
  return ref;
}

void release(FarRef ref, uint32_t size) {
  uint32_t length = granules(size);
  if (ref < HEAP_START || ref % GRANULE != 0 || ref >= top || length > top - ref) return;
  uint32_t start = ref, end = ref + length;
  auto next = freeByAddress.lower_bound(start);
  if (next != freeByAddress.end() && next->first < end) return;  // already free
  if (next != freeByAddress.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second > start) return;  // already free
    if (prev->first + prev->second == start) {
      start = prev->first;
      removeFree(prev);
    }
  }
  next = freeByAddress.lower_bound(end);
  if (next != freeByAddress.end() && next->first == end) {
    end += next->second;
    removeFree(next);
  }
  if (end == top) {
    top = start;
    lowerTopOverFreeBlocks();
  } else {
    addFree(start, end - start);
  }
}

uint32_t blockBytes(uint32_t size) { return granules(size); }

uint32_t largestFreeBlock() {
  uint32_t gap = heapEnd - top;
  if (freeBySize.empty()) return gap;
  return std::max(gap, freeBySize.rbegin()->first);
}

uint32_t freeBytes() { return static_cast<uint32_t>(heapEnd - top + freeListBytes); }

FarRef mark() {
  // A mark made again at the same top replaces the older record: nothing lies between them.
  while (!openMarks.empty() && openMarks.back().top >= top) openMarks.pop_back();
  openMarks.push_back({top, {freeByAddress.begin(), freeByAddress.end()}});
  return top;
}

namespace {

// Below the mark, free is what was free when the mark was made (whoever took it since came
// after the mark) and what has been released since (its owner gave it up).
void restoreFreeList(const MarkRecord& record) {
  std::vector<std::pair<uint32_t, uint32_t>> blocks = record.freeBlocks;
  for (auto [address, size] : freeByAddress)
    if (address < record.top) blocks.emplace_back(address, std::min(size, record.top - address));
  std::sort(blocks.begin(), blocks.end());
  freeByAddress.clear();
  freeBySize.clear();
  freeListBytes = 0;
  uint32_t start = 0, end = 0;
  for (auto [address, size] : blocks) {
    if (end != 0 && address <= end) {
      end = std::max(end, address + size);
      continue;
    }
    if (end != 0) addFree(start, end - start);
    start = address;
    end = address + size;
  }
  if (end != 0) addFree(start, end - start);
}

}  // namespace

void releaseTo(FarRef markRef) {
  if (markRef < HEAP_START || markRef > top) return;
  while (!openMarks.empty() && openMarks.back().top > markRef) openMarks.pop_back();
  if (!openMarks.empty() && openMarks.back().top == markRef) {
    top = markRef;
    restoreFreeList(openMarks.back());
    openMarks.pop_back();
    lowerTopOverFreeBlocks();
    return;
  }
  top = markRef;
  // Free blocks above the mark vanish with it; one that reaches over it is cut there.
  auto it = freeByAddress.lower_bound(markRef);
  while (it != freeByAddress.end()) {
    auto victim = it++;
    removeFree(victim);
  }
  if (!freeByAddress.empty()) {
    auto last = std::prev(freeByAddress.end());
    if (last->first + last->second > markRef) {
      uint32_t address = last->first;
      removeFree(last);
      addFree(address, markRef - address);
    }
  }
  lowerTopOverFreeBlocks();
}

uint8_t* pointer(FarRef ref) { return ref == 0 ? nullptr : pool + ref; }

uint32_t budget() { return budgetBytes; }

}  // namespace pc::heap
