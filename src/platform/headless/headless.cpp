/*
 * Plays a parsed script into the keyboard, mouse and clock as the editor asks for input. pump()
 * alone starts script items; polls, waits and mouse reads with no gesture running all call it. A
 * burst is copied to typedAhead_ and a mouse item becomes gesture_, and while either is unfinished
 * no further item starts. Virtual time moves in waitInput(), through advanceClockTo(), and by
 * single milliseconds when a held button is read in a loop.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/video.h"

namespace headless {
namespace {

constexpr uint16_t CELL = 8;

// Script cells count from 1 and the driver takes pixels: cell 1 gives 0, cell 5 gives 32. A cell
// below 1 is taken as 1.
uint16_t pixel(int cell1) { return static_cast<uint16_t>((std::max(cell1, 1) - 1) * CELL); }

}  // namespace

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptItem> script) : script_(std::move(script)) {}

// A burst is passed in the script once it is copied out, and a gesture once it starts, so next_
// alone would tell the end too early.
bool HeadlessFrontEnd::scriptUsedUp() const {
  return next_ >= script_.size() && typedAheadNext_ >= typedAhead_.size() && !gesture_.active;
}

void HeadlessFrontEnd::pump() {
  namespace kbd = pc::kbd;
  using Kind = ScriptItem::Kind;
  // In this loop "continue" goes on to the next item within the same call, and "return" leaves the
  // rest for a later one.
  for (;;) {
    if (typedAheadNext_ < typedAhead_.size()) {
      // A paste's keys come one at a time, as a terminal's front-end hands them over.
      if (pasting_) {
        deliverPastedKey();
        return;
      }
      while (typedAheadNext_ < typedAhead_.size() && kbd::freeSlots() > 0) typeAheadNext();
      if (typedAheadNext_ == typedAhead_.size()) kbd::noteLeftOut(std::exchange(leftOut_, 0));
      return;
    }
    pasting_ = false;
    if (gesture_.active || next_ >= script_.size()) return;
    const ScriptItem& item = script_[next_];
    switch (item.kind) {
      case Kind::Caps: {
        uint8_t flags = kbd::shiftFlags();
        flags = item.capsOn ? flags | kbd::CAPS_ON : flags & ~kbd::CAPS_ON;
        kbd::setShiftFlags(flags, kbd::shiftFlags2());
        next_++;
        continue;
      }
      case Kind::Wait:
        // Filled only when the wait is first met, so a later call sees what remains and not the
        // full length. <wait:0> is passed here at once.
        if (!waitLeft_) waitLeft_ = item.ms;
        if (*waitLeft_ > 0) return;
        waitLeft_.reset();
        next_++;
        continue;
      case Kind::Key:
        // A key that is not taken keeps its place and is offered again at the next call.
        if (kbd::deliverKey(item.key)) next_++;
        return;
      case Kind::Burst:
        if (kbd::bufferHasKey()) return;
        typedAhead_ = item.burst;
        typedAheadNext_ = 0;
        pasting_ = item.pasted;
        next_++;
        continue;
      case Kind::Foreign: {
        if (kbd::bufferHasKey()) return;
        kbd::Key key{0, 0, kbd::shiftFlags(), kbd::shiftFlags2(), 0};
        if (kbd::foreignKey(item.key.foreign, key)) {
          if (kbd::deliverKey(key)) next_++;
          return;
        }
        kbd::refuseCharacter();
        next_++;
        continue;
      }
      case Kind::WheelUp:
      case Kind::WheelDown:
        if (kbd::bufferHasKey()) return;
        next_++;
        pc::mouse::moveTo(pixel(item.col), pixel(item.row), 0);
        pc::mouse::turnWheel(item.kind == Kind::WheelUp ? -1 : 1);
        continue;
      case Kind::Resize:
        // Reported as a window reports its new size: the wait it came in ends once.
        if (kbd::bufferHasKey()) return;
        // With roomRequested_ set, waitInput() returns before it looks for the end of the script,
        // so a resize as the last item still reaches the editor.
        next_++;
        pc::video::requestRoom(item.col, item.row);
        roomRequested_ = true;
        return;
      default:  // the mouse
        if (kbd::bufferHasKey()) return;
        next_++;
        if (!pc::mouse::installed()) continue;
        startGesture(item);
        return;
    }
  }
}

// A key of a burst; a character 866 lacks that the editor does not take is left out, and the
// burst, like a paste, says at its end how many were.
void HeadlessFrontEnd::typeAheadNext() {
  // The index can move first because pump() has already checked for a free slot.
  pc::kbd::Key key = typedAhead_[typedAheadNext_++];
  if (key.foreign != 0 && !pc::kbd::foreignKey(key.foreign, key)) {
    leftOut_++;
    return;
  }
  pc::kbd::typeAhead(key);
}

// A key of a paste, when the buffer takes it; a character 866 lacks that the editor does not
// take is left out, and the paste says at its end how many were.
void HeadlessFrontEnd::deliverPastedKey() {
  namespace kbd = pc::kbd;
  // Loops only past characters left out. The first other key is offered once, and if it is refused
  // the index stays on it for the next call.
  while (typedAheadNext_ < typedAhead_.size()) {
    kbd::Key key = typedAhead_[typedAheadNext_];
    if (key.foreign != 0 && !kbd::foreignKey(key.foreign, key)) {
      leftOut_++;
      typedAheadNext_++;
      continue;
    }
    if (kbd::deliverKey(key)) typedAheadNext_++;
    break;
  }
  if (typedAheadNext_ == typedAhead_.size()) kbd::noteLeftOut(std::exchange(leftOut_, 0));
}

// Shows the first phase at once; beforeMouseRead() goes through the others. The last phase must
// have no button down, since waitDuringGesture() jumps to it to end a gesture.
void HeadlessFrontEnd::startGesture(const ScriptItem& item) {
  using Kind = ScriptItem::Kind;
  using pc::mouse::LEFT;
  using pc::mouse::RIGHT;
  Gesture g;
  uint16_t x = pixel(item.col), y = pixel(item.row);
  switch (item.kind) {
    case Kind::Click:
      g.phases = {{x, y, LEFT}, {x, y, 0}};
      break;
    case Kind::RightClick:
      g.phases = {{x, y, RIGHT}, {x, y, 0}};
      break;
    case Kind::Both:
      g.phases = {{x, y, LEFT}, {x, y, LEFT | RIGHT}, {x, y, 0}};
      break;
    case Kind::Drag:
    case Kind::RightDrag: {
      uint16_t button = item.kind == Kind::Drag ? LEFT : RIGHT;
      uint16_t x2 = pixel(item.col2), y2 = pixel(item.row2);
      g.phases = {{x, y, button}, {x2, y2, button}, {x2, y2, 0}};
      break;
    }
    default:  // Hold
      g.phases = {{x, y, LEFT}, {x, y, 0}};
      g.holding = true;
      g.holdUntil = now_ + item.ms;
      break;
  }
  g.active = true;
  gesture_ = std::move(g);
  showPhase(0);
}

void HeadlessFrontEnd::showPhase(size_t index) {
  gesture_.index = index;
  gesture_.reads = 0;
  const Phase& p = gesture_.phases[index];
  pc::mouse::moveTo(p.x, p.y, p.buttons);
}

void HeadlessFrontEnd::pollInput() { pump(); }

// Counting also uses up the remaining keys, so pump() then goes on with the script.
std::optional<int> HeadlessFrontEnd::dropPaste() {
  if (!pasting_ || typedAheadNext_ >= typedAhead_.size()) return std::nullopt;
  pc::kbd::PasteLineCount lines;
  for (; typedAheadNext_ < typedAhead_.size(); typedAheadNext_++) lines.add(typedAhead_[typedAheadNext_]);
  pasting_ = false;
  return lines.lines();
}

// The phase changes before the read that is to see it. In a click the first read finds reads at 0
// and sees the button down; the second shows phase 1, sees it up and ends the gesture.
void HeadlessFrontEnd::beforeMouseRead() {
  if (!gesture_.active) pump();
  if (!gesture_.active) return;
  Gesture& g = gesture_;
  g.readSinceWait = true;
  if (g.holding && g.index == 0) {
    // Reading in a loop takes time too, or a hold away from a timed wait would never end.
    if (g.lastReadMs && *g.lastReadMs == now_) now_++;
    g.lastReadMs = now_;
    if (now_ < g.holdUntil) return;
    showPhase(1);
  } else if (g.reads >= 1) {
    showPhase(g.index + 1);
  }
  g.reads++;
  if (g.index + 1 == g.phases.size()) g.active = false;  // this read sees the button up
}

void HeadlessFrontEnd::waitDuringGesture(std::optional<uint64_t> deadlineMs) {
  Gesture& g = gesture_;
  if (g.holding && g.index == 0) {
    // Neither target lies before now_. A key can stop the clock early, so the end of the hold is
    // tested afterwards.
    advanceClockTo(deadlineMs ? std::max(*deadlineMs, now_) : std::max(g.holdUntil, now_));
    if (now_ >= g.holdUntil) showPhase(1);
  } else if (!g.readSinceWait) {
    showPhase(g.phases.size() - 1);
    g.active = false;
    return;
  }
  g.readSinceWait = false;
}

void HeadlessFrontEnd::advanceClockTo(uint64_t targetMs) {
  while (now_ < targetMs) {
    // Stops at multiples of the tick, not a tick after now_: were a tick 50 ms, going from 70 to
    // 120 would stop at 100 and 120.
    uint64_t nextTick = (now_ / pc::clock::MS_PER_TICK + 1) * pc::clock::MS_PER_TICK;
    now_ = std::min(nextTick, targetMs);
    pc::clock::ticks();
    if (pc::kbd::bufferHasKey()) return;
  }
}

void HeadlessFrontEnd::waitInput(std::optional<uint64_t> deadlineMs) {
  pump();
  if (pc::kbd::bufferHasKey()) return;
  if (gesture_.active) return waitDuringGesture(deadlineMs);
  if (std::exchange(roomRequested_, false)) return;
  if (next_ >= script_.size()) throw pc::MachineHalt{124};
  // pump() has delivered everything but a wait that has time left.
  if (script_[next_].kind != ScriptItem::Kind::Wait || !waitLeft_) return;
  uint64_t target = now_ + *waitLeft_;
  // A deadline already past gives now_ as the target, so no time goes by.
  if (deadlineMs) target = std::min(target, std::max(*deadlineMs, now_));
  // The clock may stop early, so the time that really passed is measured: a wait of 500 stopped
  // after 200 keeps 300.
  uint64_t before = now_;
  advanceClockTo(target);
  *waitLeft_ -= now_ - before;
  if (*waitLeft_ == 0) {
    waitLeft_.reset();
    next_++;
  }
}

int HeadlessFrontEnd::runProgram(const std::vector<std::string>& argv) {
  return pc::process::runAndWait(argv, true);
}

}  // namespace headless
