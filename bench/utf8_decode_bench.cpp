// Decoding UTF-8 Russian prose line by line into code page 866: sixteen bytes at a time against
// one character at a time, over the same 12287 lines of 40 to 250 characters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/linestr.h"
#include "text/codepage.h"

using namespace zolten;

namespace {

std::vector<std::string> makeLines() {
  const std::vector<std::string> words = {"дом", "окно", "ещё", "её", "чёрный", "отчёт", "дорога", "и", "в", "на",
                                          "человек", "время", "жизнь", "работа", "Москва", "Глава", "42", "plan"};
  const std::vector<std::string> marks = {" ", " ", " ", " ", ", ", ". ", "! ", ": "};
  // The fixed seed makes each run build the same lines, so timings from separate runs compare.
  std::mt19937 random(12287);
  std::vector<std::string> lines;
  for (int n = 0; n < 12287; n++) {
    const size_t characters = 40 + random() % 211;
    std::string line;
    size_t length = 0;
    while (length < characters) {
      const std::string& word = words[random() % words.size()];
      line += word + marks[random() % marks.size()];
      // Length counts decoded characters, not bytes: "дом" is six bytes but three characters. The
      // word that reaches the target stays whole, so a line may pass it: 39 characters plus
      // "человек, " give 48 for a target of 40.
      length = decodeUtf8LineByCharacter(line).text.length();
    }
    lines.push_back(line);
  }
  return lines;
}

const std::vector<std::string>& lines() {
  // Built on the first call and then shared, so both decoders get identical input.
  static const std::vector<std::string> all = makeLines();
  return all;
}

template <DecodedLine (*DECODE)(std::string_view)>
void decodeAll(benchmark::State& state) {
  int64_t bytes = 0;
  // This pass also makes the first call to lines(), which keeps building the text out of the timed
  // loop below.
  for (const std::string& line : lines()) bytes += static_cast<int64_t>(line.size());
  for (auto _ : state) {
    for (const std::string& line : lines()) {
      DecodedLine decoded = DECODE(line);
      // Without this the compiler could drop a decode whose result is unused.
      benchmark::DoNotOptimize(decoded);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_DecodeInBlocks(benchmark::State& state) { decodeAll<decodeUtf8Line>(state); }
void BM_DecodeByCharacter(benchmark::State& state) { decodeAll<decodeUtf8LineByCharacter>(state); }
BENCHMARK(BM_DecodeInBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeByCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
