/*
 * Turns the platform options and two environment variables into window options, then runs the
 * editor on a window front-end.
 */
#include "platform/window/window_runner.h"

#include <cstdlib>

#include "platform/run_on_display.h"
#include "platform/window/window_frontend.h"

namespace window {

int runInWindow(const pc::PlatformOptions& options, const std::function<int()>& runEditor) {
  Options windowOptions;
  // No scale given becomes 0, which leaves the choice to the window.
  windowOptions.scale = options.scale.value_or(0);
  windowOptions.brightBackground = options.brightBackground;
  windowOptions.mouse = !options.noMouse;
  // An unset variable gives null, which a std::string must not be assigned.
  if (const char* trace = std::getenv("ZOLTEN_WINDOW_TRACE")) windowOptions.traceFolder = trace;
  if (const char* times = std::getenv("ZOLTEN_WINDOW_TIMES")) windowOptions.timesFile = times;
  WindowFrontEnd frontEnd;
  return pc::runOnDisplay(frontEnd, windowOptions, options, runEditor);
}

}  // namespace window
