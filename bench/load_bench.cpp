// Loading the largest text the editor takes: 12287 lines of 250 characters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/linestore.h"
#include "core/state.h"
#include "files/load.h"
#include "platform/frontend.h"
#include "platform/machine.h"

using namespace zolten;

namespace {

// The loader only waits when it shows a warning; none is expected here.
class QuietFrontEnd : public pc::FrontEnd {
 public:
  uint64_t now = 0;
  uint64_t nowMs() override { return now; }
  void pollInput() override {}
  // Virtual time jumps straight to the deadline, so a timed wait costs no real time; without a
  // deadline it still moves on by 55 ms.
  void waitInput(std::optional<uint64_t> deadlineMs) override { now = deadlineMs ? *deadlineMs : now + 55; }
  void bell() override {}
  void toneOn(unsigned) override {}
  int runProgram(const std::vector<std::string>&) override { return 0; }
};

std::string makeText() {
  // Russian prose in code page 866 and Latin text, so that the code-page scan has work to do.
  const std::string prose =
      "\xE1\xEA\xA0\xA7\xAA\xA0 \xAE \xE6\xA0\xE0\xA5 \xE1\xA0\xAB\xE2\xA0\xAD\xA5 the quick brown fox ";
  std::string line;
  while (line.size() < 250) line += prose;
  // Six copies of the 42-byte prose make 252 bytes, cut here to 250.
  line.resize(250);
  std::string text;
  text.reserve(12287 * 252);
  for (int i = 0; i < MAX_LINES; i++) text += line + "\r\n";
  return text;
}

void BM_LoadFullText(benchmark::State& state) {
  char dir[] = "/tmp/zolten-bench-XXXXXX";
  // mkdtemp writes the folder's name over the X's, so dir has to be a writable array.
  if (!mkdtemp(dir)) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::string path = std::string(dir) + "/full.txt";
  // The unnamed stream closes at the end of this statement, so the text is on file before the
  // first load.
  std::ofstream(path, std::ios::binary) << makeText();

  QuietFrontEnd fe;
  pc::MachineConfig config;
  config.persistSearchRecord = false;
  for (auto _ : state) {
    state.PauseTiming();
    pc::boot(config, &fe);
    // The reset comes before the name is assigned, as it would wipe it.
    ed = EditorState{};
    ed.file.name.assign(path);
    allocateLineTable();
    resetFileState();
    state.ResumeTiming();

    loadTextFile();

    state.PauseTiming();
    // SkipWithError doesn't leave the loop body, so the shutdown below still runs.
    if (ed.lineCount != MAX_LINES || ed.failFlag != FAIL_NONE) state.SkipWithError("the text did not load whole");
    pc::shutdown();
    state.ResumeTiming();
  }
  // Each line counts 252 bytes: 250 characters plus CR and LF.
  state.SetBytesProcessed(int64_t(state.iterations()) * MAX_LINES * 252);
  std::remove(path.c_str());
  // rmdir takes only an empty folder, so the text is removed first.
  rmdir(dir);
}
BENCHMARK(BM_LoadFullText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
