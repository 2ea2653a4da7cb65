// A booted machine with a fresh outermost text carrying the settings the program starts with
// (marker, tab stops, word delimiters, macro file name), for tests that load and save without
// going through the whole start-up.
#pragma once
#include <cstdint>

#include "core/linestore.h"
#include "core/state.h"
#include "platform/machine.h"

using namespace zolten;

inline void startFreshText(pc::FrontEnd* frontEnd, uint32_t heapKB) {
  pc::MachineConfig config;
  config.heapKB = heapKB;
  config.persistSearchRecord = false;
  pc::boot(config, frontEnd);
  ed = EditorState{};
  ed.file.markerString.assign("??");
  for (int i = 1; i <= 32; i++) ed.file.tabStops[i] = static_cast<uint8_t>(1 + (i - 1) * 8);
  for (int i = 33; i <= TAB_STOP_COUNT; i++) ed.file.tabStops[i] = 254;
  ed.file.wordDelimiters.assign(".,:;?!/()-");
  ed.file.blockFileName.assign("KEYDEF.ZLT");
  allocateLineTable();
  resetFileState();
}
