// Block operations that rearrange text: copy, move, delete and the sideways shift of a line
// block. Every change goes through the line store, so that the history, the marks and the block
// bounds follow it.
#pragma once

namespace zolten {

// Copies the marked block to the cursor; failFlag FAIL_REFUSED when it refused or an insertion failed.
void copyBlock();
// Deletes the marked block's text; the marking is left to the caller.
void deleteBlock();
// "The target overlaps the block"; failFlag FAIL_REFUSED.
void reportOverlap();

void CopyBlockUnmark();
void CopyBlockKeep();
void MoveBlock();
void DeleteBlock();
void ShiftBlockRight();
void ShiftBlockLeft();

}  // namespace zolten
