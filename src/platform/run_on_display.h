// The run of the editor on a front-end that shows a screen of its own (a terminal, a window):
// the front-end opened, the machine booted with the display it offers, the editor run, and both
// closed again in that order.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "platform/machine.h"
#include "platform/options.h"

namespace pc {

// Display: open(displayOptions, error), displayCols(), displayRows(), close(). Returns the
// editor's exit code, or 1 when the front-end cannot be opened (the reason on stderr).
template <typename Display, typename DisplayOptions>
int runOnDisplay(Display& display, const DisplayOptions& displayOptions, const PlatformOptions& options,
                 const std::function<int()>& runEditor) {
  std::string error;
  if (!display.open(displayOptions, error)) {
    std::fprintf(stderr, "zolten: %s\n", error.c_str());
    return 1;
  }
  boot(machineConfigFor(options, display.displayCols(), display.displayRows()), &display);
  const int exitCode = runUntilHalt(runEditor);
  display.close();
  shutdown();
  return exitCode;
}

}  // namespace pc
