// Any bytes as the characters kept beside the shared search record (search.chars in the state
// folder, beside a record of the text "a-"), read when the machine starts: search again, the
// prompts that offer the record's text and type the last answer, a replacement, a new search
// with a dash saved.
#include <cstdint>
#include <string>

#include "editor_run.h"

namespace {

const std::string KEYS =
    "<C-Enter>x<C-Enter><F7><Enter><F7><Up><Up><Enter><A-F7><Enter><C-KP/><F6><Enter>y<Enter>10"
    "<F7><foreign:—><Enter><C-Enter>";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_run::enterFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string record(36, '\0');
  record[0] = 0x0F;
  record[4] = 2;
  record[5] = 'a';
  record[6] = '-';
  fuzz_run::put("search.bin", record);
  fuzz_run::put("search.chars", data, size);
  fuzz_run::put("t.txt", "a- a— and a-—\r\n«a-» ж\r\n");
  fuzz_run::runEditor(KEYS, {"t.txt"});
  return 0;
}
