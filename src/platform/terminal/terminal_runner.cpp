/*
 * Translates the platform options into the terminal's own and runs the editor on a front end that
 * lives on this function's stack until the run returns.
 */
#include "platform/terminal/terminal_runner.h"

#include <optional>

#include "platform/run_on_display.h"
#include "platform/terminal/terminal_frontend.h"

namespace terminal {

int runInTerminal(const pc::PlatformOptions& options, const std::function<int()>& runEditor) {
  Options terminalOptions;
  // Unset keeps the 25 ms default.
  if (options.escDelayMs) terminalOptions.escDelayMs = *options.escDelayMs;
  terminalOptions.brightBackground = options.brightBackground;
  terminalOptions.mouse = !options.noMouse;
  TerminalFrontEnd frontEnd;
  return pc::runOnDisplay(frontEnd, terminalOptions, options, runEditor);
}

}  // namespace terminal
