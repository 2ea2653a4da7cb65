// The system clipboard through the terminal: OSC 52 ("ESC ] 52 ; c ; base64 BEL"), which xterm
// (with the window op allowed), kitty, foot, WezTerm and tmux (set-clipboard on) take and hand
// to the window system; a terminal that does not know it ignores the string.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace terminal {

// A text longer than this is not sent: terminals cap what they take (a few hundred kilobytes
// and less), and a megabyte of escape string would stall the screen for nothing.
constexpr size_t OSC52_MAX_TEXT = 1u << 20;

// Whether the clipboard goes out through OSC 52: ZOLTEN_OSC52=0 never, =1 always; otherwise
// everywhere but the Linux console (it takes OSC for its palette and would show the rest) and a
// terminal that says it is dumb.
bool osc52Wanted(bool linuxConsole);
std::string base64(std::string_view bytes);
// The sequence that puts text (in the terminal's own character set) on the clipboard.
std::string osc52Sequence(std::string_view text);

}  // namespace terminal
