// Texts of the macros and abbreviations on the editor's heap: a LineStr in a block of exactly its
// length + 1 bytes. Each text is kept with the nesting depth it was stored at; a nested text
// releases only its own texts, since the texts below it refer to theirs until it is left (and
// leaving it releases the whole of its heap).
#pragma once
#include <cstdint>
#include <string_view>

namespace zolten {

// A copy of text in a new heap block; 0 when the heap has no block for it.
uint32_t storeHeapText(std::string_view text);
std::string_view heapText(uint32_t ref);
// Releases the text when it was stored at the current depth; a text of a lower depth stays.
void releaseHeapText(uint32_t ref, uint8_t storedAtDepth);

}  // namespace zolten
