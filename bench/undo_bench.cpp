// The undo history in the whole editor on the largest text it takes (12287 lines): typing per
// key with the history kept and with none ($ZOLTEN_UNDO_KB=0), and single keys timed: Undo and
// Redo of a replace-all that changed every line, Undo of a 5000-line block deleted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>

#include "core/state.h"
#include "keys_frontend.h"
#include "platform/keyboard.h"

using namespace zolten;

namespace {

std::string writeText(int lines) {
  char dir[] = "/tmp/zolten-bench-XXXXXX";
  if (!mkdtemp(dir)) return "";
  const std::string path = std::string(dir) + "/text.txt";
  const std::string line =
      "\xE1\xEA\xA0\xA7\xAA\xA0 \xAE \xE6\xA0\xE0\xA5 \xE1\xA0\xAB\xE2\xA0\xAD\xA5 the quick brown fox";
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < lines; i++) out << line << "\r\n";
  return path;
}

void removeText(const std::string& path) {
  std::remove(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

pc::kbd::Key key(uint8_t ch, uint8_t scan) { return {ch, scan, pc::kbd::NUM_ON, 0}; }
pc::kbd::Key alt(uint8_t scan) { return {0, scan, pc::kbd::NUM_ON | pc::kbd::ALT, pc::kbd::LEFT_ALT_HELD}; }
pc::kbd::Key ctrl(uint8_t ch, uint8_t scan) { return {ch, scan, pc::kbd::NUM_ON | pc::kbd::CTRL, pc::kbd::LEFT_CTRL_HELD}; }
const pc::kbd::Key ENTER = key(0x0D, 0x1C);
const pc::kbd::Key UNDO = alt(0x15), REDO = alt(0x20);

void addText(std::deque<pc::kbd::Key>& keys, const std::string& text) {
  for (char c : text) keys.push_back(key(static_cast<uint8_t>(c), c == ' ' ? 0x39 : 0x1E));
}

void goToLine(std::deque<pc::kbd::Key>& keys, int line) {
  keys.push_back(key(0, 0x3E));  // F4
  addText(keys, std::to_string(line));
  keys.push_back(ENTER);
}

class UndoBudget {
 public:
  explicit UndoBudget(const char* kb) { setenv("ZOLTEN_UNDO_KB", kb, 1); }
  ~UndoBudget() { unsetenv("ZOLTEN_UNDO_KB"); }
};

// As bench/typing_bench: 8 lines of 192 characters typed in the middle of the text, each ended
// by Down and Home.
void typeInFullText(benchmark::State& state, const char* budgetKb) {
  const UndoBudget budget(budgetKb);
  const std::string path = writeText(MAX_LINES);
  const std::string words = "abcd efg hijkl mn opqrs tuv wxyz ";
  std::deque<pc::kbd::Key> keys;
  goToLine(keys, MAX_LINES / 2);
  const size_t startAt = keys.size();
  int typed = 0;
  for (int l = 0; l < 8; l++) {
    std::string text;
    while (text.size() < 192) text += words;
    text.resize(192);
    addText(keys, text);
    typed += 192;
    keys.push_back(key(0xE0, 0x50));  // Down
    keys.push_back(key(0xE0, 0x47));  // Home
  }
  timeEditorOverKeys(state, keys, startAt, {path});
  state.counters["per_char"] =
      benchmark::Counter(typed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  removeText(path);
}

void BM_TypingHistoryOn(benchmark::State& state) { typeInFullText(state, "4096"); }
BENCHMARK(BM_TypingHistoryOn)->Unit(benchmark::kMillisecond);

void BM_TypingHistoryOff(benchmark::State& state) { typeInFullText(state, "0"); }
BENCHMARK(BM_TypingHistoryOff)->Unit(benchmark::kMillisecond);

// Every "the" of the 12287 lines becomes "THE" in one replace-all.
void addReplaceAll(std::deque<pc::kbd::Key>& keys) {
  keys.push_back(key(0, 0x40));  // F6
  addText(keys, "the");
  keys.push_back(ENTER);
  keys.push_back(ctrl(0x0B, 0x25));  // Ctrl-K: the replacement prompt's default goes
  addText(keys, "THE");
  keys.push_back(ENTER);
  keys.push_back(ENTER);  // the whole text
  addText(keys, "01");    // no confirmation, either case
}

// The keys, then the last `timed` keys timed (each iteration on a fresh editor). A cursor key
// before them lets the command before end first (the replace-all's message waits for a key).
void timeLastKeys(benchmark::State& state, std::deque<pc::kbd::Key> keys, size_t timed) {
  const std::string path = writeText(MAX_LINES);
  keys.insert(keys.end() - static_cast<long>(timed), key(0xE0, 0x4D));  // Right
  timeEditorOverKeys(state, keys, keys.size() - timed, {path});
  removeText(path);
}

void BM_UndoReplaceAll(benchmark::State& state) {
  std::deque<pc::kbd::Key> keys;
  addReplaceAll(keys);
  keys.push_back(UNDO);
  timeLastKeys(state, keys, 1);
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond);

void BM_RedoReplaceAll(benchmark::State& state) {
  std::deque<pc::kbd::Key> keys;
  addReplaceAll(keys);
  keys.push_back(UNDO);
  keys.push_back(REDO);
  timeLastKeys(state, keys, 1);
}
BENCHMARK(BM_RedoReplaceAll)->Unit(benchmark::kMillisecond);

// Lines 1001 to 6000 marked and deleted with Alt-G; the Undo that brings them back is timed.
void BM_UndoBlockDelete5000(benchmark::State& state) {
  std::deque<pc::kbd::Key> keys;
  goToLine(keys, 1001);
  keys.push_back(alt(0x26));  // Alt-L
  goToLine(keys, 6000);
  keys.push_back(alt(0x26));
  keys.push_back(alt(0x22));  // Alt-G
  keys.push_back(UNDO);
  timeLastKeys(state, keys, 1);
}
BENCHMARK(BM_UndoBlockDelete5000)->Unit(benchmark::kMillisecond);

// The deletion itself, for comparison.
void BM_BlockDelete5000(benchmark::State& state) {
  std::deque<pc::kbd::Key> keys;
  goToLine(keys, 1001);
  keys.push_back(alt(0x26));
  goToLine(keys, 6000);
  keys.push_back(alt(0x26));
  keys.push_back(alt(0x22));
  timeLastKeys(state, keys, 1);
}
BENCHMARK(BM_BlockDelete5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
