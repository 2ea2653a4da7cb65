// The front-end of the tests: a virtual clock, a queue of keys, waits and mouse states fed by the
// test, and records of what the machine sent out (bells, tones, programs, printing, the deadlines
// it waited for). Waiting with nothing queued and no deadline ends the test's run of the editor
// code with pc::MachineHalt{124}, as the headless runner does.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"

class FakeFrontEnd : public pc::FrontEnd {
 public:
  struct Input {
    enum Kind { KEY, WAIT, MOUSE } kind = KEY;
    pc::kbd::Key key;
    uint64_t ms = 0;
    pc::mouse::State mouse;
  };

  uint64_t now = 0;
  std::deque<Input> queue;
  std::vector<std::optional<uint64_t>> deadlines;  // of every waitInput
  int mouseReads = 0;
  int bells = 0;
  int tones = 0;
  std::vector<std::vector<std::string>> programsRun;
  // Printing is recorded here unless printerSetting is true; then it goes where $ZOLTEN_PRINTER
  // says, as a real front-end's does.
  std::string printed;
  bool printerOnline = true;
  bool printerSetting = false;

  void key(uint8_t ch, uint8_t scan, uint8_t shift = 0, uint8_t shift2 = 0) {
    Input in;
    in.key = {ch, scan, shift, shift2};
    queue.push_back(in);
  }
  // Types text (ASCII) as plain keys with a scan code of 1 (tests that care give pairs).
  void type(std::string_view text) {
    for (unsigned char c : text) key(c, c == '\r' ? 0x1C : 0x01);
  }
  // The clock moves by ms while the editor waits, a deadline on the way ending one wait early.
  void wait(uint64_t ms) {
    Input in;
    in.kind = Input::WAIT;
    in.ms = ms;
    queue.push_back(in);
  }
  void mouse(uint16_t col0, uint16_t row0, uint16_t buttons) {
    Input in;
    in.kind = Input::MOUSE;
    in.mouse = {buttons, static_cast<uint16_t>(col0 * 8), static_cast<uint16_t>(row0 * 8)};
    queue.push_back(in);
  }

  uint64_t nowMs() override { return now; }
  // A key enters the BIOS buffer only when it is empty, one at a time.
  void pollInput() override {
    while (!queue.empty() && queue.front().kind == Input::KEY && !pc::kbd::bufferHasKey()) {
      pc::kbd::deliverKey(queue.front().key);
      queue.pop_front();
    }
  }
  void waitInput(std::optional<uint64_t> deadlineMs) override {
    deadlines.push_back(deadlineMs);
    if (queue.empty()) {
      if (deadlineMs) {
        if (*deadlineMs > now) now = *deadlineMs;
        return;
      }
      throw pc::MachineHalt{124};
    }
    Input& in = queue.front();
    if (in.kind == Input::WAIT) {
      uint64_t step = in.ms;
      if (deadlineMs && *deadlineMs > now && *deadlineMs - now < step) step = *deadlineMs - now;
      now += step;
      in.ms -= step;
      if (in.ms == 0) queue.pop_front();
      return;
    }
    if (in.kind == Input::MOUSE) {
      pc::mouse::moveTo(in.mouse.x, in.mouse.y, in.mouse.buttons);
      queue.pop_front();
      return;
    }
    pollInput();
  }
  void beforeMouseRead() override {
    mouseReads++;
    if (!queue.empty() && queue.front().kind == Input::MOUSE && !pc::kbd::bufferHasKey()) {
      pc::mouse::moveTo(queue.front().mouse.x, queue.front().mouse.y, queue.front().mouse.buttons);
      queue.pop_front();
    }
  }
  void bell() override { bells++; }
  void toneOn(unsigned) override { tones++; }
  int runProgram(const std::vector<std::string>& argv) override {
    programsRun.push_back(argv);
    return 0;
  }
  bool printerReady() override { return printerSetting ? pc::FrontEnd::printerReady() : printerOnline; }
  bool printBytes(const std::string& bytes) override {
    if (printerSetting) return pc::FrontEnd::printBytes(bytes);
    if (!printerOnline) return false;
    printed += bytes;
    return true;
  }
};

// Boots a fresh machine with the fake front-end for each test: by default the largest screen
// the headless runner shows and a heap the editor can work in.
struct BootedMachine {
  FakeFrontEnd fe;
  explicit BootedMachine(uint32_t heapKB = 9000, bool ems = true, bool mouse = true) {
    pc::MachineConfig config;
    config.heapKB = heapKB;
    config.ems = ems;
    config.mouse = mouse;
    config.displayCols = 132;
    config.displayRows = 60;
    config.persistSearchRecord = false;
    pc::boot(config, &fe);
  }
  ~BootedMachine() { pc::shutdown(); }
};

// The platform's tests: a small heap, a config a test may change and boot again with.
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

// Runs code of the editor on the keys queued in the fake front-end; false when they ran out
// while it waited (what it showed is then still on the screen to look at).
template <typename F>
bool runOnQueuedKeys(F code) {
  try {
    code();
    return true;
  } catch (const pc::MachineHalt&) {
    return false;
  }
}
