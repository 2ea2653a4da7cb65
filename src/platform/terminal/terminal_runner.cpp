#include "platform/terminal/terminal_runner.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/terminal/terminal_frontend.h"

namespace terminal {

int runInTerminal(const pc::PlatformOptions& options, const std::function<int()>& runEditor) {
  Options terminalOptions;
  if (options.escDelayMs) terminalOptions.escDelayMs = *options.escDelayMs;
  terminalOptions.brightBackground = options.brightBackground;
  terminalOptions.mouse = !options.noMouse;
  TerminalFrontEnd frontEnd;
  std::string error;
  if (!frontEnd.open(terminalOptions, error)) {
    std::fprintf(stderr, "zolten: %s\n", error.c_str());
    return 1;
  }
  pc::boot(pc::machineConfigFor(options, frontEnd.displayCols(), frontEnd.displayRows()), &frontEnd);
  const int exitCode = pc::runUntilHalt(runEditor);
  frontEnd.close();
  pc::shutdown();
  return exitCode;
}

}  // namespace terminal
