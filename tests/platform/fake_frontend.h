// A front-end for the platform's tests: a clock the test moves, keys the test queues, and
// records of what the machine sent out.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend.h"
#include "keyboard.h"
#include "machine.h"

namespace platform_test {

class FakeFrontEnd : public pc::FrontEnd {
 public:
  uint64_t now = 0;
  std::deque<pc::kbd::Key> keys;    // delivered one at a time by pollInput
  uint64_t waitStepMs = 55;         // how far waitInput moves the clock when no key is queued
  std::vector<std::optional<uint64_t>> deadlines;  // of every waitInput
  int mouseReads = 0, bells = 0, tones = 0;
  std::vector<std::vector<std::string>> programs;
  std::function<void()> onWait;     // runs at every waitInput, after the clock moved

  uint64_t nowMs() override { return now; }
  void pollInput() override {
    if (!keys.empty() && pc::kbd::deliverKey(keys.front())) keys.pop_front();
  }
  void waitInput(std::optional<uint64_t> deadlineMs) override {
    deadlines.push_back(deadlineMs);
    if (!keys.empty()) return pollInput();
    now = deadlineMs ? std::max(now, *deadlineMs) : now + waitStepMs;
    if (onWait) onWait();
  }
  void beforeMouseRead() override { mouseReads++; }
  void bell() override { bells++; }
  void toneOn(unsigned) override { tones++; }
  int runProgram(const std::vector<std::string>& argv) override {
    programs.push_back(argv);
    return 0;
  }
};

// Boots a fresh machine on a FakeFrontEnd for each test; the search record stays off disk.
class MachineTest : public ::testing::Test {
 protected:
  FakeFrontEnd fe;
  pc::MachineConfig config;

  void SetUp() override {
    config.persistSearchRecord = false;
    config.heapKB = 64;
    pc::boot(config, &fe);
  }
  void reboot() { pc::boot(config, &fe); }
  void TearDown() override { pc::shutdown(); }
};

}  // namespace platform_test
