// The keyboard as the editor reads it.
#pragma once
#include <cstdint>

#include "core/state.h"

namespace zolten {

bool keyPending();
// Waits for a key and takes it from the BIOS buffer; it is also left in ed.input.keyChar / ed.input.keyScan,
// where commands and prompts look at it.
KeyCode readKey();
// Whether the key readKey gave last was one the keystroke buffer's replay put in.
bool lastKeyReplayed();
// Waits until a key is pending or ms have passed.
void waitKeyOrTimeout(uint16_t ms);
// Alt with [ ] ; ' , . and Alt-F10: the keys that type Latin punctuation on any layout.
bool isAltPunctuation(uint8_t scan);
// ed.input.keyChar holds the scan code of an Alt punctuation key; it becomes the key's Latin character.
void translateAltPunctuation();

}  // namespace zolten
