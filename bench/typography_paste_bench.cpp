// A bracketed paste of 3000 lines of Russian prose, headless: the CPU time of the whole editor
// from the paste's first key to its last drawn screen, without a terminal in between (the tmux
// harness of bench/typography_paste.sh times the same paste with the terminal). Three cases:
//   - the plain lines into a new text;
//   - the plain lines into a UTF-8 text;
//   - the same lines rich in typography (guillemets, a dash, an ellipsis in every line, each
//     kept as its stand-in with the real character remembered) into a UTF-8 text.
// Target: the typography paste no slower than the plain paste into a new text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "keys_frontend.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"

using namespace zolten;

namespace {

constexpr int LINES = 3000;

const char* const WORDS[] = {
    "завтрак", "жизнь",  "дождь",    "река",   "мышь",   "сообщение", "уже",    "считать", "третий",  "гость",
    "голова",  "молоко", "станция",  "везти",  "чинить", "нести",     "куда",   "злой",    "берег",   "слово",
    "нет",     "кофе",   "этот",     "корыто", "вчера",  "ёж",        "озеро",  "видеть",  "оно",     "брать",
    "запрос",  "голос",  "печь",     "петух",  "снег",   "орёл",      "мост",   "тайга",   "ошибка",  "глаз",
    "трава",   "же",     "ты",       "иногда", "об",     "у",         "сюда",   "сидеть",  "душа",    "текст",
    "экран",   "клавиша", "курсор",  "строчка", "файл",  "диск",      "память", "команда", "программа", "выход"};

// A fixed sequence of numbers, so that every run pastes the same lines.
struct Numbers {
  uint32_t state = 12345;
  uint32_t next(uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  }
};

// Lines of words and punctuation, 40 to 250 characters long, as in the harness's bench text.
std::vector<std::vector<std::string>> proseLines() {
  Numbers numbers;
  std::vector<std::vector<std::string>> lines;
  for (int n = 0; n < LINES; n++) {
    const size_t target = 40 + numbers.next(211);
    std::vector<std::string> words;
    size_t length = 0;
    while (length < target) {
      std::string word = WORDS[numbers.next(std::size(WORDS))];
      const uint32_t r = numbers.next(100);
      if (r < 8) word += ".";
      else if (r < 16) word += ",";
      length += pc::cp866::fromUtf8(word).size() + 1;
      words.push_back(word);
    }
    words.back() += ".";
    lines.push_back(words);
  }
  return lines;
}

// The lines as bench/typography_paste.sh makes them rich: the second word in guillemets, a dash
// as the fourth, an ellipsis in place of the last one's closing mark.
std::vector<std::vector<std::string>> richLines(std::vector<std::vector<std::string>> lines) {
  for (auto& words : lines) {
    if (words.size() <= 3) continue;
    words[1] = "«" + words[1] + "»";
    words.insert(words.begin() + 3, "—");
    std::string& last = words.back();
    while (!last.empty() && (last.back() == '.' || last.back() == ',')) last.pop_back();
    last += "…";
  }
  return lines;
}

// The paste's keys as a terminal's paste delivers them: each character as its code page 866 key
// or as a character 866 lacks, each line end as Alt-S and Enter.
std::deque<pc::kbd::Key> pasteKeys(const std::vector<std::vector<std::string>>& lines) {
  namespace kbd = pc::kbd;
  std::deque<kbd::Key> keys;
  auto add = [&](kbd::Key key) {
    key.paste = 1;
    keys.push_back(key);
  };
  for (const auto& words : lines) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    for (size_t i = 0; i < line.size();) {
      const char32_t ch = pc::cp866::decodeUtf8(line, i);
      const int byte = pc::cp866::fromUnicode(ch);
      kbd::Key key = kbd::pastedCharacter(byte < 0 ? 0 : static_cast<uint8_t>(byte), kbd::NUM_ON);
      if (byte < 0) key.foreign = ch;
      add(key);
    }
    add(kbd::pastedLineSplit(kbd::NUM_ON));
    add(kbd::pastedLineStart(kbd::NUM_ON));
  }
  return keys;
}

// A folder of its own for the text; removed with what is in it.
class TextFolder {
 public:
  TextFolder() {
    char dir[] = "/tmp/zolten-bench-XXXXXX";
    if (mkdtemp(dir)) dir_ = dir;
  }
  ~TextFolder() {
    for (const char* name : {"text.txt", "text.bak", "text.$$$"}) std::remove((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/text.txt"; }

 private:
  std::string dir_;
};

void paste(benchmark::State& state, bool rich, bool intoUtf8) {
  const TextFolder folder;
  if (intoUtf8) std::ofstream(folder.path(), std::ios::binary) << "текст\n";
  const auto lines = proseLines();
  const std::deque<pc::kbd::Key> keys = pasteKeys(rich ? richLines(lines) : lines);
  timeEditorOverKeys(state, keys, 0, {folder.path()});
  state.counters["keys"] = static_cast<double>(keys.size());
}

void BM_PastePlainIntoNewText(benchmark::State& state) { paste(state, false, false); }
BENCHMARK(BM_PastePlainIntoNewText)->Unit(benchmark::kMillisecond);

void BM_PastePlainIntoUtf8Text(benchmark::State& state) { paste(state, false, true); }
BENCHMARK(BM_PastePlainIntoUtf8Text)->Unit(benchmark::kMillisecond);

void BM_PasteTypographyIntoUtf8Text(benchmark::State& state) { paste(state, true, true); }
BENCHMARK(BM_PasteTypographyIntoUtf8Text)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
