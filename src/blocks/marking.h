// Block marking: the line block and the rectangular block.
#pragma once

// Tells the user that the operation needs a block and none (of its kind) is marked;
// failFlag 1.
void reportNoBlock();
// Removes the block marking, of either kind.
void removeBlockMarking();
