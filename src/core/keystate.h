// The shift keys as the BIOS data area holds them at the moment a key is handled: the keyboard
// sets them to the state the key was pressed with when the key is taken from the buffer.
#pragma once
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/lowmem.h"

namespace zolten {

inline uint8_t shiftFlagsNow() { return pc::peekByte(pc::bda::SHIFT_FLAGS); }
inline bool shiftHeld() { return (shiftFlagsNow() & (pc::kbd::LEFT_SHIFT | pc::kbd::RIGHT_SHIFT)) != 0; }
inline bool rightShiftHeld() { return (shiftFlagsNow() & pc::kbd::RIGHT_SHIFT) != 0; }
inline bool ctrlHeld() { return (shiftFlagsNow() & pc::kbd::CTRL) != 0; }
inline bool altHeld() { return (shiftFlagsNow() & pc::kbd::ALT) != 0; }
inline bool capsLockOn() { return (shiftFlagsNow() & pc::kbd::CAPS_ON) != 0; }
// The Scroll Lock key held down (not its toggle).
inline bool scrollLockHeld() { return (pc::peekByte(pc::bda::SHIFT_FLAGS2) & pc::kbd::SCROLL_HELD) != 0; }

}  // namespace zolten
