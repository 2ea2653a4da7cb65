// The emulated PC as a whole: set up once, with a front-end, and shut down at the end.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/frontend.h"
#include "platform/locale_codepage.h"

namespace pc {

struct MachineConfig {
  uint32_t heapKB = 9000;
  bool ems = true;
  bool mouse = true;
  int displayCols = 132;  // the largest screen the front-end can show
  int displayRows = 60;
  bool persistSearchRecord = true;  // load and save the shared search record
  bool textsIn866 = false;          // a file is never taken for UTF-8
  // What a text that shows no code page of its own (plain ASCII, empty or new) is written in.
  LocaleCodePage plainTexts = LocaleCodePage::CP866;
};

void boot(const MachineConfig& config, FrontEnd* frontEnd);
void shutdown();  // writes the shared search record back
// Runs the editor on the booted machine: its exit code, or the one the machine halted with.
int runUntilHalt(const std::function<int()>& runEditor);
FrontEnd& frontEnd();
const MachineConfig& config();

// The editor has nothing to do until input arrives or the tick count reaches untilTick.
void waitForInput(std::optional<uint32_t> untilTick = std::nullopt);

// Thrown by a front-end to end the run (the headless script used up while the editor waits:
// 124). Editor code lets it pass; main turns it into the exit code.
struct MachineHalt {
  int exitCode;
};

// For the platform's calls that can wait: a signal interrupted one (the front-end's interrupted).
void callInterrupted();

// The title of the window the editor runs in (UTF-8), where the front-end has one.
void setWindowTitle(const std::string& utf8Title);

// The save to run when the terminal goes away or a fatal signal comes (main registers the
// editor's; it must be async-signal-safe and answer whether every modified text was written).
// runEmergencySave calls it once at most per registration and returns its answer (true when no
// save was registered); a second call, or one while it runs, returns the first answer.
void setEmergencySaveHook(bool (*hook)());
bool runEmergencySave();

// Where the shared search record is kept between runs: $ZOLTEN_STATE_DIR, else
// $XDG_STATE_HOME/zolten, else ~/.local/state/zolten; empty when none can be found.
std::string stateDirectory();

}  // namespace pc
