// The PC speaker through the sound system: a square wave at the tone's pitch while it sounds,
// and the bell as a short tone. The device is open only while something sounds (an open device
// wakes its thread for every buffer, silent or not): opened by a tone, closed by the front-end
// once the tone is off and the bell has ended (closeIfSilent). When there is no sound system the
// speaker is silent.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>

namespace window {

class Speaker {
 public:
  ~Speaker();
  void toneOn(unsigned hz);
  void toneOff();
  void bell();
  // When the device may be closed (SDL_GetTicks64's milliseconds), or none while it is closed or a
  // tone sounds.
  std::optional<uint64_t> closeDueMs() const;
  void closeIfSilent(uint64_t nowMs);

 private:
  bool open();
  static void fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  bool unavailable_ = false;  // opening failed once: no sound system
  uint64_t bellEndMs_ = 0;
  int rate_ = 0;
  std::atomic<unsigned> hz_{0};
  std::atomic<int> bellSamples_{0};  // samples of the bell still to sound
  double phase_ = 0;                 // the audio thread's own
};

}  // namespace window
