// The block commands that mouse gestures run. The block subsystem puts its commands into this
// table; an empty entry does nothing, so a gesture then only moves and restores the cursor.
#pragma once

struct MouseBlockCommands {
  void (*markRectWord)() = nullptr;   // second right press on a cell: the word there as a rectangle
  void (*copyBlockKeep)() = nullptr;  // second left press on a cell: copy the block there, keep marking
  void (*unmark)() = nullptr;         // right click, start of a drag, both buttons
  void (*markRectFree)() = nullptr;   // right drag: one corner per call
  void (*markLineBlock)() = nullptr;  // left drag: one end per call
  void (*deleteBlock)() = nullptr;    // both buttons
};

MouseBlockCommands& mouseBlockCommands();
