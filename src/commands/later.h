// Commands of subsystems that are built later and that the editing commands call on the way
// (not through the key map, whose tables hold their own empty entries). Each stays null until its
// subsystem is there; a caller then does what the text says for that case.
#pragma once

namespace later {

// Block marking: the Shift extensions of the cursor keys. Null: the cursor key moves plainly.
inline void (*extendBlockUp)() = nullptr;
inline void (*extendBlockDown)() = nullptr;
inline void (*extendBlockRight)() = nullptr;
inline void (*extendBlockLeft)() = nullptr;
// Removes the block marking. Null: the block bounds are cleared here.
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
