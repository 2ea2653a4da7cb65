// The window's trace for tests ($ZOLTEN_WINDOW_TRACE names its folder): the keys put into the
// BIOS buffer, appended to "keys" as "CH SCAN SHIFT SHIFT2" in hex, the exit code each program run
// in a terminal window (the shell, RUN) gave the editor, appended to "programs" in decimal (-1: it
// could not start), and the last frame shown,
// as "screen.ppm" (the window's pixels) and "screen.json" (where the screen sits in the window,
// its scale, frame colour, blink phase and cursor, and its cells as four hex digits each, the
// attribute first). The two files of a frame are renamed into place one after the other.
#pragma once
#include <SDL.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/terminal/term_frame.h"

namespace window {

void traceKey(const std::string& folder, const pc::kbd::Key& key);
void traceProgramEnd(const std::string& folder, int exitCode);

struct TraceFrame {
  int number = 0;
  int left = 0, top = 0;  // the window on the X screen
  int scale = 1, x = 0, y = 0;  // the screen's top left in the window
  bool blinkShown = true;
};
void writeTraceFrame(const std::string& folder, const terminal::ScreenSource& s, const TraceFrame& frame,
                     SDL_Surface* pixels);

}  // namespace window
