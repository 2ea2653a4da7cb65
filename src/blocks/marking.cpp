#include "blocks/marking.h"

#include "core/state.h"
#include "screen/output.h"

void reportNoBlock() {
  showMessage(cp("Нет помеченного блока!"), 1);
  ed.failFlag = 1;
}
