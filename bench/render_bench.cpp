// The terminal renderer on the frames an editing session makes at 80 x 25: the CPU time to turn
// the screen shown into the next one, and the bytes written, for a typed character, one line
// scrolled, a page, and the window scrolled sideways by half a screen. Each case walks a row of
// frames forth and back, so that every frame is one step from the one before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/terminal/term_render.h"

namespace {

constexpr int COLS = 80, ROWS = 25, FIRST_TEXT_ROW = 2;
constexpr uint16_t TEXT_ATTR = 0x0700;

// Lines of Russian words of uneven length (60 to 250 characters, some empty), in code page 866.
std::vector<std::string> makeText(int lines) {
  static const char* const WORDS[] = {"строка", "текст", "поле", "облако", "собака", "лошадь", "птица", "коза",
                                      "свой",   "мой",   "выход", "цветок", "оно",   "перо",   "меню",  "сын"};
  std::vector<std::string> text;
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < lines; i++) {
    const size_t length = next() % 8 == 0 ? 0 : 60 + next() % 191;
    std::string utf8;
    while (utf8.size() < 2 * length) utf8 += std::string(WORDS[next() % 16]) + (next() % 6 ? " " : ", ");
    std::string line = pc::cp866::fromUtf8(utf8);
    line.resize(std::min(line.size(), length));
    text.push_back(line);
  }
  return text;
}

// The screen with the text from line `top` and column `left`, a status line with the numbers.
terminal::Frame window(const std::vector<std::string>& text, int top, int left, int cursorRow, int cursorCol) {
  terminal::Frame f(COLS, ROWS);
  const std::string status = "line=" + std::to_string(top + cursorRow) + " col=" + std::to_string(left + cursorCol);
  for (size_t c = 0; c < status.size(); c++) f.at(0, int(c)) = static_cast<uint16_t>(0x3000 | uint8_t(status[c]));
  for (int r = FIRST_TEXT_ROW; r < ROWS; r++) {
    const std::string& line = text[size_t(top + r - FIRST_TEXT_ROW) % text.size()];
    for (int c = 0; c < COLS; c++) {
      const size_t at = size_t(left + c);
      f.at(r, c) = static_cast<uint16_t>(TEXT_ATTR | (at < line.size() ? uint8_t(line[at]) : ' '));
    }
  }
  f.cursorVisible = true;
  f.cursorRow = cursorRow;
  f.cursorCol = cursorCol;
  return f;
}

// Renders frames 0, 1, ..., n-1, n-2, ..., 1 over and over; counts bytes per frame.
void walk(benchmark::State& state, const std::vector<terminal::Frame>& frames) {
  terminal::Renderer renderer;
  renderer.render(frames[0]);
  size_t at = 0, bytes = 0, rendered = 0;
  int step = 1;
  for (auto _ : state) {
    if (at + step >= frames.size() || (step < 0 && at == 0)) step = -step;
    at += step;
    const std::string out = renderer.render(frames[at]);
    bytes += out.size();
    rendered++;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = double(bytes) / double(rendered ? rendered : 1);
}

void BM_TypedCharacter(benchmark::State& state) {
  std::vector<std::string> text = makeText(40);
  std::vector<terminal::Frame> frames;
  std::string& line = text[10];
  line.clear();
  for (int c = 0; c < 60; c++) {
    frames.push_back(window(text, 0, 0, FIRST_TEXT_ROW + 10, c));
    line += static_cast<char>('a' + c % 26);
  }
  walk(state, frames);
}
BENCHMARK(BM_TypedCharacter);

void BM_LineScrolled(benchmark::State& state) {
  const std::vector<std::string> text = makeText(200);
  std::vector<terminal::Frame> frames;
  for (int top = 0; top < 64; top++) frames.push_back(window(text, top, 0, ROWS - 1, 0));
  walk(state, frames);
}
BENCHMARK(BM_LineScrolled);

void BM_PageDown(benchmark::State& state) {
  const std::vector<std::string> text = makeText(400);
  std::vector<terminal::Frame> frames;
  for (int page = 0; page < 12; page++) frames.push_back(window(text, page * (ROWS - FIRST_TEXT_ROW - 1), 0, 10, 0));
  walk(state, frames);
}
BENCHMARK(BM_PageDown);

void BM_SidewaysScrolled(benchmark::State& state) {
  const std::vector<std::string> text = makeText(60);
  std::vector<terminal::Frame> frames;
  for (int left = 0; left <= 160; left += COLS / 2) frames.push_back(window(text, 0, left, 12, 70));
  walk(state, frames);
}
BENCHMARK(BM_SidewaysScrolled);

}  // namespace

BENCHMARK_MAIN();
