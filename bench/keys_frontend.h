// A front-end for benchmarks that feeds keys one at a time, as a keyboard would: the timed part
// starts with the key at startAt and ends when the keys are used up (the run then halts). Keys
// of a paste (Key::paste set) come as a terminal's paste brings them: the editor sees the rest
// waiting, and one with Key::foreign set arrives as its stand-in (left out where the text's code
// page lacks it).
#pragma once
#include <benchmark/benchmark.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/run.h"
#include "core/state.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

using namespace zolten;

class KeysFrontEnd : public pc::FrontEnd {
 public:
  KeysFrontEnd(benchmark::State& state, std::deque<pc::kbd::Key> keys, size_t startAt)
      : state_(state), keys_(std::move(keys)), startAt_(startAt) {}

  uint64_t nowMs() override { return now_; }
  void pollInput() override {
    if (keys_.empty() || pc::kbd::bufferHasKey()) return;
    if (delivered_ == startAt_) state_.ResumeTiming();
    pc::kbd::Key key = keys_.front();
    keys_.pop_front();
    delivered_++;
    if (key.foreign != 0 && !pc::kbd::foreignKey(key.foreign, key)) return;
    pc::kbd::deliverKey(key);
  }
  bool inputWaiting() override { return !keys_.empty() && keys_.front().paste != 0; }
  bool frameDue() override { return !inputWaiting(); }
  void waitInput(std::optional<uint64_t> deadlineMs) override {
    if (!keys_.empty()) return pollInput();
    if (deadlineMs) {
      now_ = *deadlineMs;
      return;
    }
    state_.PauseTiming();
    throw pc::MachineHalt{0};
  }
  void bell() override {}
  void toneOn(unsigned) override {}
  int runProgram(const std::vector<std::string>&) override { return 0; }

 private:
  benchmark::State& state_;
  std::deque<pc::kbd::Key> keys_;
  size_t startAt_;
  size_t delivered_ = 0;
  uint64_t now_ = 0;
};

// Every iteration of the benchmark runs the editor afresh on params and times the keys from
// startAt on: the start-up before them and the shutdown after them are not timed.
inline void timeEditorOverKeys(benchmark::State& state, const std::deque<pc::kbd::Key>& keys, size_t startAt,
                               const std::vector<std::string>& params) {
  pc::MachineConfig config;
  config.persistSearchRecord = false;
  for (auto _ : state) {
    state.PauseTiming();
    KeysFrontEnd fe(state, keys, startAt);
    pc::boot(config, &fe);
    ed = EditorState{};
    try {
      runEditor(params);
      state.SkipWithError("the editor ended before the keys did");
    } catch (const pc::MachineHalt&) {
    }
    pc::shutdown();
    state.ResumeTiming();
  }
}
