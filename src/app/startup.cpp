#include "app/startup.h"

#include <cstdint>
#include <cstdlib>

#include "app/cmdline.h"
#include "automation/abbreviations.h"
#include "automation/keybuffer.h"
#include "automation/macros.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/output.h"
#include "core/state.h"
#include "core/undo_history.h"
#include "files/channel.h"
#include "files/load.h"
#include "files/write.h"
#include "platform/lowmem.h"
#include "screen/mouse_input.h"
#include "screen/status.h"

namespace {

void ignoreCtrlBreak() {}

// $ZOLTEN_UNDO_KB: the undo history's budget per text in KB (0: no history); the default when
// unset or not a number.
void setUndoBudgetFromEnvironment() {
  size_t budget = DEFAULT_UNDO_BUDGET;
  if (const char* kb = std::getenv("ZOLTEN_UNDO_KB"); kb && *kb) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(kb, &end, 10);
    if (*end == 0 && value <= (1ull << 30)) budget = static_cast<size_t>(value) * 1024;
  }
  setUndoBudget(budget);
}

void setProgramStartValues() {
  ed = EditorState{};
  setUndoBudgetFromEnvironment();
  ed.markerString.assign("??");
  for (int i = 1; i <= 32; i++) ed.tabStops[i] = static_cast<uint8_t>(1 + (i - 1) * 8);
  for (int i = 33; i <= TAB_STOP_COUNT; i++) ed.tabStops[i] = 254;
}

// A file name from the command line that the editor could not take is treated as an invalid
// name: the user may type another one or go on without a file.
void askForAnotherName() {
  showMessage(cp("Неверное имя файла!\a"), MESSAGE_ERROR);
  openTextFile(ed.fileName, mainChannel, OPEN_ASK_ONLY);
  if (ed.failFlag != FAIL_NONE) {
    ed.failFlag = FAIL_NONE;
    ed.fileName.clear();
  }
}

// Steps 10 to 12 of start-up: the store and the text. False when the program must end.
bool loadText(bool nameTaken) {
  ed.modified = 0;
  ed.macrosModified = 0;
  allocateLineTable();
  if (ed.failFlag != FAIL_NONE) return false;
  resetFileState();
  if (!nameTaken) askForAnotherName();
  if (!ed.fileName.empty()) {
    loadTextFile();
    if (ed.failFlag != FAIL_NONE) return false;
  } else {
    // An unnamed text is one blank line; a heap too small even for that ends the program, as a
    // text that cannot be loaded does.
    int16_t first = 1;
    insertLine(ed.lineWidth, first);
    if (ed.failFlag != FAIL_NONE) return false;
  }
  return true;
}

}  // namespace

bool startUp(const std::vector<std::string>& params) {
  setProgramStartValues();
  ed.formatWidth = 0;
  setUpMouse();
  clearScreen();
  pc::setVector(0x23, ignoreCtrlBreak);
  captureKeptStatusCell();
  ed.boxDrawing = 1;
  ed.blockFileName.assign("KEYDEF.ZLT");
  ed.convertTo1251 = 0;
  const bool nameTaken = parseCommandLine(params);
  if (ed.loadKeystrokesAtStart) keyBufferFile(KEY_BUFFER_READ);
  ed.wordDelimiters.assign(".,:;?!/()-");
  macroFile(MACRO_FILE_READ);
  loadAbbreviations();
  if (!loadText(nameTaken)) return false;
  setStartingView();
  return true;
}
