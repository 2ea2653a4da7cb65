// The emulated PC in a window of its own. The screen is the displayed video page, painted cell by
// cell with the code page 866 VGA font and scaled by a whole number, in the frame colour around
// it; keys come by their position with the real shift flags (window_keyboard.h) and go into the
// BIOS buffer one at a time, each when it is empty, as the terminal's do; the mouse is the
// driver's position and buttons on the cell under the pointer; the speaker sounds through the
// sound system. Waiting blocks in the window system's event queue until an event, the editor's
// deadline or the next blink.
//
// The window takes the size of each mode the editor sets. A size the user gives it (a window
// manager's resize) keeps the scale while 80 x 25 fits at it, and the cells it has room for go to
// the editor (pc::video::requestRoom), which sets the largest mode that fits where it next waits
// for a key; the window keeps the user's size, the screen centred in the frame colour.
//
// Shift-F12 and Shift-F11 make the scale one larger and one smaller (keys the editor's key map
// leaves free); they never reach the BIOS buffer. The close button types Alt-X, so that the editor asks what it asks before it ends. SIGTERM and
// SIGHUP close the window, write the recovery files (pc::runEmergencySave) and end the run with
// pc::MachineHalt: 1 when every modified text was written, 3 otherwise.
//
// For tests, $ZOLTEN_WINDOW_TRACE names a folder where the keys put into the BIOS buffer and every
// frame shown are written (window_trace.h). For the benchmarks, $ZOLTEN_WINDOW_TIMES names a file
// where each key event taken ("key NS") and each frame shown ("frame NS") is appended with the
// real time in nanoseconds, without the trace's cost.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/video.h"
#include "platform/window/window_keyboard.h"
#include "platform/window/window_screen.h"
#include "platform/window/window_sound.h"

namespace window {

struct Options {
  int scale = 0;                  // 1, 2, ...; 0: 2 where the desktop has room for it, else 1
  bool brightBackground = false;  // attribute bit 7 as a bright background instead of blinking
  bool mouse = true;
  std::string traceFolder;
  std::string timesFile;
};

// The frame around the screen, in screen pixels (scaled with it).
constexpr int FRAME_PIXELS = 4;
constexpr uint64_t BLINK_MS = 500;  // each half of the blink

class WindowFrontEnd : public pc::FrontEnd {
 public:
  WindowFrontEnd() = default;
  ~WindowFrontEnd() override;

  bool open(const Options& options, std::string& error);
  void close();
  int displayCols() const { return displayCols_; }
  int displayRows() const { return displayRows_; }

  uint64_t nowMs() override;
  void pollInput() override;
  void waitInput(std::optional<uint64_t> deadlineMs) override;
  void beforeMouseRead() override;
  bool inputWaiting() override;
  bool frameDue() override;
  void showFrame() override { present(); }
  // The bell sounds once the frame it came with is shown (the sound device opens then).
  void bell() override { bellPending_ = true; }
  void toneOn(unsigned hz) override { speaker_.toneOn(hz); }
  void toneOff() override { speaker_.toneOff(); }
  int runProgram(const std::vector<std::string>& argv) override;
  void interrupted() override;

 private:
  struct MouseReport {
    uint16_t col, row, buttons;
    bool motion;
    int wheel;
  };
  struct PendingPress {
    PcKey key;
    bool repeat;
  };

  void startSignalWatcher();
  void serviceSignals();
  [[noreturn]] void windowGone();
  void pump();
  bool waitEvent(int timeoutMs);
  void handle(const SDL_Event& e);
  void onKeyDown(const SDL_KeyboardEvent& e);
  void onText(const char* utf8);
  void flushPendingPress();
  void onMouseButton(const SDL_MouseButtonEvent& e);
  void onMotion(const SDL_MouseMotionEvent& e);
  void pasteText(char* utf8);
  bool toCell(int x, int y, bool clampToScreen, uint16_t& col, uint16_t& row) const;
  void applyMouse(const MouseReport& r);
  void updateShiftFlags();
  bool deliverKey();
  terminal::ScreenSource screenSource() const;
  std::optional<uint64_t> nextWakeMs(std::optional<uint64_t> deadlineMs, uint64_t now);
  void present();
  std::vector<SDL_Rect> paintChangedCells(const terminal::ScreenSource& s, SDL_Surface* target, bool blinkChanged);
  void showPixels(SDL_Surface* window, const std::vector<SDL_Rect>& dirty);
  SDL_Surface* paintTarget(SDL_Surface* window, int cols, int rows);
  void paintFrameColour(SDL_Surface* target, uint8_t border, int cols, int rows);
  void fitWindowToScreen(int cols, int rows);
  void showScreenOfSize(int cols, int rows);
  void fitDisplayToDesktop(const SDL_Rect& usable);
  SDL_Rect usableDesktop() const;
  void userResized(int w, int h);
  void stepScale(int step);
  void layout();
  bool blinkPhase() { return (nowMs() / BLINK_MS) % 2 == 0; }
  void writeTrace(const terminal::ScreenSource& s, SDL_Surface* target);
  void writeTime(const char* what);
  int runInTerminalWindow(const std::vector<std::string>& argv);

  Options options_;
  SDL_Window* window_ = nullptr;
  // The pixels painted: the window's own when they are 32-bit, else a canvas copied into them.
  SDL_Surface* canvas_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels as last painted into (a new one: repaint all)
  uint32_t palette_[16] = {};       // the VGA colours in the painted pixels' format
  bool open_ = false, gone_ = false;
  int displayCols_ = 132, displayRows_ = 60;
  int scale_ = 1;
  int shownCols_ = 0, shownRows_ = 0;  // the screen size the window was last fitted to
  struct PixelSize {
    int w, h;
    bool operator==(const PixelSize&) const = default;
  };
  PixelSize ownSize_{0, 0};              // the window's size as this front-end last set or took it
  std::optional<pc::video::Room> userRoom_;  // the cells of a window the user sized, while it keeps that size
  bool roomRequested_ = false;           // userRoom_ was reported since the editor last had control
  int offsetX_ = 0, offsetY_ = 0;      // where the screen's top left sits in the window
  uint64_t startMs_ = 0;
  uint64_t lastFrameMs_ = 0;
  bool lastBlink_ = true;
  bool redrawNeeded_ = false;
  // What the pixels show, so that a frame paints only the cells that changed.
  bool repaintAll_ = true;
  std::vector<uint16_t> paintedCells_;
  int paintedCols_ = 0, paintedRows_ = 0;
  uint8_t paintedBorder_ = 0;
  int paintedCursor_ = -1;  // the cell the cursor was painted over, -1: none
  CursorRows paintedCursorRows_ = NO_CURSOR;
  Speaker speaker_;
  bool bellPending_ = false;

  WindowKeyboard keyboard_;
  std::optional<PendingPress> pending_;
  // A key of the PC keyboard was just pressed: text the window system reports behind it is that
  // key's (a typing key's character, or none for a keypad digit or a key with Ctrl or Alt, which
  // type by their own word), not typed again.
  bool textOfKeyTaken_ = false;

  std::deque<MouseReport> mouse_;
  uint16_t buttons_ = 0;          // as the window reported them
  uint16_t ignoredButtons_ = 0;   // pressed off the screen, until released
  uint16_t lastButtons_ = 0;      // as the driver has them
  bool mouseReadSinceWait_ = false;
  int idleMouseReads_ = 0;

  std::atomic<bool> endRequested_{false};
  uint32_t wakeEvent_ = 0;

  int traceFrames_ = 0;
  FILE* times_ = nullptr;
};

}  // namespace window
