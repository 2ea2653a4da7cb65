/*
 * Decides from the environment whether OSC 52 is used, and builds its sequence around the text in
 * base64.
 */
#include "platform/terminal/term_clipboard.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace terminal {

bool osc52Wanted(bool linuxConsole) {
  // An empty variable counts as unset; any value but exactly "0" means yes, even on the Linux
  // console.
  if (const char* v = std::getenv("ZOLTEN_OSC52"); v && *v) return std::strcmp(v, "0") != 0;
  const char* term = std::getenv("TERM");
  return !linuxConsole && !(term && std::strcmp(term, "dumb") == 0);
}

std::string base64(std::string_view bytes) {
  static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    uint32_t group = 0;
    for (size_t k = 0; k < 3; k++) group = group << 8 | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    // n bytes give n + 1 digits, then padding: "M" (0x4D) makes the group 0x4D0000 and comes out
    // as "TQ==".
    for (size_t k = 0; k < 4; k++) out += k <= n ? DIGITS[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string osc52Sequence(std::string_view text) { return "\x1b]52;c;" + base64(text) + "\a"; }

}  // namespace terminal
