#include "nesting/filestack.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "automation/macros.h"
#include "core/line_origins.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/text_marks.h"
#include "core/undo_history.h"
#include "platform/heap.h"

namespace zolten {

// The copy is taken and put back byte for byte.
static_assert(std::is_trivially_copyable_v<EditorState>);

void pushFile() {
  ed.failFlag = FAIL_NONE;
  if (ed.depth >= MAX_FILE_DEPTH || pc::heap::largestFreeBlock() < sizeof(EditorState)) {
    ed.failFlag = FAIL_ABORTED;
    showMessage(cp("НЕ ХВАТАЕТ ПАМЯТИ!\a"), MESSAGE_ERROR);
    return;
  }
  // Asked while this text is still the current level, whole: a hang-up or SIGTERM while the
  // question waits writes this text's recovery file (with the depth already raised and the copy
  // not yet taken, the recovery took the half-entered level for the current text and lost it).
  // The question takes nothing from the heap, so the room found above is still there.
  offerMacroSave();
  // The answer (Esc, or a macro file that could not be written) is no answer about the level: it
  // is entered all the same, and the callers read failFlag as that.
  ed.failFlag = FAIL_NONE;
  ed.depth++;
  beginLevelTextMarks(ed.depth);
  ed.nesting.heapMarks[ed.depth] = pc::heap::mark();
  ed.nesting.stateCopies[ed.depth] = pc::heap::allocate(sizeof(EditorState));
  std::memcpy(pc::heap::pointer(ed.nesting.stateCopies[ed.depth]), &ed, sizeof(EditorState));
  ed.run.levelStarting = 1;
  ed.table.maxLines = NESTED_LINE_LIMIT;
  ed.curCol = 0;
  ed.file.name.assign(ed.history.scratchString.view());
  // The level saves on its own interval.
  ed.run.tickCount = 0;
}

void popFile() {
  clearOrigins(ed.depth);
  clearHistory(ed.depth);
  endLevelTextMarks(ed.depth);
  const uint32_t mark = ed.nesting.heapMarks[ed.depth];
  std::memcpy(&ed, pc::heap::pointer(ed.nesting.stateCopies[ed.depth]), sizeof(EditorState));
  pc::heap::releaseTo(mark);
  ed.depth--;
}

const EditorState& suspendedText(int d) {
  return *reinterpret_cast<const EditorState*>(pc::heap::pointer(ed.nesting.stateCopies[d]));
}

}  // namespace zolten
