// From the start of the program to the main loop, and the exit handler at every end.
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>

#include "clock.h"
#include "core/cmdline.h"
#include "core/editor.h"
#include "core/failure.h"
#include "core/linestore.h"
#include "core/mainloop.h"
#include "core/state.h"
#include "ems.h"
#include "files/channel.h"
#include "files/load.h"
#include "files/write.h"
#include "keyboard.h"
#include "lowmem.h"
#include "mouse.h"
#include "screen/input.h"
#include "screen/output.h"
#include "screen/prompt.h"
#include "screen/status.h"
#include "video.h"

namespace {

pc::InterruptHandler savedTimerVector = nullptr;

void ignoreCtrlBreak() {}

void setProgramStartValues() {
  ed = EditorState{};
  ed.markerString.assign("??");
  for (int i = 1; i <= 32; i++) ed.tabStops[i] = static_cast<uint8_t>(1 + (i - 1) * 8);
  for (int i = 33; i <= TAB_STOP_COUNT; i++) ed.tabStops[i] = 254;
}

void setStartingView() {
  ed.modified = 0;
  ed.searchText.setLength(0);
  if (ed.formatWidth == 0) ed.formatWidth = ed.lineWidth;
  ed.firstTextLine = static_cast<uint8_t>(ed.headerLineCount + 1);
  ed.firstTextRow = static_cast<uint8_t>(ed.headerLineCount + 3);
  ed.pageStep = static_cast<uint8_t>(screenRows() - ed.headerLineCount - 3);
  ed.topLine = ed.firstTextLine;
  ed.curLine = ed.topLine;
  ed.curCol = ed.tabStops[1];
  ed.columnMark = ed.tabStops[1];
  ed.drawnTopLine = ed.topLine;
}

// A file name from the command line that the editor could not take is treated as an invalid
// name: the user may type another one or go on without a file.
void askForAnotherName() {
  showMessage(cp("Неверное имя файла!\a"), 1);
  openTextFile(ed.fileName, mainChannel, OPEN_ASK_ONLY);
  if (ed.failFlag > 0) {
    ed.failFlag = 0;
    ed.fileName.clear();
  }
}

// Steps 10 to 12 of start-up: the store and the text. False when the program must end.
bool loadText(bool nameTaken) {
  ed.modified = 0;
  allocateLineTable();
  if (ed.failFlag > 0) return false;
  resetFileState();
  if (!nameTaken) askForAnotherName();
  if (!ed.fileName.empty()) {
    loadTextFile();
    if (ed.failFlag > 0) return false;
  } else {
    // An unnamed text is one blank line; a heap too small even for that ends the program, as a
    // text that cannot be loaded does.
    int16_t first = 1;
    insertLine(ed.lineWidth, first);
    if (ed.failFlag > 0) return false;
  }
  return true;
}

void startUp(const std::vector<std::string>& params) {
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
  ed.wordDelimiters.assign(".,:;?!/()-");
  if (!loadText(nameTaken)) throw ProgramEnd{ed.exitStatus};
  setStartingView();
}

void restoreMachine() {
  if (ed.timerInstalled) {
    pc::setVector(0x1C, savedTimerVector);
    ed.timerInstalled = 0;
  }
  if (ed.videoModeIndex > 1) pc::video::setMode(3);
}

void releaseExpandedMemory() {
  if (ed.emsHandle < EMS_NOT_USED) {
    if (ed.emsVectorSaved) pc::setVector(0x67, savedEmsVector());
    pc::ems::release(ed.emsHandle);
    ed.emsHandle = EMS_NOT_USED;
  }
}

// Offers to save every modified text after a run-time failure. A declined or failed save is
// never reported as saved: declining gives exit code 3, a failed save asks again.
int failureDialogue(int code) {
  clearScreen();
  placeCursor(22, 12);
  writeAt(22, 12, LineStr(cp("ОШИБКА ВО ВРЕМЯ ВЫПОЛНЕНИЯ No ") + std::to_string(code) + "!"));
  int exitCode = ed.exitStatus;
  while (ed.modified) {
    LineStr question(cp("Записать ") + ed.fileName.str() + cp(" (1, Enter) ? \a"));
    if (ask(question, 0) <= 0) {
      exitCode = 3;
      break;
    }
    saveFile();
    if (ed.failFlag == 0) {
      ed.exitStatus = 1;
      exitCode = 1;
    }
  }
  return exitCode;
}

void restoreCursorAndMouse() {
  pc::video::setCursorShape(6, 7);
  if (ed.mousePresent) pc::mouse::hide();
}

int exitHandler(int code) {
  restoreMachine();
  if (code > 3) code = failureDialogue(code);
  releaseExpandedMemory();
  restoreCursorAndMouse();
  return code;
}

int endAfterSecondFailure(int code) {
  restoreMachine();
  releaseExpandedMemory();
  restoreCursorAndMouse();
  return code;
}

// Exit codes 0 to 3 tell what became of the text, so a failure must never be reported as one
// of them (nor wrap round to one as a process exit code).
int failureNumber(int code) { return code > 3 && code <= 255 ? code : FAILURE_INTERNAL; }

// Runs body; when a run-time failure ends it, returns the failure's number. The editor's own
// failures carry theirs; exhausted memory and an index out of range are the library's forms of
// the heap and range failures; anything else unexpected is FAILURE_INTERNAL.
template <typename Body>
std::optional<int> runTrappingFailures(Body body) {
  try {
    body();
  } catch (const RunTimeFailure& failure) {
    return failureNumber(failure.code);
  } catch (const std::bad_alloc&) {
    return FAILURE_HEAP_OVERFLOW;
  } catch (const std::out_of_range&) {
    return FAILURE_RANGE;
  } catch (const std::exception&) {
    return FAILURE_INTERNAL;
  }
  return std::nullopt;
}

}  // namespace

void timerHandler() {
  ed.tickCount++;
  if (savedTimerVector) savedTimerVector();
  if (ed.tickCount >= ed.autosaveTicks) {
    if (ed.modified == 0) {
      ed.tickCount = 0;
    } else {
      pc::kbd::storeKey(0, 0x3C);
      ed.autosaveDue = 1;
    }
  }
}

void installTimerHandler() {
  if (ed.timerInstalled) return;
  savedTimerVector = pc::getVector(0x1C);
  pc::setVector(0x1C, timerHandler);
  ed.timerInstalled = 1;
}

int runEditor(const std::vector<std::string>& params) {
  int code = 0;
  std::optional<int> failure = runTrappingFailures([&] {
    try {
      startUp(params);
      mainLoop();
    } catch (const ProgramEnd& end) {
      code = end.exitCode;
    }
  });
  if (failure) code = *failure;
  // A failure inside the failure dialogue: nothing more can be offered.
  std::optional<int> second = runTrappingFailures([&] { code = exitHandler(code); });
  return second ? endAfterSecondFailure(*second) : code;
}
