// A fresh editor state with an empty line store, on a machine booted by the test.
#pragma once
#include "core/linestore.h"
#include "core/state.h"

// failFlag tells whether the line table could be placed.
inline void startEmptyStore() {
  ed = EditorState{};
  allocateLineTable();
  const uint8_t placed = ed.failFlag;
  resetFileState();
  ed.failFlag = placed;
}
