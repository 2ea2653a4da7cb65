// The main loop: a chain of stages from a full re-layout down to waiting for a key.
#pragma once

[[noreturn]] void mainLoop();
// Moves the cursor to ed.mouseTargetLine / the mouse column after a click.
void runMouseEvent(int event);
