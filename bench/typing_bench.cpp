// Typing into the largest text the editor takes: the CPU time per typed character of the whole
// editor (key map, typing, line store, the line's redraw, status line), with the text loaded and
// the cursor placed before the clock starts. The text is in code page 866, or in UTF-8 with and
// without typography (guillemets, a dash, an ellipsis in every line, kept as stand-ins with the
// real characters remembered): the two UTF-8 texts differ only in what is remembered.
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
#include <vector>

#include "core/state.h"
#include "keys_frontend.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

using namespace zolten;

namespace {

enum class Content { CP866, UTF8, UTF8_TYPOGRAPHY };

std::string lineOf(Content content) {
  switch (content) {
    case Content::CP866:
      return "\xE1\xEA\xA0\xA7\xAA\xA0 \xAE \xE6\xA0\xE0\xA5 \xE1\xA0\xAB\xE2\xA0\xAD\xA5 the quick brown fox";
    case Content::UTF8: return "сказка \"о\" царе - салтане the quick brown fox.";
    case Content::UTF8_TYPOGRAPHY: return "сказка «о» царе — салтане the quick brown fox…";
  }
  return "";
}

// The extension sets the width: "txt" 254, a number that many columns.
std::string writeText(int lines, const std::string& extension, Content content) {
  char dir[] = "/tmp/zolten-bench-XXXXXX";
  if (!mkdtemp(dir)) return "";
  const std::string path = std::string(dir) + "/text." + extension;
  const std::string line = lineOf(content);
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < lines; i++) out << line << "\r\n";
  return path;
}

pc::kbd::Key key(uint8_t ch, uint8_t scan) { return {ch, scan, pc::kbd::NUM_ON, 0}; }

void addLine(std::deque<pc::kbd::Key>& keys, const std::string& text) {
  for (char c : text) keys.push_back(key(static_cast<uint8_t>(c), c == ' ' ? 0x39 : 0x1E));
}

// Goes to the middle of the text, then types `lines` lines of words, each ended by Down and
// Home (plain text) or by typing on, letting word wrap break the lines (wrap).
void typeInto(benchmark::State& state, int textLines, const std::string& extension, bool wrap,
              Content content = Content::CP866) {
  const std::string path = writeText(textLines, extension, content);
  const std::string words = "abcd efg hijkl mn opqrs tuv wxyz ";
  constexpr int LINES = 8;
  constexpr int CHARS_PER_LINE = 192;
  std::deque<pc::kbd::Key> keys;
  keys.push_back(key(0, 0x3E));  // F4: go to line
  addLine(keys, std::to_string(textLines / 2));
  keys.push_back(key(0x0D, 0x1C));
  const size_t startAt = keys.size();
  int typed = 0;
  for (int l = 0; l < LINES; l++) {
    std::string text;
    while (text.size() < CHARS_PER_LINE) text += words;
    text.resize(CHARS_PER_LINE);
    addLine(keys, text);
    typed += CHARS_PER_LINE;
    if (!wrap) {
      keys.push_back(key(0xE0, 0x50));  // Down
      keys.push_back(key(0xE0, 0x47));  // Home
    }
  }
  const std::vector<std::string> params = {path};
  timeEditorOverKeys(state, keys, startAt, params);
  state.counters["per_char"] =
      benchmark::Counter(typed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::remove(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

// The full text: 12287 lines; typed lines stay within the right margin.
void BM_TypeInFullText(benchmark::State& state) { typeInto(state, MAX_LINES, "txt", false); }
BENCHMARK(BM_TypeInFullText)->Unit(benchmark::kMillisecond);

// Typing a paragraph with word wrap at 60 columns; room is left for the new lines.
void BM_TypeWithWordWrap(benchmark::State& state) { typeInto(state, MAX_LINES - 100, "60", true); }
BENCHMARK(BM_TypeWithWordWrap)->Unit(benchmark::kMillisecond);

// The same two in UTF-8 texts, with nothing remembered and with remembered characters in every
// line: the cost of following them per typed character.
void BM_TypeInUtf8Text(benchmark::State& state) { typeInto(state, MAX_LINES, "txt", false, Content::UTF8); }
BENCHMARK(BM_TypeInUtf8Text)->Unit(benchmark::kMillisecond);

void BM_TypeInTypographyText(benchmark::State& state) {
  typeInto(state, MAX_LINES, "txt", false, Content::UTF8_TYPOGRAPHY);
}
BENCHMARK(BM_TypeInTypographyText)->Unit(benchmark::kMillisecond);

void BM_TypeWithWordWrapInUtf8Text(benchmark::State& state) {
  typeInto(state, MAX_LINES - 100, "60", true, Content::UTF8);
}
BENCHMARK(BM_TypeWithWordWrapInUtf8Text)->Unit(benchmark::kMillisecond);

void BM_TypeWithWordWrapInTypographyText(benchmark::State& state) {
  typeInto(state, MAX_LINES - 100, "60", true, Content::UTF8_TYPOGRAPHY);
}
BENCHMARK(BM_TypeWithWordWrapInTypographyText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
