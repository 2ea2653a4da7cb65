#include "platform/window/window_sound.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace window {
namespace {

constexpr int RATE = 22050;
constexpr Sint16 AMPLITUDE = 3000;  // about a tenth of full scale: a speaker, not an alarm
constexpr unsigned BELL_HZ = 800;
constexpr int BELL_MS = 120;
constexpr int BELL_TAIL_MS = 100;  // the device's buffers play out before it is closed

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
  if (device_) return true;
  if (unavailable_ || !soundSystemPresent()) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &Speaker::fill;
  want.userdata = this;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    unavailable_ = true;
    return false;
  }
  rate_ = have.freq;
  phase_ = 0;
  return true;
}

void Speaker::toneOn(unsigned hz) {
  if (!open()) return;
  hz_ = hz;
  SDL_PauseAudioDevice(device_, 0);
}

void Speaker::toneOff() {
  if (!device_ || hz_ == 0) return;
  hz_ = 0;
  // A melody turns the tone off and on again at once: the device stays open a little while.
  bellEndMs_ = std::max<uint64_t>(bellEndMs_, SDL_GetTicks64() + BELL_TAIL_MS);
}

void Speaker::bell() {
  if (!open()) return;
  bellSamples_ = rate_ * BELL_MS / 1000;
  bellEndMs_ = SDL_GetTicks64() + BELL_MS + BELL_TAIL_MS;
  SDL_PauseAudioDevice(device_, 0);
}

std::optional<uint64_t> Speaker::closeDueMs() const {
  if (!device_ || hz_ != 0) return std::nullopt;
  return bellEndMs_;
}

void Speaker::closeIfSilent(uint64_t nowMs) {
  if (!device_ || hz_ != 0 || nowMs < bellEndMs_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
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
