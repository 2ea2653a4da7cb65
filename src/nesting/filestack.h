// The stack of suspended texts. A nested text suspends the current one by copying the whole
// EditorState to the heap; leaving it copies the state back and releases the heap to the mark
// made before the level was entered, so everything the level allocated goes with it.
#pragma once

#include "core/state.h"

namespace zolten {

// Suspends the current text and starts a new state for the file named in ed.history.scratchString: the
// same settings, a line limit of NESTED_LINE_LIMIT. failFlag FAIL_ABORTED (and "НЕ ХВАТАЕТ ПАМЯТИ!")
// when the depth is already MAX_FILE_DEPTH or the heap cannot hold the copy; nothing changes
// then.
void pushFile();
// Restores the text suspended at the current depth and frees what its nested level allocated.
void popFile();
// The text suspended when depth d (1 to ed.depth) was entered, as it was left.
const EditorState& suspendedText(int d);

}  // namespace zolten
