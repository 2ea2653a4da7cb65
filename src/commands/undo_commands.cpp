/*
 * Turns the outcome of one undo or redo step into a main-loop stage; only a step with nothing left
 * to do sounds the refusal tone.
 */
#include "commands/undo_commands.h"

#include "core/stages.h"
#include "core/state.h"
#include "core/undo.h"
#include "edit/typing.h"

namespace zolten {

namespace {

void finish(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::DONE: requestFullRedraw(); return;
    case UndoOutcome::NOTHING:
      refusalTone();
      enterStage(PLACE_STAGE);
      return;
    case UndoOutcome::REFUSED: enterStage(PLACE_STAGE); return;
  }
}

}  // namespace

void Undo() { finish(undoStep()); }
void Redo() { finish(redoStep()); }

}  // namespace zolten
