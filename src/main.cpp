// The program: the platform's long options, the choice of front-end, the editor's run.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/dumpstate.h"
#include "app/recovery.h"
#include "app/run.h"
#include "platform/charset.h"
#include "platform/headless/runner.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/standard_input.h"
#include "platform/terminal/terminal_runner.h"
#include "platform/usage.h"
#ifdef ZOLTEN_WINDOW_PROGRAM
#include "platform/window/window_runner.h"
#endif

using namespace zolten;

namespace {

// The editor's own parameters; --largest-mode becomes the switch of that mode, found once the
// front-end knows the size of its display.
std::vector<std::string> editorParams(const pc::PlatformOptions& options) {
  std::vector<std::string> params = options.params;
  if (options.largestMode) params.insert(params.begin(), largestModeSwitch());
  return params;
}

#ifndef ZOLTEN_WINDOW_PROGRAM
// The terminal's program has no window of its own: --window hands the whole command line to the
// window's program, built beside it (or installed beside it) when its library was there.
int startWindowProgram(char** argv) {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  std::string folder = n > 0 ? self.substr(0, size_t(n)) : std::string(argv[0]);
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  const std::string program = folder + "zolten-window";
  execv(program.c_str(), argv);
  std::fprintf(stderr, "zolten: --window: cannot start %s (%s); this build has no window (it needs SDL2)\n",
               program.c_str(), std::strerror(errno));
  return 1;
}
#endif

bool readsStandardInput(const std::vector<std::string>& params) {
  for (const TextArgument& text : splitCommandLine(params).texts)
    if (text.standardInput) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::PlatformOptions options = pc::parsePlatformOptions(pc::environmentDefaults(), args);
  if (!options.error.empty()) {
    std::fprintf(stderr, "zolten: %s\n", options.error.c_str());
    return 64;
  }
  if (options.help) {
    // Written in the character set of the user's locale, which need not be UTF-8.
    std::fputs(pc::Charset::ofLocale().fromUtf8(pc::usageText(pc::russianLocale(), pc::usagePlaces())).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(pc::versionText().c_str(), stdout);
    return 0;
  }
  pc::setEmergencySaveHook(emergencySave);
  const ExitStatuses statuses = pc::plainExitWanted(options) ? ExitStatuses::PLAIN : ExitStatuses::DETAILED;
  // Read before the terminal is taken over: the standard input may be that terminal, and the
  // user then types the text up to the end of file as for any program.
  if (readsStandardInput(options.params)) pc::standardInputCopy();
  const auto run = [&] { return runEditor(editorParams(options), options.defaultSwitches, statuses); };
  if (options.headless()) {
    headless::EditorCalls calls;
    calls.run = run;
    calls.stateJson = stateJson;
    calls.linesJson = linesJson;
    return headless::runHeadless(options, calls);
  }
  if (options.window) {
#ifdef ZOLTEN_WINDOW_PROGRAM
    return window::runInWindow(options, run);
#else
    return startWindowProgram(argv);
#endif
  }
  return terminal::runInTerminal(options, run);
}
