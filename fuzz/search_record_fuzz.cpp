// Any bytes as the shared search record (search.bin in the state folder), read when the machine
// starts: search again, the search and replace prompts that offer its text, a new search saved.
#include <cstdint>
#include <string>

#include "editor_run.h"

namespace {

const std::string KEYS =
    "<C-Enter><C-Enter><F7><Enter><F7><Up><Up><Enter><A-F7><Enter><S-F7><Enter><F6><Enter>x<Enter>1"
    "<F6><Up><Enter><Enter>2<F7>word<Enter><C-Enter>";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_run::enterFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run::put("search.bin", data, size);
  fuzz_run::put("t.txt", "a word and a Word\r\nwords words\r\n\x8f\xe0\xa8\xa2\xa5\xe2 word\r\n");
  fuzz_run::runEditor(KEYS, {"t.txt"});
  return 0;
}
