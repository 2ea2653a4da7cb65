// Key scripts of any bytes: the parser ends, gives either items or an error that says where, and
// gives the same answer twice.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/headless/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const headless::ScriptResult first = headless::parseKeyScript(script);
  if (!first.error.empty() && first.error.rfind("line ", 0) != 0) {
    std::fprintf(stderr, "an error that does not say where: %s\n", first.error.c_str());
    std::abort();
  }
  const headless::ScriptResult again = headless::parseKeyScript(script);
  if (again.error != first.error || again.items.size() != first.items.size()) {
    std::fprintf(stderr, "the same script parsed differently\n");
    std::abort();
  }
  return 0;
}
