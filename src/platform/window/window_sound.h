// The PC speaker through the sound system: a square wave at the tone's pitch while it sounds,
// and the bell as a short tone. The device is opened at the first tone; when there is none the
// speaker is silent, and nothing here ever waits for the sound system.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace window {

class Speaker {
 public:
  ~Speaker();
  void toneOn(unsigned hz);
  void toneOff();
  void bell();
  bool available() const { return device_ != 0; }

 private:
  bool open();
  static void fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  int rate_ = 0;
  std::atomic<unsigned> hz_{0};
  std::atomic<int> bellSamples_{0};  // samples of the bell still to sound
  double phase_ = 0;                 // the audio thread's own
};

}  // namespace window
