// The main loop: a chain of stages from a full re-layout down to waiting for a key.
#pragma once

namespace zolten {

// Runs the current text until ExitEditor leaves it; the caller continues with what follows (the
// enclosing text, or the end of the program).
void mainLoop();

}  // namespace zolten
