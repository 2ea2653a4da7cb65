// What the emulated PC needs from the outside world. A front-end (a terminal, or the headless
// script runner) implements it; the platform calls it when the editor waits, reads the mouse,
// rings the bell or hands the terminal to another program.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Milliseconds since the machine started (real or virtual time).
  virtual uint64_t nowMs() = 0;
  // The editor asks for input and the keyboard buffer is empty: move the next key (if one is
  // already there) into the buffer, without waiting.
  virtual void pollInput() = 0;
  // The editor has nothing to do until input arrives or the clock reaches deadlineMs (none: no
  // limit). Shows the screen, then waits (or advances virtual time) and delivers input.
  virtual void waitInput(std::optional<uint64_t> deadlineMs) = 0;
  // The editor is about to read the mouse state (driver function 3).
  virtual void beforeMouseRead() {}
  // Whether more input is already there behind the BIOS buffer: keys the front-end holds, or
  // bytes the terminal has sent. The editor then handles it before it draws the screen.
  virtual bool inputWaiting() { return false; }
  // Whether the screen last shown is old enough that a frame is written even though input is
  // still waiting, so that a long paste shows its progress.
  virtual bool frameDue() { return true; }
  // Writes the screen as it is now (the editor has drawn it whole while input is waiting).
  virtual void showFrame() {}
  // The title of the terminal's window (UTF-8), where it has one.
  virtual void setTitle(const std::string& /*utf8*/) {}
  // The editor refuses the rest of the paste being typed: the front-end drops its keys held here
  // and the pasted text still to come, and says how many lines of the paste they held (a line
  // end's Enter whose Alt-S was taken ends no further line); nothing when no paste is being typed.
  virtual std::optional<int> dropPaste() { return std::nullopt; }
  virtual void bell() = 0;
  virtual void toneOn(unsigned hz) = 0;
  virtual void toneOff() {}
  // Restores the terminal, runs the program in the foreground, takes the terminal back.
  virtual int runProgram(const std::vector<std::string>& argv) = 0;
  // Sends bytes to the printer device; false when the printer is not ready. The default sends
  // them where $ZOLTEN_PRINTER says (printer.h).
  virtual bool printBytes(const std::string& bytes);
  // Whether the printer can take a job (asked when PRN or LPT1 is opened).
  virtual bool printerReady();
  // A call of the platform that can wait (opening, reading or writing a device, waiting for a
  // program) was interrupted by a signal. A front-end that was told to end (SIGTERM, SIGHUP)
  // ends the run here, as from a wait for input; otherwise the call goes on.
  virtual void interrupted() {}
};

}  // namespace pc
