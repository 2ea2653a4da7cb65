// The tables of the key map: which command each key runs.
#pragma once
#include <cstdint>

#include "core/command.h"

namespace zolten {

// The command of an extended key (character code 0, or a grey key) by its scan code; Cmd::NONE
// for an unlisted one.
Cmd extendedKeyCommand(uint8_t scan);

// The command of a control character (1 to 31) with its scan code, the Shift state and the file
// kind; Cmd::NONE for an unlisted one.
Cmd controlKeyCommand(uint8_t ch, uint8_t scan, bool shifted, uint8_t fileKind);

// The command of a key pressed with Ctrl and Alt by its scan code and the Shift state; Cmd::NONE
// for an unlisted one.
Cmd ctrlAltKeyCommand(uint8_t scan, bool shifted);

// The command of a key pressed with Scroll Lock on, by its character and scan code; Cmd::NONE for
// an unlisted one.
Cmd scrollLockKeyCommand(uint8_t ch, uint8_t scan);

}  // namespace zolten
