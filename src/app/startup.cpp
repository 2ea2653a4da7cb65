#include "app/startup.h"

#include <cstdint>
#include <cstdlib>

#include "app/cmdline.h"
#include "automation/abbreviations.h"
#include "automation/keybuffer.h"
#include "automation/macros.h"
#include "edit/typing.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/output.h"
#include "core/state.h"
#include "core/undo_history.h"
#include "files/channel.h"
#include "files/load.h"
#include "files/write.h"
#include "platform/hostnames.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/standard_input.h"
#include "screen/mouse_input.h"
#include "screen/status.h"

namespace zolten {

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
  ed.file.markerString.assign("??");
  for (int i = 1; i <= 32; i++) ed.file.tabStops[i] = static_cast<uint8_t>(1 + (i - 1) * 8);
  for (int i = 33; i <= TAB_STOP_COUNT; i++) ed.file.tabStops[i] = 254;
}

// A file name from the command line that the editor could not take is treated as an invalid
// name: the user may type another one or go on without a file. False when the heap is too
// small even to ask.
bool askForAnotherName() { return askAnotherTextName(BAD_NAME_MESSAGE) != NameAnswer::NO_ROOM; }

// The text the standard input holds, unnamed: F2 asks for a name. Its lines are read from a copy
// of the input, with the code page found as for any file.
void loadStandardInput() {
  if (std::optional<std::string> copy = pc::standardInputCopy()) {
    ed.file.name.assign(pc::dos::nameForHostPath(*copy));
    loadTextFile();
    pc::removeStandardInputCopy();
  }
  ed.file.name.clear();
  recordDiskStamp(std::nullopt);
  if (ed.lineCount == 0) {
    int16_t first = 1;
    insertLine(ed.lineWidth, first);
  }
}

// Steps 10 to 12 of start-up: the store and the text. False when the program must end.
bool loadText(bool nameTaken, bool standardInput) {
  ed.modified = 0;
  ed.macros.modified = 0;
  allocateLineTable();
  if (ed.failFlag != FAIL_NONE) return false;
  resetFileState();
  if (!nameTaken && !askForAnotherName()) return false;
  if (standardInput) {
    loadStandardInput();
    if (ed.failFlag != FAIL_NONE) return false;
  } else if (!ed.file.name.empty()) {
    loadTextFile();
    if (ed.failFlag != FAIL_NONE) return false;
  } else {
    // An unnamed text is one blank line; a heap too small even for that ends the program, as a
    // text that cannot be loaded does.
    int16_t first = 1;
    insertLine(ed.lineWidth, first);
    if (ed.failFlag != FAIL_NONE) return false;
    takeLocaleCodePage();
  }
  return true;
}

// The place the command line gave ("+LINE:COL"): the line at the top of the text area, as the
// go-to-line command puts it; a line or column beyond the text's is its last.
void placeCursorAt(int line, int column) {
  const int n = std::min(line, static_cast<int>(ed.lineCount));
  if (n > ed.view.headerLineCount) {
    ed.topLine = static_cast<int16_t>(std::max<int>(n, ed.view.firstTextLine));
    ed.curLine = static_cast<int16_t>(n);
  } else if (n > 0) {
    ed.curLine = static_cast<int16_t>(n);
  }
  if (column > 0) ed.curCol = static_cast<int16_t>(std::min<int>(column, ed.lineWidth));
}

}  // namespace

bool startUp(const std::vector<std::string>& switches, const TextArgument* text,
             const std::vector<std::string>& defaultSwitches) {
  setProgramStartValues();
  ed.file.formatWidth = 0;
  setUpMouse();
  clearScreen();
  pc::setVector(0x23, ignoreCtrlBreak);
  // Characters 866 lacks are typed where the text's code page has them.
  pc::kbd::setForeignStandIn(standInTyped);
  captureKeptStatusCell();
  ed.boxDrawing = 1;
  ed.file.blockFileName.assign("KEYDEF.ZLT");
  ed.file.convertTo1251 = 0;
  // The user's defaults first, each switch of them on its own: the command line's come after.
  for (const std::string& s : defaultSwitches) parseCommandLine({s}, nullptr);
  const bool nameTaken = parseCommandLine(switches, text);
  if (ed.run.loadKeystrokesAtStart) keyBufferFile(KEY_BUFFER_READ);
  ed.file.wordDelimiters.assign(".,:;?!/()-");
  macroFile(MACRO_FILE_READ);
  loadAbbreviations();
  if (!loadText(nameTaken, text && text->standardInput)) return false;
  setStartingView();
  if (text && text->line > 0) placeCursorAt(text->line, text->column);
  return true;
}

}  // namespace zolten
