#include "commands/exit.h"

#include <cstdint>
#include <string>

#include "automation/abbreviations.h"
#include "automation/macros.h"
#include "core/linestr.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "files/write.h"
#include "nesting/filestack.h"
#include "screen/prompt.h"

namespace zolten {

namespace {

// Back to the enclosing text, with the data files the nested text may have changed read again.
void leaveNestedText() {
  popFile();
  // The scratch string of the restored text still holds the name the nested level opened.
  if (namesAbbreviationFile(ed.history.scratchString.view())) reloadAbbreviationFile();
  reloadMacroFile();
  requestFullRedraw();
  enterStage(LAYOUT_STAGE);
}

}  // namespace

void ExitEditor() {
  const uint8_t statusBefore = ed.run.exitStatus;
  clearScreen();
  if (ed.modified == 1) {
    LineStr question(cp("Записать в файл (да - 1, нет - 0, продолжить редактирование - Esc) ?\a"));
    for (;;) {
      int8_t answer = ask(question, CURSOR_OFF_SCREEN);
      if (answer == 0) {
        enterStage(LAYOUT_STAGE);
        return;
      }
      // Enter is not an answer here: the question is asked again.
      if (answer > 0 && ed.input.keyChar == 0x0D) continue;
      ed.run.exitStatus = answer > 0 ? 1 : 3;
      break;
    }
  }
  if (ed.run.exitStatus == 1) {
    saveFile();
    // The save did not complete (a write error, or Esc on the name prompt): back to the text,
    // so that nothing is lost and exit code 1 always means saved.
    if (ed.failFlag != FAIL_NONE) {
      ed.run.exitStatus = statusBefore;
      enterStage(LAYOUT_STAGE);
      return;
    }
  }
  offerMacroSave();
  if (ed.depth == 0) {
    ed.run.leavingText = 1;
    return;
  }
  leaveNestedText();
}

}  // namespace zolten
