// Leaving a text: the save question, then the end of this text's main loop.
#pragma once

namespace zolten {

void ExitEditor();

}  // namespace zolten
