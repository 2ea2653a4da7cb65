/*
 * Forwards tones to the front end, keeping one flag so that a repeated off() does nothing.
 */
#include "platform/speaker.h"

#include "platform/frontend.h"
#include "platform/internal.h"
#include "platform/machine.h"

namespace pc::speaker {
namespace {
bool isOn = false;
}

void on(unsigned hz) {
  isOn = true;
  frontEnd().toneOn(hz);
}

void off() {
  if (!isOn) return;
  isOn = false;
  frontEnd().toneOff();
}

bool sounding() { return isOn; }

}  // namespace pc::speaker

// Clears the flag only; toneOff is not called.
void pc::internal::resetSpeaker() { speaker::isOn = false; }
