// Any bytes as the macro file KEYDEF.ZLT, read at start-up: macros played, one bound, the macros
// written back. What the editor writes is a fixed point: read and written again, the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor_run.h"

namespace {

const std::string TEXT = "line one\r\nline two\r\n";
// Play a few keys' macros, bind one more, write the file under the name offered.
const std::string PLAY_AND_WRITE = "<C-S-a><C-S-b><C-S-q>x<C-S-z><Down><C-RS-m>word<Enter><C-S-m><SL-F2><Enter>";
// Only write what was read.
const std::string WRITE = "<SL-F2><Enter>";

std::string writtenAfter(const std::string& keydef, const std::string& script) {
  fuzz_run::put("KEYDEF.ZLT", keydef);
  fuzz_run::put("t.txt", TEXT);
  fuzz_run::runEditor(script, {"t.txt"});
  return fuzz_run::get("KEYDEF.ZLT");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_run::enterFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  writtenAfter(input, PLAY_AND_WRITE);
  const std::string first = writtenAfter(input, WRITE);
  const std::string second = writtenAfter(first, WRITE);
  if (first != second) {
    std::fprintf(stderr, "the macro file written differs when read and written again: %zu bytes, then %zu\n",
                 first.size(), second.size());
    std::abort();
  }
  return 0;
}
