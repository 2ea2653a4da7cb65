// The window system's key positions (SDL scan codes, the USB keyboard's usage codes) as keys of
// the enhanced PC keyboard.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/window/window_keyboard.h"

namespace window {

// nullopt for keys the PC keyboard lacks (the Windows keys, the media keys) and for Print Screen
// and Pause, which store no word in the editor's use.
std::optional<PcKey> pcKeyOf(SDL_Scancode code);

}  // namespace window
