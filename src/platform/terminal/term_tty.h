// The controlling terminal: raw mode and the modes the front-end asks for, their undoing on
// every way out (normal end, exceptions that reach exit, fatal signals, job control), and the
// signals that matter to the front-end, collected for its main flow.
#pragma once
#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

struct TtyModes {
  bool mouse = true;
  bool kittyKeyboard = false;  // flags pushed on the alternate screen
  int kittyFlags = 0;
  bool modifyOtherKeys = false;
  // Frames are wrapped in synchronized output (mode 2026): one cut short may have left it set.
  // Only a terminal that has the mode is told to end it.
  bool synchronizedOutput = false;
  // The window title, saved on the terminal's title stack when the terminal is taken and popped
  // from it when given back (none: the title is left alone, as on the Linux console).
  std::optional<std::string> windowTitle;
  // The DECSCUSR style given back: the terminal's own when it told it, else 0, which asks for
  // the terminal's default style.
  int cursorStyle = 0;
};

// Signals the main flow has to act on; set by the handlers.
struct PendingSignals {
  bool resized = false;
  bool hangup = false;
  bool terminate = false;
  bool resumed = false;  // continued after a stop: the terminal must be taken back
};

class Tty {
 public:
  // Opens /dev/tty and remembers its settings; false (with a message) when there is none.
  bool open(std::string& error);
  int fd() const { return fd_; }
  const termios& original() const { return original_; }

  // Raw mode, the alternate screen, keypad application mode, mouse, bracketed paste, focus
  // events; the keyboard protocol modes as given.
  bool enter(const TtyModes& modes);
  // Changes the keyboard protocol modes while in the terminal (and what leaving undoes).
  void setModes(const TtyModes& modes);
  // Shows modes.windowTitle as the window title now.
  void showTitle(const TtyModes& modes);
  // Changes only what leaving gives back (the cursor style once the terminal has told it).
  void setRestore(const TtyModes& modes);
  // Undoes everything enter did.
  void leave();
  // Makes the editor's process group the terminal's foreground again after another program had
  // the terminal (an interactive shell puts its jobs in groups of their own).
  void takeForeground();
  bool entered() const;

  bool write(std::string_view bytes);
  // Reads what is there, waiting at most timeoutMs (-1: no limit) for something to happen on the
  // terminal or a signal. nullopt when the terminal is gone (end of file, error).
  std::optional<std::string> read(int timeoutMs);
  bool size(int& cols, int& rows) const;

  PendingSignals takeSignals();
  // A hangup or a termination signal has come (without taking it).
  bool endRequested() const;
  // Ignores the keyboard's Ctrl-C and Ctrl-\ while another program has the terminal.
  void holdKeyboardSignals(bool hold);

  // The Linux console: the modifiers held (terminal::SHIFT_L... bits) and lock flags
  // (LOCK_CAPS, LOCK_NUM, LOCK_SCROLL), or nullopt elsewhere.
  std::optional<uint8_t> consoleModifiers() const;
  std::optional<uint8_t> consoleLocks() const;

 private:
  int fd_ = -1;
  termios original_{};
};

}  // namespace terminal
