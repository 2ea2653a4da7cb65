// A booted machine with a fresh outermost text carrying the settings the program starts with
// (marker, tab stops, word delimiters, macro file name), for tests that load and save without
// going through the whole start-up.
#pragma once
#include <cstdint>

#include "core/linestore.h"
#include "core/state.h"
#include "platform/machine.h"

inline void startFreshText(pc::FrontEnd* frontEnd, uint32_t heapKB) {
  pc::MachineConfig config;
  config.heapKB = heapKB;
  config.persistSearchRecord = false;
  pc::boot(config, frontEnd);
  ed = EditorState{};
  ed.markerString.assign("??");
  for (int i = 1; i <= 32; i++) ed.tabStops[i] = static_cast<uint8_t>(1 + (i - 1) * 8);
  for (int i = 33; i <= TAB_STOP_COUNT; i++) ed.tabStops[i] = 254;
  ed.wordDelimiters.assign(".,:;?!/()-");
  ed.blockFileName.assign("KEYDEF.ZLT");
  allocateLineTable();
  resetFileState();
}
