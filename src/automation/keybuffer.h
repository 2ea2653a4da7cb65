// The keystroke buffer: a short sequence of keys recorded through the BIOS keyboard buffer itself
// (the keys pass through it as usual and their words stay behind in its 16 slots) and replayed by
// copying the buffer area back, so that the keyboard delivers the keys again. KBDBUFER.ZLT holds
// the recording as the 36 bytes of the area.
#pragma once
#include <cstdint>

namespace zolten {

enum KeyBufferFileMode : uint8_t {
  KEY_BUFFER_ASK_READ = 0,   // asks for the name, then reads it
  KEY_BUFFER_ASK_WRITE = 1,  // asks for the name, then writes the recording
  KEY_BUFFER_READ = 2,       // reads KBDBUFER.ZLT without asking (switch /K)
};

void toggleRecording();
void replayKeys();
void keyBufferFile(uint8_t mode);

// Commands: Alt-` and the keypad Enter, and the "Буфер" menu's file items.
void BufferRecord();
void BufferPlay();
void BufferWrite();
void BufferRead();

}  // namespace zolten
