// Commands of subsystems that are built later and that the editing commands call on the way
// (not through the key map, whose tables hold their own empty entries). Each stays null until its
// subsystem is there; a caller then does what the text says for that case.
#pragma once
#include "core/state.h"

namespace later {

// Block marking: the Shift extensions of the cursor keys. Null: the cursor key moves plainly.
inline void (*extendBlockUp)() = nullptr;
inline void (*extendBlockDown)() = nullptr;
inline void (*extendBlockRight)() = nullptr;
inline void (*extendBlockLeft)() = nullptr;
// Removes the block marking (removeBlockMarking below clears the bounds while it is null).
inline void (*unmark)() = nullptr;
// Deletes the marked block. Null: the Delete key does not offer it.
inline void (*deleteBlock)() = nullptr;
// Abbreviations: replaces the word before the cursor when it is an abbreviation; true when it
// did. Null: the space is typed.
inline bool (*replaceAbbreviation)() = nullptr;
// Macros: the key with Ctrl and a Shift held (its scan code already taken as F1 … F10). Null:
// the key is ignored.
inline void (*macroKey)() = nullptr;

}  // namespace later

// Removes the block marking; until block marking exists, by clearing the bounds.
inline void removeBlockMarking() {
  if (later::unmark) {
    later::unmark();
    return;
  }
  ed.lineBlockFirst = ed.lineBlockLast = 0;
  ed.rectFirstLine = ed.rectLastLine = 0;
}
