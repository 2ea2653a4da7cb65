// How commands hand control back to the main loop: every command ends by naming the stage the
// loop re-enters, which redraws just as much as the command changed.
#pragma once
#include "core/state.h"

namespace zolten {

inline void enterStage(Stage stage) { ed.nextStage = stage; }

// Makes the text stage redraw the whole text area: the partial redraw draws from the current line
// at the cursor's old row, which is wrong once lines above or at the cursor moved.
inline void requestFullRedraw() { ed.view.drawnTopLine = -1; }

// The end of a command that moved the cursor: only the cursor is placed while the window stayed.
inline void endMove() { enterStage(ed.topLine == ed.view.drawnTopLine ? PLACE_STAGE : TEXT_STAGE); }

}  // namespace zolten
