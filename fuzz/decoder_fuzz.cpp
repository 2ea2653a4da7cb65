// Terminal input fed whole and in random pieces: the same keys, mouse reports and replies come
// out either way, and the decoder never holds more than a sequence's worth of bytes.
//
// Input: a byte of options (bit 0 the Linux console, bit 1 erase is ^H, bit 2 string replies
// awaited, bits 3-7 the kitty flags' choice), a byte that seeds the cuts, then the bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "platform/terminal/term_input.h"

namespace {

using terminal::Decoder;
using terminal::TerminalInput;

// Everything the input produced, as text that compares and prints.
std::string produced(const TerminalInput& in) {
  std::string out;
  char buf[64];
  for (const pc::kbd::Key& k : in.keys) {
    std::snprintf(buf, sizeof buf, "key %02X %02X %02X %02X\n", k.ch, k.scan, k.shift, k.shift2);
    out += buf;
  }
  for (const terminal::MouseReport& m : in.mouse) {
    std::snprintf(buf, sizeof buf, "mouse %u %u %u %d\n", m.col0, m.row0, m.buttons, m.motion);
    out += buf;
  }
  for (const terminal::Reply& r : in.replies) {
    std::snprintf(buf, sizeof buf, "reply %d %d ", static_cast<int>(r.kind), r.value);
    out += buf + r.text + "\n";
  }
  return out;
}

void fail(const char* what, const std::string& whole, const std::string& split) {
  std::fprintf(stderr, "%s\n--- whole ---\n%s--- split ---\n%s", what, whole.c_str(), split.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Decoder::Options options;
  options.linuxConsole = data[0] & 1;
  options.eraseIsCtrlH = data[0] & 2;
  const bool strings = data[0] & 4;
  const int kittyFlags = (data[0] >> 3) % 3 == 0 ? 0 : (data[0] >> 3) % 3 == 1 ? 31 : 1;
  std::mt19937 cuts(data[1]);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  TerminalInput whole(options), split(options);
  for (TerminalInput* in : {&whole, &split}) {
    in->setKittyFlags(kittyFlags);
    in->expectStringReplies(strings);
  }
  whole.feed(bytes, 0);
  if (whole.heldBytes() > Decoder::MAX_HELD_BYTES) fail("too many bytes held", produced(whole), "");
  for (size_t at = 0; at < bytes.size();) {
    // Mostly short pieces, as a slow line gives them, sometimes long ones.
    const size_t piece = cuts() % 4 == 0 ? 1 + cuts() % 2048 : 1 + cuts() % 8;
    split.feed(bytes.substr(at, piece), 0);
    if (split.heldBytes() > Decoder::MAX_HELD_BYTES) fail("too many bytes held", "", produced(split));
    at += piece;
  }
  // Then the wait for the rest runs out for both.
  whole.expire(Decoder::STRING_WAIT_MS);
  split.expire(Decoder::STRING_WAIT_MS);
  const std::string a = produced(whole), b = produced(split);
  if (a != b) fail("whole and split decode differently", a, b);
  return 0;
}
