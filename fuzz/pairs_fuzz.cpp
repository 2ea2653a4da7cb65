// Any bytes as the pairs file of replace from a file: each pair replaced forwards (Shift-F8) and
// backwards (Alt-F8), every question answered one way or the other.
#include <cstdint>
#include <string>

#include "editor_run.h"

namespace {

const std::string KEYS =
    "<S-F8>pairs.txt<Enter>1111111111202020<Esc><C-PgUp><A-F8>pairs.txt<Enter>2222111<Esc>"
    "<C-PgUp><S-F8>pairs.txt<Enter><Enter><Enter><Enter><Enter><Enter><Enter>";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_run::enterFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run::put("pairs.txt", data, size);
  fuzz_run::put("t.txt",
                "aaaa bbbb cccc\r\nword words WORD\r\n\r\n   indented line\r\n\x8f\xe0\xa8\xa2\xa5\xe2 \xac\xa8\xe0\r\n"
                "x y z 1 2 3\r\n");
  fuzz_run::runEditor(KEYS, {"t.txt"});
  return 0;
}
