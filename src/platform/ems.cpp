#include "platform/ems.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/lowmem.h"

namespace pc::ems {
namespace {

constexpr uint8_t EMS_VECTOR = 0x67;
constexpr int PHYSICAL_PAGES = 4;
constexpr uint16_t MAX_HANDLES = 255;
constexpr uint16_t UNMAPPED = 0xFFFF;

// Status codes of the driver.
constexpr uint8_t OK = 0x00, BAD_HANDLE = 0x83, NO_HANDLES = 0x85, MORE_THAN_TOTAL = 0x87,
                  MORE_THAN_FREE = 0x88, ZERO_PAGES = 0x89, BAD_LOGICAL_PAGE = 0x8A,
                  BAD_PHYSICAL_PAGE = 0x8B, NOT_REACHED = 0xFF;

using Page = std::array<uint8_t, PAGE_SIZE>;

struct Allocation {
  bool used = false;
  std::vector<std::unique_ptr<Page>> pages;
};

struct Mapping {
  uint16_t handle = 0;
  uint16_t logical = UNMAPPED;
};

bool driverInstalled = false;
uint16_t totalPageCount = 0;
uint16_t pagesInUse = 0;
std::vector<Allocation> allocations;
std::array<Mapping, PHYSICAL_PAGES> mappings{};
alignas(uint32_t) std::array<uint8_t, PAGE_SIZE * PHYSICAL_PAGES> frame{};

// The code behind vector 67h while it points at the driver. Calls reach the driver through
// the functions below, each of which first makes sure that this is still the installed entry.
void driverEntry() {}

// A call that finds vector 67h taken over goes to the handler that is there and fails.
bool reachable() {
  if (driverInstalled && getVector(EMS_VECTOR) == driverEntry) return true;
  callVector(EMS_VECTOR);
  return false;
}

uint8_t* framePage(int physical) { return frame.data() + size_t(physical) * PAGE_SIZE; }

// The frame holds the mapped page's bytes; they go back to the page when it is unmapped.
void unmap(int physical) {
  Mapping& m = mappings[physical];
  if (m.logical != UNMAPPED) {
    Page& page = *allocations[m.handle].pages[m.logical];
    std::memcpy(page.data(), framePage(physical), PAGE_SIZE);
  }
  m = Mapping{};
}

bool validHandle(uint16_t handle) { return handle < allocations.size() && allocations[handle].used; }

}  // namespace

void setInstalled(bool installed, uint16_t totalPages) {
  if (!installed && driverInstalled && getVector(EMS_VECTOR) == driverEntry) setVector(EMS_VECTOR, nullptr);
  driverInstalled = installed;
  totalPageCount = installed ? totalPages : 0;
  pagesInUse = 0;
  allocations.clear();
  allocations.emplace_back();  // handle 0 belongs to the operating system
  allocations[0].used = true;
  mappings.fill(Mapping{});
  frame.fill(0);
  if (installed) setVector(EMS_VECTOR, driverEntry);
}

bool installed() { return driverInstalled; }

uint8_t getPageFrame(uint16_t& segment) {
  if (!reachable()) return NOT_REACHED;
  segment = FRAME_SEGMENT;
  return OK;
}

uint8_t getPageCounts(uint16_t& freePages, uint16_t& total) {
  if (!reachable()) return NOT_REACHED;
  freePages = static_cast<uint16_t>(totalPageCount - pagesInUse);
  total = totalPageCount;
  return OK;
}

uint8_t allocate(uint16_t pages, uint16_t& handle) {
  if (!reachable()) return NOT_REACHED;
  if (pages == 0) return ZERO_PAGES;
  if (pages > totalPageCount) return MORE_THAN_TOTAL;
  if (pages > totalPageCount - pagesInUse) return MORE_THAN_FREE;
  uint16_t h = 1;
  while (h < allocations.size() && allocations[h].used) h++;
  if (h >= MAX_HANDLES) return NO_HANDLES;
  if (h == allocations.size()) allocations.emplace_back();
  Allocation& a = allocations[h];
  a.used = true;
  a.pages.clear();
  for (uint16_t i = 0; i < pages; i++) a.pages.push_back(std::make_unique<Page>());
  pagesInUse = static_cast<uint16_t>(pagesInUse + pages);
  handle = h;
  return OK;
}

uint8_t map(uint8_t physicalPage, uint16_t logicalPage, uint16_t handle) {
  if (!reachable()) return NOT_REACHED;
  if (!validHandle(handle)) return BAD_HANDLE;
  if (physicalPage >= PHYSICAL_PAGES) return BAD_PHYSICAL_PAGE;
  if (logicalPage != UNMAPPED && logicalPage >= allocations[handle].pages.size()) return BAD_LOGICAL_PAGE;
  unmap(physicalPage);
  if (logicalPage == UNMAPPED) return OK;
  // A page mapped at two places at once shows the same bytes at both; the emulation keeps one
  // place: the earlier mapping of the page is dropped.
  for (int p = 0; p < PHYSICAL_PAGES; p++)
    if (mappings[p].handle == handle && mappings[p].logical == logicalPage) unmap(p);
  std::memcpy(framePage(physicalPage), allocations[handle].pages[logicalPage]->data(), PAGE_SIZE);
  mappings[physicalPage] = {handle, logicalPage};
  return OK;
}

uint8_t release(uint16_t handle) {
  if (!reachable()) return NOT_REACHED;
  if (handle == 0 || !validHandle(handle)) return BAD_HANDLE;
  for (int p = 0; p < PHYSICAL_PAGES; p++)
    if (mappings[p].handle == handle && mappings[p].logical != UNMAPPED) mappings[p] = Mapping{};
  Allocation& a = allocations[handle];
  pagesInUse = static_cast<uint16_t>(pagesInUse - a.pages.size());
  a = Allocation{};
  return OK;
}

uint8_t* pageFrame() { return frame.data(); }

uint16_t handlesInUse() {
  uint16_t n = 0;
  for (size_t h = 1; h < allocations.size(); h++) n += allocations[h].used;
  return n;
}

}  // namespace pc::ems
