// The screen commands of the Video menu: stepping through the text modes of other sizes, looking
// at the other display pages, and hiding or showing the fixed header.
#pragma once
#include <cstdint>

namespace zolten {

constexpr int VIDEO_MODE_COUNT = 25;
// BIOS text modes, entries 1 to 25 (entry 0 unused). Apart from 03h they are the extended modes of
// particular adapters; a mode the adapter does not offer leaves the screen as it is.
extern const uint8_t VideoModeTable[26];

// Sets the next mode of the table, going by step, whose size differs from the current screen's;
// gives up after 26 attempts, leaving the last mode tried. Below a step of 2 the mode is
// reported on the message line once the screen is drawn in it (showVideoModeReport). The
// horizontal offset then keeps the cursor column in view.
void changeVideoMode(int step);
// The report of the mode the last change chose, if one waits: the main loop shows it when the
// whole screen has been drawn in the new mode, so that the user sees the text while it is read.
void showVideoModeReport();
// The index of the largest mode (by cells) that the display offers; 1 (mode 03h) when none is
// larger than 80 x 25.
int largestVideoModeIndex();
// The same among the modes that also fit cols x rows; 1 (mode 03h) when none larger does, even
// when 80 x 25 does not fit either.
int largestVideoModeIndexWithin(int cols, int rows);
// The room the front-end reported for the screen (a window resized by its user), taken once: the
// largest offered mode that fits it is set as the video-mode keys set theirs (the place in the
// list, the page step, the cursor column in view), without the report. True when the screen
// changed size, so that it is laid out and drawn again; false when nothing was asked or the
// screen has that size already.
bool takeRequestedRoom();

void PrevVideoMode();  // Alt-PgUp
void NextVideoMode();  // Alt-PgDn

// Shows display page ed.input.keyScan - 62h (Ctrl-F6..F8 give 1..3) and reads keys until Ctrl-F5 brings
// back page 0, where the editor draws; the other Ctrl-F6..F8 switch between the pages.
void showVideoPages();
void VideoPage1();  // Ctrl-F6
void VideoPage2();  // Ctrl-F7
void VideoPage3();  // Ctrl-F8

// Alt-F1: the header lines become ordinary lines that scroll with the text, or are pinned again.
void ShowHeader();

}  // namespace zolten
