#include "platform/window/window_runner.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine.h"
#include "platform/window/window_frontend.h"

namespace window {

int runInWindow(const pc::PlatformOptions& options, const std::function<int()>& runEditor) {
  Options windowOptions;
  windowOptions.scale = options.scale.value_or(0);
  windowOptions.brightBackground = options.brightBackground;
  windowOptions.mouse = !options.noMouse;
  if (const char* trace = std::getenv("ZOLTEN_WINDOW_TRACE")) windowOptions.traceFolder = trace;
  if (const char* times = std::getenv("ZOLTEN_WINDOW_TIMES")) windowOptions.timesFile = times;
  WindowFrontEnd frontEnd;
  std::string error;
  if (!frontEnd.open(windowOptions, error)) {
    std::fprintf(stderr, "zolten: %s\n", error.c_str());
    return 1;
  }
  pc::boot(pc::machineConfigFor(options, frontEnd.displayCols(), frontEnd.displayRows()), &frontEnd);
  const int exitCode = pc::runUntilHalt(runEditor);
  frontEnd.close();
  pc::shutdown();
  return exitCode;
}

}  // namespace window
