// The tables of the key map. An empty (null) entry is a command of a subsystem not built yet:
// the key is ignored like an unlisted one until that subsystem puts its command in.
#pragma once
#include <cstdint>

using Command = void (*)();

// The command of an extended key (character code 0, or a grey key) by its scan code; null for an
// unlisted one.
Command extendedKeyCommand(uint8_t scan);

// The command of a control character (1 to 31) with its scan code, the Shift state and the file
// kind.
Command controlKeyCommand(uint8_t ch, uint8_t scan, bool shifted, uint8_t fileKind);
