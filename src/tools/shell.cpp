#include "tools/shell.h"

#include <string>
#include <vector>

#include "core/linestr.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "files/commands.h"
#include "platform/clock.h"
#include "platform/dos.h"

namespace zolten {

namespace {

int startInteractiveShell() { return pc::dos::interactiveShell(shellReminder(pc::dos::version())); }

// RUN with the text's file name as its one argument, as the editor knows it (a name that begins
// with a dash reaches it as ./name); a text without a name runs RUN without one.
int startRun() {
  std::vector<std::string> args;
  if (!ed.file.name.empty()) args.push_back(ed.file.name.str());
  return pc::dos::runThroughInterpreter("RUN", args);
}

}  // namespace

std::string shellReminder(uint16_t dosVersion) {
  return (dosVersion & 0xFF) >= 6 ? cp("Для возврата в ZOLTEN наберите EXIT.") : std::string();
}

void runShell(int (*startProgram)()) {
  placeCursor(20, 10);
  clearScreen();
  // The timer must put no save key into the buffer while the other program runs; the ticks that
  // passed meanwhile are counted out before it may again.
  ed.run.autosaveHeld = 1;
  startProgram();
  pc::clock::ticks();
  ed.run.autosaveHeld = 0;
  requestFullRedraw();
  enterStage(LAYOUT_STAGE);
}

void DosShell() { runShell(startInteractiveShell); }

void RunCommand() {
  // As F2 saves, questions and all; RUN starts whatever the save's outcome.
  SaveFile();
  runShell(startRun);
}

}  // namespace zolten
