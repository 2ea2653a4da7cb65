// A run of the window program under a virtual X server of its own (Xvfb), driven by real X key
// and pointer events (xdotool, through XTEST), watched through the program's trace folder: the
// keys it put into the BIOS buffer and the frames it showed (see window_frontend.h).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/json.h"

struct WindowFrame {
  Json dump;  // screen.json
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, as read back from the window
};

class WindowSession {
 public:
  // Why the window cannot be tested here (no window program in this build, no Xvfb or xdotool),
  // or empty when it can.
  static std::string unavailable();

  WindowSession();  // starts the X server (screen 1600 x 1200) and a scratch folder
  ~WindowSession();
  const std::string& dir() const { return dir_; }
  const std::string& display() const { return display_; }

  // Starts zolten-window --window with these arguments in the scratch folder and waits for its
  // first frame; env: more "NAME=value" entries for its environment ("NAME" alone: unset).
  void start(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // Runs an X client (xdotool, setxkbmap) on the server; false when it failed.
  bool x(const std::string& command) const;
  std::vector<std::string> keys() const;  // "CH SCAN SHIFT SHIFT2" lines, in hex
  std::vector<int> programExits() const;  // the exit codes the shell and RUN gave the editor
  bool waitForKeys(size_t count, int timeoutMs = 5000) const;
  WindowFrame frame() const;
  // The latest frame once it satisfies the condition (or the last one seen after the time).
  WindowFrame waitForFrame(const std::function<bool(const WindowFrame&)>& ok, int timeoutMs = 5000) const;
  // The screen's row as UTF-8 text, from a frame's cells.
  static std::string rowText(const WindowFrame& frame, int row);
  static uint16_t cell(const WindowFrame& frame, int row, int col);
  unsigned long windowId() const;
  // Sends the signal and waits for the program's exit code (128 + N for a signal that ended it).
  int stop(int signal);
  int waitExit(int timeoutMs);

 private:
  std::string dir_, trace_, display_;
  pid_t server_ = -1, editor_ = -1;
};
