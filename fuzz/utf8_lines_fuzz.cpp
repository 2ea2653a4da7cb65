// Any bytes as one line of a UTF-8 text: decoded sixteen bytes at a time, the line is what
// decoding one character at a time gives, with the same facts (cut, stand-ins, invalid).
//
// Input: the line's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/codepage.h"

using namespace zolten;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const DecodedLine blocks = decodeUtf8Line(raw);
  const DecodedLine single = decodeUtf8LineByCharacter(raw);
  if (blocks.text.view() != single.text.view() || blocks.cut != single.cut || blocks.standIns != single.standIns ||
      blocks.invalid != single.invalid) {
    std::fprintf(stderr, "the blocks decode differently: %d characters against %d\n", blocks.text.length(),
                 single.text.length());
    std::abort();
  }
  return 0;
}
