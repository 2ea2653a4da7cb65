// The drawing mode: while it is on, the numeric keypad's digits and "." type box-drawing
// characters (the typing command replaces them).
#pragma once

void DrawOn();
void DrawOff();
