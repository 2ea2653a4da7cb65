// Taking steps of the undo history back and doing them again: the line store puts every line
// back as it was stored, and the cursor and the view go where the step began (or ended).
#pragma once

namespace zolten {

enum class UndoOutcome {
  DONE,
  NOTHING,  // no step to undo (or to redo)
  REFUSED,  // the table of lines or the heap could not take the step; the message is shown
};

UndoOutcome undoStep();
UndoOutcome redoStep();

}  // namespace zolten
