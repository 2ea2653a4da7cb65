// The headless front-end: a key script in place of a keyboard and mouse, a virtual clock that
// moves only by the script's waits, and counters in place of a loudspeaker.
//
// Keys enter the BIOS buffer one at a time, when it is empty and the editor asks for input;
// <burst> keys go in together (as many as fit, the rest as room appears); <paste> keys one at a
// time, while the editor sees them waiting. A <wait:MS> runs when
// the editor waits: the clock advances tick by tick up to the editor's deadline or the rest of
// the wait, stopping early when a timer hook puts a key into the buffer; what is left of the
// wait continues at the next wait. When the script is used up and the editor waits for input,
// the run ends with pc::MachineHalt{124}.
//
// Mouse events start when the editor asks for input with the key buffer empty and advance with
// each read of the driver's state: a click is the button down for one read and up from the next;
// a drag is down at the first cell, down at the second, then up; both is left, then both, then
// up. During <hold> every timed wait advances the clock by its own length (and reads that follow
// each other with no wait between take 1 ms each); the button comes up once MS have passed. A
// gesture the editor stops reading (two waits with no read between) ends with the button up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/headless/keyscript.h"
#include "platform/keyboard.h"

namespace headless {

class HeadlessFrontEnd : public pc::FrontEnd {
 public:
  explicit HeadlessFrontEnd(std::vector<ScriptItem> script);

  uint64_t nowMs() override { return now_; }
  void pollInput() override;
  void waitInput(std::optional<uint64_t> deadlineMs) override;
  void beforeMouseRead() override;
  // Keys of a <burst> not yet in the BIOS buffer are input waiting; the virtual clock does not
  // move while they are handled, so no frame falls due among them.
  bool inputWaiting() override { return typedAheadNext_ < typedAhead_.size(); }
  bool frameDue() override { return false; }
  // The rest of a <paste> not yet in the BIOS buffer.
  std::optional<int> dropPaste() override;
  void bell() override { bells_++; }
  void toneOn(unsigned) override { beeps_++; }
  int runProgram(const std::vector<std::string>& argv) override;

  int beeps() const { return beeps_; }
  int bells() const { return bells_; }
  bool scriptUsedUp() const;

 private:
  struct Phase {
    uint16_t x, y, buttons;
  };
  struct Gesture {
    bool active = false;
    std::vector<Phase> phases;
    size_t index = 0;
    int reads = 0;              // reads of the driver that saw the current phase
    bool holding = false;       // phase 0 lasts until holdUntil, not for one read
    uint64_t holdUntil = 0;
    bool readSinceWait = false;
    std::optional<uint64_t> lastReadMs;
  };

  void pump();
  void typeAheadNext();
  void deliverPastedKey();
  void startGesture(const ScriptItem& item);
  void showPhase(size_t index);
  void waitDuringGesture(std::optional<uint64_t> deadlineMs);
  void advanceClockTo(uint64_t targetMs);

  std::vector<ScriptItem> script_;
  size_t next_ = 0;
  std::optional<uint64_t> waitLeft_;  // of the wait item at next_, once it has begun
  std::vector<pc::kbd::Key> typedAhead_;
  size_t typedAheadNext_ = 0;
  int leftOut_ = 0;  // characters of the burst that the editor did not take
  bool pasting_ = false;  // typedAhead_ is a <paste>
  bool roomRequested_ = false;  // a <resize> was reported since the last wait
  Gesture gesture_;
  uint64_t now_ = 0;
  int beeps_ = 0;
  int bells_ = 0;
};

}  // namespace headless
