// Any bytes as a text file: loaded, saved, the saved file loaded and saved again; the two saves
// are the same bytes (what a load keeps, a save writes, and the next load takes back unchanged).
//
// Input: a byte that chooses the file's name (its kind and width) and the heap, then the file.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/linestore.h"
#include "core/state.h"
#include "files/load.h"
#include "files/write.h"
#include "support/fake_frontend.h"
#include "support/fresh_text.h"

using namespace zolten;

namespace {

// In memory where there is such a folder: every save syncs its file to the disk.
std::string folder() {
  static std::string dir = [] {
    std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm/zolten-fuzz-XXXXXX" : "/tmp/zolten-fuzz-XXXXXX";
    if (!mkdtemp(name.data())) std::abort();
    return name;
  }();
  return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Loads the file and saves it over itself; the saved bytes, or false when it did not load or
// save (a question the fake front-end has no key for ends the run too).
bool loadAndSave(const std::string& path, uint32_t heapKB, std::string& saved) {
  FakeFrontEnd fe;
  startFreshText(&fe, heapKB);
  bool done = false;
  try {
    ed.file.name.assign(path);
    loadTextFile();
    if (ed.failFlag == FAIL_NONE && ed.lineCount >= 1) {
      saveFile();
      done = ed.failFlag == FAIL_NONE;
    }
  } catch (const pc::MachineHalt&) {
  }
  pc::shutdown();
  if (done) saved = readFile(path);
  return done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const names[] = {"text.txt", "PROG.PAS", "code.asm", "narrow.20"};
  static const uint32_t heaps[] = {9000, 9000, 300, 64};
  const std::string path = folder() + "/" + names[data[0] % 4];
  const uint32_t heapKB = heaps[(data[0] >> 2) % 4];
  writeFile(path, data + 1, size - 1);
  std::string first, second;
  if (loadAndSave(path, heapKB, first) && loadAndSave(path, heapKB, second) && first != second) {
    std::fprintf(stderr, "the second save differs: %zu bytes, then %zu\n", first.size(), second.size());
    std::abort();
  }
  ::unlink(path.c_str());
  return 0;
}
