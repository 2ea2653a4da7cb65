// Block operations on a large text: copying, moving and deleting a 5000-line block of a
// 7000-line text, and converting and filling a rectangle of 200 lines by 80 columns. The text is
// loaded and the block marked before the clock starts; the timed part is the command's body.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "blocks/conversion.h"
#include "blocks/operations.h"
#include "core/linestore.h"
#include "core/state.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

using namespace zolten;

namespace {

constexpr int TEXT_LINES = 7000;
constexpr int BLOCK_FIRST = 1001, BLOCK_LAST = 6000;  // 5000 lines
constexpr int RECT_LINES = 200, RECT_COLS = 80;

// Hands out the queued keys (the fill character) and never waits.
class BenchFrontEnd : public pc::FrontEnd {
 public:
  std::deque<pc::kbd::Key> keys;
  uint64_t now = 0;
  uint64_t nowMs() override { return now; }
  void pollInput() override {
    if (!keys.empty() && !pc::kbd::bufferHasKey()) {
      pc::kbd::deliverKey(keys.front());
      keys.pop_front();
    }
  }
  void waitInput(std::optional<uint64_t> deadlineMs) override {
    pollInput();
    now = deadlineMs ? *deadlineMs : now + 55;
  }
  void bell() override {}
  void toneOn(unsigned) override {}
  int runProgram(const std::vector<std::string>&) override { return 0; }
};

// A booted machine with a text of TEXT_LINES lines of mixed Latin and Cyrillic prose.
void loadText(BenchFrontEnd& fe) {
  pc::MachineConfig config;
  config.persistSearchRecord = false;
  pc::boot(config, &fe);
  ed = EditorState{};
  allocateLineTable();
  resetFileState();
  ed.lineWidth = 100;
  setBlankLine();
  ed.file.formatWidth = 100;
  for (int i = 1; i <= 40; i++) ed.file.tabStops[i] = static_cast<uint8_t>(1 + (i - 1) * 8);
  const std::string prose =
      "\xE1\xEA\xA0\xA7\xAA\xA0 \xAE \xE6\xA0\xE0\xA5 \xE1\xA0\xAB\xE2\xA0\xAD\xA5 the quick brown fox jumps "
      "over the lazy dog \xA8 \xE1\xAD\xAE\xA2\xA0 ";
  std::string line;
  while (line.size() < 90) line += prose;
  line.resize(90);
  for (int i = 0; i < TEXT_LINES; i++)
    appendLoadedLine(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()), ed.lineWidth);
}

// Runs body on a fresh text prepared by markAndPlace, timing only the body.
template <class Prepare, class Body>
void runOnFreshText(benchmark::State& state, Prepare markAndPlace, Body body) {
  for (auto _ : state) {
    state.PauseTiming();
    BenchFrontEnd fe;
    loadText(fe);
    markAndPlace(fe);
    state.ResumeTiming();
    body();
    state.PauseTiming();
    if (ed.failFlag != FAIL_NONE) state.SkipWithError("the operation refused");
    pc::shutdown();
    state.ResumeTiming();
  }
}

void markLines(int16_t curLine) {
  ed.blocks.lineFirst = BLOCK_FIRST;
  ed.blocks.lineLast = BLOCK_LAST;
  ed.curLine = curLine;
  ed.curCol = 1;
}

void markRect() {
  ed.blocks.rectFirstLine = 101;
  ed.blocks.rectLastLine = 100 + RECT_LINES;
  ed.blocks.rectFirstCol = 5;
  ed.blocks.rectLastCol = 4 + RECT_COLS;
  ed.curLine = 50;
  ed.curCol = 1;
}

// The cursor above the block: every inserted line moves the block down.
void BM_CopyLineBlockAbove(benchmark::State& state) {
  runOnFreshText(state, [](BenchFrontEnd&) { markLines(500); }, [] { CopyBlockKeep(); });
}
BENCHMARK(BM_CopyLineBlockAbove)->Unit(benchmark::kMillisecond);

void BM_CopyLineBlockBelow(benchmark::State& state) {
  runOnFreshText(state, [](BenchFrontEnd&) { markLines(6500); }, [] { CopyBlockKeep(); });
}
BENCHMARK(BM_CopyLineBlockBelow)->Unit(benchmark::kMillisecond);

void BM_MoveLineBlockDown(benchmark::State& state) {
  runOnFreshText(state, [](BenchFrontEnd&) { markLines(6500); }, [] { MoveBlock(); });
}
BENCHMARK(BM_MoveLineBlockDown)->Unit(benchmark::kMillisecond);

void BM_MoveLineBlockUp(benchmark::State& state) {
  runOnFreshText(state, [](BenchFrontEnd&) { markLines(500); }, [] { MoveBlock(); });
}
BENCHMARK(BM_MoveLineBlockUp)->Unit(benchmark::kMillisecond);

void BM_DeleteLineBlock(benchmark::State& state) {
  runOnFreshText(state, [](BenchFrontEnd&) { markLines(500); }, [] { DeleteBlock(); });
}
BENCHMARK(BM_DeleteLineBlock)->Unit(benchmark::kMillisecond);

void BM_ConvertRectangle(benchmark::State& state) {
  runOnFreshText(state, [](BenchFrontEnd&) { markRect(); }, [] { BlockToUpper(); });
}
BENCHMARK(BM_ConvertRectangle)->Unit(benchmark::kMillisecond);

void BM_FillRectangle(benchmark::State& state) {
  runOnFreshText(
      state,
      [](BenchFrontEnd& fe) {
        markRect();
        fe.keys.push_back({'*', 0x09, pc::kbd::NUM_ON, 0});
      },
      [] { FillBlock(); });
}
BENCHMARK(BM_FillRectangle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
