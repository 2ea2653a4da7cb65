// A fresh editor state with an empty line store, on a machine booted by the test.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/linestore.h"
#include "core/state.h"

using namespace zolten;

// failFlag tells whether the line table could be placed.
inline void startEmptyStore() {
  ed = EditorState{};
  allocateLineTable();
  const uint8_t placed = ed.failFlag;
  resetFileState();
  ed.failFlag = placed;
}

// Appends lines to the store as a load does (each to the line width given, 0 for none) and puts
// the cursor at the start of the first line. False when a line could not be placed.
inline bool loadLines(const std::vector<std::string>& lines, int width) {
  for (const std::string& l : lines)
    if (!appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), width)) return false;
  ed.curLine = ed.topLine = 1;
  ed.curCol = 1;
  return true;
}
