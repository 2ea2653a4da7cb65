// The emulated PC as a whole: set up once, with a front-end, and shut down at the end.
#pragma once
#include <cstdint>

#include "frontend.h"

namespace pc {

struct MachineConfig {
  uint32_t heapKB = 9000;
  bool ems = true;
  bool mouse = true;
  int displayCols = 132;  // the largest screen the front-end can show
  int displayRows = 60;
  bool persistSearchRecord = true;  // load and save the shared search record
};

void boot(const MachineConfig& config, FrontEnd* frontEnd);
void shutdown();  // writes the shared search record back
FrontEnd& frontEnd();
const MachineConfig& config();

// The editor has nothing to do until input arrives or the tick count reaches untilTick.
void waitForInput(std::optional<uint32_t> untilTick = std::nullopt);

}  // namespace pc
