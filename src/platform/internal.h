// Hooks between the parts of the emulated PC that the editor never calls: resetting a part at
// boot and telling one device about a change made by another.
#pragma once
#include <cstdint>

namespace pc::internal {

void resetLowMemory();
void resetKeyboard();
void resetClock();
void resetVideo();
void resetMouse();
void resetDos();
void resetSpeaker();

// The video mode changed: the mouse driver forgets the cell it saved under its pointer (the
// memory was cleared) and keeps its position within the new screen.
void mouseVideoModeChanged();

}  // namespace pc::internal
