#include "platform/window/window_sound.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace window {
namespace {

constexpr int RATE = 22050;
constexpr Sint16 AMPLITUDE = 3000;  // about a tenth of full scale: a speaker, not an alarm
constexpr unsigned BELL_HZ = 800;
constexpr int BELL_MS = 120;

}  // namespace

Speaker::~Speaker() {
  if (device_) SDL_CloseAudioDevice(device_);
}

// Whether a sound system could be there: a sound card, or a sound server's socket. Without
// either, opening a device would only fill standard error with the sound library's complaints.
bool soundSystemPresent() {
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER") || access("/dev/snd", F_OK) == 0) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime) return false;
  for (const char* socket : {"/pulse/native", "/pipewire-0"})
    if (access((std::string(runtime) + socket).c_str(), F_OK) == 0) return true;
  return false;
}

bool Speaker::open() {
  if (tried_) return device_ != 0;
  tried_ = true;
  if (!soundSystemPresent()) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &Speaker::fill;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) return false;
  rate_ = have.freq;
  return true;
}

void Speaker::toneOn(unsigned hz) {
  if (!open()) return;
  hz_ = hz;
  SDL_PauseAudioDevice(device_, 0);
}

void Speaker::toneOff() {
  hz_ = 0;
  if (device_ && bellSamples_ == 0) SDL_PauseAudioDevice(device_, 1);
}

void Speaker::bell() {
  if (!open()) return;
  bellSamples_ = rate_ * BELL_MS / 1000;
  SDL_PauseAudioDevice(device_, 0);
}

void Speaker::fill(void* data, Uint8* stream, int bytes) {
  Speaker& s = *static_cast<Speaker*>(data);
  Sint16* out = reinterpret_cast<Sint16*>(stream);
  const int samples = bytes / int(sizeof(Sint16));
  for (int i = 0; i < samples; i++) {
    unsigned hz = s.hz_;
    if (s.bellSamples_ > 0) {
      s.bellSamples_--;
      if (!hz) hz = BELL_HZ;
    }
    if (!hz) {
      out[i] = 0;
      continue;
    }
    s.phase_ += double(hz) / s.rate_;
    if (s.phase_ >= 1) s.phase_ -= 1;
    out[i] = s.phase_ < 0.5 ? AMPLITUDE : Sint16(-AMPLITUDE);
  }
}

}  // namespace window
