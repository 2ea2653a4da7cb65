/*
 * Reports a missing block by message and failFlag, and unmarks blocks by zeroing their line
 * bounds.
 */
#include "blocks/marking.h"

#include "core/state.h"
#include "screen/message.h"

void reportNoBlock() {
  showMessage(cp("Нет помеченного блока!"), MESSAGE_ERROR);
  ed.failFlag = 1;
}

void removeBlockMarking() {
  ed.lineBlockFirst = ed.lineBlockLast = 0;
  ed.rectFirstLine = ed.rectLastLine = 0;
}
