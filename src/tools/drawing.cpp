/*
 * Switches the boxDrawing flag of the editor state on and off.
 */
#include "tools/drawing.h"

#include "core/state.h"

void DrawOn() { ed.boxDrawing = 1; }

void DrawOff() { ed.boxDrawing = 0; }
