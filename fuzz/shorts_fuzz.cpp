// Any bytes as the abbreviation file shorts.zlt, read at start-up: abbreviations expanded after
// every letter, words completed, a word and a line appended to the file, the file edited as a
// nested text and the abbreviations read again on leaving it.
#include <cstdint>
#include <string>

#include "editor_run.h"

namespace {

std::string script() {
  std::string keys;
  // Each letter and digit as a word of its own, then a blank (an abbreviation is replaced), and
  // as the start of a word to complete (\, then Backspace for the next offer, Enter to take it).
  for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789")) keys += std::string(1, c) + " " + c + "\\<BS>\\<Enter> ";
  keys += "<Enter>wor\\\\\\<Esc> ab<C-Space>x<A-Space>";
  keys += "<C-A-\\>word<Enter><C-A-S-\\>";
  keys += "<A-F3><Down><End> new<Esc>1x ";
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_run::enterFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string keys = script();
  fuzz_run::put("shorts.zlt", data, size);
  fuzz_run::put("t.txt", "some words here\r\n");
  fuzz_run::runEditor(keys, {"t.txt"});
  return 0;
}
