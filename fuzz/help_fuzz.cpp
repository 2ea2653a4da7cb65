// Any bytes as the help text zolten.hlp of the current folder: opened with F1 as a nested text,
// paged, searched, edited, and left again.
#include <cstdint>
#include <string>

#include "editor_run.h"

namespace {

const std::string KEYS =
    "<F1><PgDn><PgDn><Down><End><Right><C-PgDn><PgUp><C-Home><F7>a<Enter><C-Enter><A-h>"
    "<Esc>0<Home>x<Del><Esc>0<F1><C-End><Enter>y<Esc>0";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_run::enterFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run::put("zolten.hlp", data, size);
  fuzz_run::put("t.txt", "the text\r\n");
  fuzz_run::runEditor(KEYS, {"t.txt"});
  return 0;
}
