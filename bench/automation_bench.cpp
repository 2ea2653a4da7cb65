// Macros and completion: playing a macro of 255 characters 100 times into the largest text (the
// whole editor: key map, typing with word wrap, the line store, the redraws), and one completion
// search through a full text of 12287 lines that finds nothing, both passes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "automation/abbreviations.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "keys_frontend.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

using namespace zolten;

namespace {

constexpr int PLAYS = 100;

const std::string LINE =
    "\xE1\xEA\xA0\xA7\xAA\xA0 \xAE \xE6\xA0\xE0\xA5 \xE1\xA0\xAB\xE2\xA0\xAD\xA5 the quick brown fox jumps over "
    "\xAB\xA5\xAD\xA8\xA2\xEB\xA9 \xAF\xA5\xE1 and the lazy dog ";

std::string makeFolder() {
  char dir[] = "/tmp/zolten-bench-XXXXXX";
  return mkdtemp(dir) ? dir : "";
}

void writeText(const std::string& path, int lines) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < lines; i++) out << LINE << "\r\n";
}

pc::kbd::Key key(uint8_t ch, uint8_t scan, uint8_t shift = pc::kbd::NUM_ON) { return {ch, scan, shift, 0}; }

void BM_PlayMacro255Times100(benchmark::State& state) {
  const std::string dir = makeFolder();
  // Room is left for the lines that word wrap adds.
  writeText(dir + "/text.txt", MAX_LINES - 200);
  std::string macro;
  while (macro.size() < 255) macro += "macro text ";
  macro.resize(255);
  std::ofstream(dir + "/KEYDEF.ZLT", std::ios::binary) << "30 " << macro << "\r\n";
  char here[4096];
  if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) {
    state.SkipWithError("no folder for the files");
    return;
  }
  std::deque<pc::kbd::Key> keys;
  keys.push_back(key(0, 0x3E));  // F4: go to the middle line
  for (char c : std::to_string(MAX_LINES / 2)) keys.push_back(key(static_cast<uint8_t>(c), 0x02));
  keys.push_back(key(0x0D, 0x1C));
  const size_t startAt = keys.size();
  for (int i = 0; i < PLAYS; i++) keys.push_back(key(0x01, 0x1E, pc::kbd::NUM_ON | pc::kbd::CTRL | pc::kbd::LEFT_SHIFT));
  timeEditorOverKeys(state, keys, startAt, {"text.txt"});
  state.counters["per_char"] = benchmark::Counter(PLAYS * 255.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
  if (chdir(here) != 0) state.SkipWithError("cannot go back");
  std::remove((dir + "/text.txt").c_str());
  std::remove((dir + "/KEYDEF.ZLT").c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_PlayMacro255Times100)->Unit(benchmark::kMillisecond);

// A completion search through 12287 lines of 250 characters for a prefix that begins many words
// of the text but completes none: every line is searched in both passes.
void BM_CompletionSearchFullText(benchmark::State& state) {
  KeysFrontEnd fe(state, {}, 1);
  pc::MachineConfig config;
  config.persistSearchRecord = false;
  pc::boot(config, &fe);
  ed = EditorState{};
  allocateLineTable();
  resetFileState();
  ed.file.wordDelimiters.assign(".,:;?!/()-");
  std::string line;
  while (line.size() + LINE.size() <= 250) line += LINE;
  for (int i = 0; i < MAX_LINES; i++)
    appendLoadedLine(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()), ed.lineWidth);
  ed.curLine = MAX_LINES / 2;
  ed.curCol = 1;
  const LineStr prefix("thx");
  int found = 0;
  for (auto _ : state) {
    TextCompletions search(prefix);
    CompletionCandidate c;
    while (search.next(c)) found++;
    benchmark::DoNotOptimize(found);
  }
  if (found != 0) state.SkipWithError("the prefix was found");
  pc::shutdown();
}
BENCHMARK(BM_CompletionSearchFullText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
