// Any bytes as the keystroke buffer file KBDBUFER.ZLT, read at start-up with /K: the recorded
// keys replayed, a new recording made and replayed.
#include <cstdint>
#include <string>

#include "editor_run.h"

namespace {

const std::string KEYS = "<KPEnter><KPEnter>x<Down><KPEnter><A-`>ab<Down><A-`><KPEnter><F11><Enter>";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_run::enterFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run::put("KBDBUFER.ZLT", data, size);
  fuzz_run::put("t.txt", "first line\r\nsecond line\r\n        third\r\nfourth\r\n");
  fuzz_run::runEditor(KEYS, {"/K", "t.txt"});
  return 0;
}
