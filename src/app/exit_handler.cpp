#include "app/exit_handler.h"

#include <string>

#include "app/timer.h"
#include "automation/macros.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/output.h"
#include "core/state.h"
#include "files/write.h"
#include "nesting/filestack.h"
#include "platform/ems.h"
#include "platform/lowmem.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "screen/prompt.h"

namespace zolten {

namespace {

void restoreMachine() {
  removeTimerHandler();
  if (ed.videoModeIndex > 1) pc::video::setMode(3);
}

void releaseExpandedMemory() {
  if (ed.table.emsHandle < EMS_NOT_USED) {
    if (ed.table.emsVectorSaved) pc::setVector(0x67, savedEmsVector());
    pc::ems::release(ed.table.emsHandle);
    ed.table.emsHandle = EMS_NOT_USED;
  }
}

// Offers to save every modified text of the chain after a run-time failure, innermost first. A
// declined or failed save is never reported as saved: declining any text gives exit code 3, a
// failed save asks again. Otherwise the outermost text tells: 1 when it was saved here, else
// its own exit status.
int failureDialogue(int code) {
  clearScreen();
  placeCursor(22, 12);
  writeAt(22, 12, LineStr(cp("ОШИБКА ВО ВРЕМЯ ВЫПОЛНЕНИЯ No ") + std::to_string(code) + "!"));
  offerMacroSave();
  bool declined = false;
  for (;;) {
    while (ed.modified) {
      LineStr question(cp("Записать ") + ed.file.name.str() + cp(" (1, Enter) ? \a"));
      if (ask(question, CURSOR_OFF_SCREEN) <= 0) {
        declined = true;
        break;
      }
      saveFile();
      if (ed.failFlag == FAIL_NONE) ed.run.exitStatus = 1;
    }
    if (ed.depth == 0) break;
    popFile();
  }
  return declined ? 3 : ed.run.exitStatus;
}

void restoreCursorAndMouse() {
  pc::video::setCursorShape(6, 7);
  if (ed.input.mousePresent) pc::mouse::hide();
}

}  // namespace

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

}  // namespace zolten
