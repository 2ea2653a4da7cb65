// The emulated PC in a real terminal. The screen is the displayed video page, drawn whenever the
// editor waits; keys go into the BIOS buffer one at a time, each when it is empty; the mouse is
// the driver's position and buttons; waiting blocks in poll(2) until input or the next deadline.
//
// Use: open() before booting the machine (displayCols/displayRows are what the machine may
// offer), run the editor, close() at the end (also done by the destructor and at exit). When the
// terminal goes away (hangup, read or write errors) or SIGTERM arrives, the terminal is
// restored, pc::runEmergencySave() writes the recovery files, the report says where on standard
// error, and pc::MachineHalt ends the run: 1 when every modified text was written, 3 otherwise;
// so in a wait for input or in any platform call that waits (interrupted).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/terminal/term_frame.h"
#include "platform/terminal/term_input.h"
#include "platform/terminal/term_render.h"
#include "platform/terminal/term_tty.h"

namespace terminal {

struct Options {
  int escDelayMs = 25;            // how long a lone Esc waits for the rest of a sequence
  bool brightBackground = false;  // attribute bit 7 as a bright background instead of blinking
  bool mouse = true;              // report the mouse (the machine has a mouse driver)
};

class TerminalFrontEnd : public pc::FrontEnd {
 public:
  TerminalFrontEnd();
  ~TerminalFrontEnd() override;

  bool open(const Options& options, std::string& error);
  void close();
  int displayCols() const { return cols_; }
  int displayRows() const { return rows_; }

  uint64_t nowMs() override;
  void pollInput() override;
  void waitInput(std::optional<uint64_t> deadlineMs) override;
  void beforeMouseRead() override;
  bool inputWaiting() override;
  std::optional<int> dropPaste() override;
  bool frameDue() override;
  void showFrame() override { present(); }
  void setTitle(const std::string& title) override;
  // The text the editor put on the clipboard, sent as OSC 52 (see term_clipboard.h).
  void putOnClipboard(const std::string& utf8);
  void bell() override { bells_++; }
  void toneOn(unsigned hz) override;
  int runProgram(const std::vector<std::string>& argv) override;
  void interrupted() override;

 private:
  void serviceSignals();
  [[noreturn]] void terminalGone();
  bool readInput(int timeoutMs);
  void handleReplies();
  bool deliverKey();
  void applyMouse(const MouseReport& r);
  void present();
  void presentIfMarkChanged();
  int64_t coarseNowMs() const;
  void updateSize();
  bool takeBack();

  Options options_;
  Tty tty_;
  TerminalInput input_;
  Renderer renderer_;
  TtyModes modes_;
  bool open_ = false;
  bool gone_ = false;
  bool linuxConsole_ = false;
  int cols_ = 80, rows_ = 25;
  ViewOrigin origin_;       // the part of the screen a smaller terminal shows
  std::string shownMark_;   // the pending prefix mark in the last frame
  uint64_t startNs_ = 0;
  int64_t lastFrameMs_ = 0;  // when the screen was last written (coarseNowMs)
  int bells_ = 0;

  enum class KittyState { UNKNOWN, PUSHED, DONE } kitty_ = KittyState::UNKNOWN;
  bool repliesAwaited_ = false;
  bool startAnswered_ = false;  // the DA1 reply that ends the start-up's answers has come
  bool versionAllowsModifyOtherKeys_ = false;

  // The mouse: reports wait to be seen one per read of the driver.
  bool mouseReadSinceWait_ = false;
  int idleMouseReads_ = 0;
  uint16_t lastButtons_ = 0;      // as the driver has them
  uint16_t reportedButtons_ = 0;  // as the terminal reported them
  uint16_t ignoredButtons_ = 0;   // pressed off the screen, until released
};

}  // namespace terminal
