// Search and paragraph format inside the editor, on the benchmark text of make_input.py (12287
// lines of Russian prose): a search for a text that is not there from the first line of the
// full text, with and without regard to case, and justifying a paragraph of 2000 lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "files/channel.h"
#include "files/write.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "search/format.h"
#include "search/replace.h"
#include "search/search.h"

using namespace zolten;

namespace {

// Keys are given one at a time from a queue; waits end at once in virtual time, so that a
// message does not hold the clock.
class QuietFrontEnd : public pc::FrontEnd {
 public:
  std::deque<pc::kbd::Key> keys;

  uint64_t nowMs() override { return now_; }
  void pollInput() override {
    if (keys.empty() || pc::kbd::bufferHasKey()) return;
    pc::kbd::deliverKey(keys.front());
    keys.pop_front();
  }
  void waitInput(std::optional<uint64_t> deadlineMs) override {
    pollInput();
    if (deadlineMs) now_ = *deadlineMs;
  }
  void bell() override {}
  void toneOn(unsigned) override {}
  int runProgram(const std::vector<std::string>&) override { return 0; }

 private:
  uint64_t now_ = 0;
};

// The lines of the code page 866 benchmark text, made once.
const std::vector<std::string>& benchText() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    const std::string dir = "/tmp/zolten-search-bench";
    const std::string command = "python3 /work/shared/bench/make_input.py --out " + dir + " > /dev/null";
    if (std::system(command.c_str()) != 0) return out;
    std::ifstream in(dir + "/ru-cp866.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }();
  return lines;
}

QuietFrontEnd frontEnd;

// A fresh text in the editor's store: the lines given, the margins of a plain text.
void loadText(const std::vector<std::string>& lines, int rightMargin) {
  pc::MachineConfig config;
  config.persistSearchRecord = false;
  pc::boot(config, &frontEnd);
  ed = EditorState{};
  allocateLineTable();
  resetFileState();
  ed.file.wordDelimiters.assign(".,:;?!/()-");
  ed.file.tabStops[1] = 1;
  ed.file.tabStops[2] = 9;
  ed.file.formatWidth = static_cast<uint8_t>(rightMargin);
  for (const auto& l : lines) appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), ed.lineWidth);
  ed.curLine = ed.topLine = 1;
  ed.curCol = 1;
}

void failedSearch(benchmark::State& state, uint8_t caseRule) {
  if (benchText().size() != MAX_LINES) {
    state.SkipWithError("no benchmark text");
    return;
  }
  loadText(benchText(), DEFAULT_LINE_WIDTH);
  // Cyrillic letters in code page 866: a word that the text does not hold.
  const LineStr absent(std::string("\xAD\xA5\xE2\xE3 \xE2\xA0\xAA\xAE\xA3\xAE"));
  for (auto _ : state) {
    uint8_t rule = caseRule;
    findText(absent, 1, ed.lineCount, 0, true, rule, Direction::FORWARD);
    if (ed.failFlag != FAIL_REFUSED) state.SkipWithError("the text was found");
  }
  pc::shutdown();
}

void BM_FailedSearchIgnoringCase(benchmark::State& state) { failedSearch(state, CASE_IGNORE); }
BENCHMARK(BM_FailedSearchIgnoringCase)->Unit(benchmark::kMillisecond);

void BM_FailedSearchExactCase(benchmark::State& state) { failedSearch(state, CASE_EXACT); }
BENCHMARK(BM_FailedSearchExactCase)->Unit(benchmark::kMillisecond);

// Replace inside the editor, from its questions to the closing message: every occurrence of the
// benchmark's frequent word, without confirmation, exact case.
void BM_ReplaceEverywhere(benchmark::State& state) {
  if (benchText().size() != MAX_LINES) {
    state.SkipWithError("no benchmark text");
    return;
  }
  const std::string target = "\xA4\xAE\xE0\xAE\xA3\xA0", replacement = "\xAF\xE3\xE2\xEC";  // дорога, путь
  auto key = [](uint8_t ch, uint8_t scan) { return pc::kbd::Key{ch, scan, pc::kbd::NUM_ON, 0}; };
  // р and Ё share their codes with the grey keys' marker: they come with scan code 0.
  auto letter = [&](char c) {
    const uint8_t ch = static_cast<uint8_t>(c);
    return key(ch, ch == 0xE0 || ch == 0xF0 ? 0 : 0x1E);
  };
  std::deque<pc::kbd::Key> keys;
  for (char c : target) keys.push_back(letter(c));
  keys.push_back(key(0x0D, 0x1C));
  keys.push_back(key(0x0B, 0x25));  // Ctrl-K: the offered default goes
  for (char c : replacement) keys.push_back(letter(c));
  keys.push_back(key(0x0D, 0x1C));
  keys.push_back(key(0x0D, 0x1C));  // the whole text
  keys.push_back(key('0', 0x0B));   // no confirmation
  keys.push_back(key('0', 0x0B));   // exact case
  for (auto _ : state) {
    state.PauseTiming();
    loadText(benchText(), DEFAULT_LINE_WIDTH);
    frontEnd.keys = keys;
    state.ResumeTiming();
    Replace();
    state.PauseTiming();
    int left = 0;
    for (int n = 1; n <= ed.lineCount; n++) left += getLine(n).view().find(target) != std::string_view::npos;
    if (!frontEnd.keys.empty() || left > 0) {
      std::fprintf(stderr, "keys left %zu, lines with the word %d\n", frontEnd.keys.size(), left);
      state.SkipWithError("the replace run did not replace every occurrence");
      pc::shutdown();
      break;
    }
    pc::shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceEverywhere)->Unit(benchmark::kMillisecond);

// Writing the whole text as a save does, into a file in a folder kept in memory (/dev/shm), so
// that what is timed is the editor's own work and the copy into the file, not the disk.
void BM_WriteWholeText(benchmark::State& state) {
  if (benchText().size() != MAX_LINES) {
    state.SkipWithError("no benchmark text");
    return;
  }
  const std::string name = "/dev/shm/zolten-write-bench.txt";
  loadText(benchText(), DEFAULT_LINE_WIDTH);
  ed.file.lfLineEnds = 1;
  for (auto _ : state) {
    if (openForWriting(mainChannel, name) != pc::dos::OK) {
      state.SkipWithError("cannot write in /dev/shm");
      break;
    }
    writeLines(1, ed.lineCount, mainChannel, OUT_FILE);
    if (ed.failFlag != FAIL_NONE) state.SkipWithError("the write failed");
  }
  std::remove(name.c_str());
  pc::shutdown();
}
BENCHMARK(BM_WriteWholeText)->Unit(benchmark::kMillisecond);

// The first 2000 lines of the text as one paragraph, its first line at the paragraph indent,
// justified at a right margin of 72.
void BM_JustifyParagraphOf2000Lines(benchmark::State& state) {
  if (benchText().size() < 2000) {
    state.SkipWithError("no benchmark text");
    return;
  }
  std::vector<std::string> paragraph(benchText().begin(), benchText().begin() + 2000);
  paragraph[0] = std::string(8, ' ') + paragraph[0].substr(0, 240);
  paragraph.push_back("");
  int lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    loadText(paragraph, 72);
    state.ResumeTiming();
    ed.paragraphMode = PARAGRAPH_JUSTIFIED;
    formatParagraph();
    state.PauseTiming();
    lines = ed.lineCount;
    pc::shutdown();
    state.ResumeTiming();
  }
  state.counters["lines_after"] = lines;
}
BENCHMARK(BM_JustifyParagraphOf2000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
