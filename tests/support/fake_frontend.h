// A front-end for unit tests: a virtual clock, a queue of keys and mouse states fed by the test,
// and counters for the bell and the tone. Waiting with nothing queued ends the test's run of the
// editor code with pc::MachineHalt{124}, as the headless runner does.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "frontend.h"
#include "keyboard.h"
#include "machine.h"
#include "mouse.h"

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
  int bells = 0;
  int tones = 0;
  std::string printed;
  bool printerOnline = true;
  std::vector<std::vector<std::string>> programsRun;

  void key(uint8_t ch, uint8_t scan, uint8_t shift = 0, uint8_t shift2 = 0) {
    Input in;
    in.key = {ch, scan, shift, shift2};
    queue.push_back(in);
  }
  // Types text (ASCII) as plain keys with a scan code of 1 (tests that care give pairs).
  void type(std::string_view text) {
    for (unsigned char c : text) key(c, c == '\r' ? 0x1C : 0x01);
  }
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
  void pollInput() override {
    while (!queue.empty() && queue.front().kind == Input::KEY && !pc::kbd::bufferHasKey()) {
      pc::kbd::deliverKey(queue.front().key);
      queue.pop_front();
    }
  }
  void waitInput(std::optional<uint64_t> deadlineMs) override {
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
  bool printerReady() override { return printerOnline; }
  bool printBytes(const std::string& bytes) override {
    if (!printerOnline) return false;
    printed += bytes;
    return true;
  }
};

// Boots a fresh machine with the fake front-end for each test.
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
