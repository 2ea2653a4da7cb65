// The program: the platform's long options, the choice of front-end, the editor's run.
#include <cstdio>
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

namespace {

// The editor's own parameters; --largest-mode becomes the switch of that mode, found once the
// front-end knows the size of its display.
std::vector<std::string> editorParams(const pc::PlatformOptions& options) {
  std::vector<std::string> params = options.params;
  if (options.largestMode) params.insert(params.begin(), largestModeSwitch());
  return params;
}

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
  if (options.headless()) {
    headless::EditorCalls calls;
    calls.run = [&] { return runEditor(editorParams(options), options.defaultSwitches, statuses); };
    calls.stateJson = stateJson;
    calls.linesJson = linesJson;
    return headless::runHeadless(options, calls);
  }
  return terminal::runInTerminal(options, [&] { return runEditor(editorParams(options), options.defaultSwitches, statuses); });
}

