/*
 * Stores short texts as length-prefixed heap blocks; reference 0 means no text.
 */
#include "automation/heap_text.h"

#include <cstring>

#include "core/state.h"
#include "platform/heap.h"

namespace zolten {

uint32_t storeHeapText(std::string_view text) {
  // The length must fit one byte: a 300-byte text keeps its first 255.
  const size_t length = text.size() > 255 ? 255 : text.size();
  const uint32_t ref = pc::heap::allocate(static_cast<uint32_t>(length + 1));
  if (ref == 0) return 0;
  uint8_t* block = pc::heap::pointer(ref);
  block[0] = static_cast<uint8_t>(length);
  std::memcpy(block + 1, text.data(), length);
  return ref;
}

// The view points into the block itself, so it must not outlive the release.
std::string_view heapText(uint32_t ref) {
  if (ref == 0) return {};
  const uint8_t* block = pc::heap::pointer(ref);
  return {reinterpret_cast<const char*>(block + 1), block[0]};
}

void releaseHeapText(uint32_t ref, uint8_t storedAtDepth) {
  if (ref == 0 || storedAtDepth != ed.depth) return;
  // The size comes from the length byte, so 5 characters give back 6 bytes.
  pc::heap::release(ref, pc::heap::pointer(ref)[0] + 1u);
}

}  // namespace zolten
