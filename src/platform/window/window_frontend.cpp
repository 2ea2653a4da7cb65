#include "platform/window/window_frontend.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/clipboard.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/options.h"
#include "platform/pckeys.h"
#include "platform/process.h"
#include "platform/rescue.h"
#include "platform/scancodes.h"
#include "platform/video.h"
#include "platform/window/window_keymap.h"
#include "platform/window/window_trace.h"

namespace window {
namespace {

constexpr int HELD_BUTTON_WAIT_MS = 250;
constexpr uint64_t FRAME_INTERVAL_MS = 50;  // the longest a paste or burst goes without a frame
constexpr int MIN_COLS = 80, MIN_ROWS = 25, MAX_COLS = 132, MAX_ROWS = 60;

uint64_t steadyMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// The pixel size of the window for a screen at a scale: the screen and its frame.
int windowSide(int cells, int cellPixels, int scale) { return (cells * cellPixels + 2 * FRAME_PIXELS) * scale; }

bool isTypingKey(PcKey key) {
  if (key.make == pc::scan::SPACE && !key.grey) return true;
  const pc::keys::PhysicalKey* k = pc::keys::findKey(key.make, key.grey);
  return k && (k->kind == pc::keys::Kind::Letter || k->kind == pc::keys::Kind::Symbol);
}

// The character a typing key gives on the US layout, for a key the window system typed nothing
// for (a layout with a dead key there, say).
int usTyped(PcKey key, bool shift, bool caps) {
  const pc::keys::PhysicalKey* k = pc::keys::findKey(key.make, key.grey);
  const bool letter = k && k->kind == pc::keys::Kind::Letter;
  const uint8_t ch = terminal::usCharOf(key.make, shift != (letter && caps));
  return ch ? ch : TYPED_NONE;
}

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string folders = path;
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

WindowFrontEnd::~WindowFrontEnd() { close(); }

bool WindowFrontEnd::open(const Options& options, std::string& error) {
  options_ = options;
  // SIGTERM and SIGHUP are taken by a thread of their own, so that a wait in the window system's
  // queue wakes for them; SDL must not turn them into a quit of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Blocked now, so that every thread the libraries start inherits the mask; the thread that
  // takes them starts after SDL_Init. Before it the process is single-threaded, and the C
  // library's stdio takes no lock for each character: the X input method reads the locale's
  // Compose table (half a megabyte) one getc at a time, which with a second thread already
  // running made SDL_Init take some 18 ms instead of 12 under a virtual X server.
  sigset_t endSet = endSignals();
  pthread_sigmask(SIG_BLOCK, &endSet, nullptr);
  // The cells are painted straight into the window's pixels, and only those that changed: a
  // graphics context (a GL driver's threads and tens of megabytes) would buy nothing here.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a Wayland display there is nothing to probe for one (the probe costs a library load
  // and complains on standard error): straight to X.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // An editor waiting for keys is no reason to keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  wakeEvent_ = SDL_RegisterEvents(1);
  startSignalWatcher();
  SDL_Rect usable{0, 0, windowSide(80, CELL_WIDTH, 2), windowSide(25, CELL_HEIGHT, 2)};
  SDL_GetDisplayUsableBounds(0, &usable);
  scale_ = options.scale;
  if (scale_ <= 0)
    scale_ = usable.w >= windowSide(80, CELL_WIDTH, 2) && usable.h >= windowSide(25, CELL_HEIGHT, 2) ? 2 : 1;
  // The largest screen the desktop has room for at this scale: what --largest-mode chooses from.
  fitDisplayToDesktop(usable);
  ownSize_ = {windowSide(MIN_COLS, CELL_WIDTH, scale_), windowSide(MIN_ROWS, CELL_HEIGHT, scale_)};
  window_ = SDL_CreateWindow("zolten", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ownSize_.w, ownSize_.h,
                             SDL_WINDOW_RESIZABLE);
  if (!window_ || !SDL_GetWindowSurface(window_)) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    close();
    return false;
  }
  // A window manager keeps the window no smaller than 80 x 25 at 1x.
  SDL_SetWindowMinimumSize(window_, windowSide(MIN_COLS, CELL_WIDTH, 1), windowSide(MIN_ROWS, CELL_HEIGHT, 1));
  shownCols_ = MIN_COLS, shownRows_ = MIN_ROWS;
  layout();
  SDL_StartTextInput();
  const SDL_Keymod mods = SDL_GetModState();
  keyboard_.setLocks(mods & KMOD_CAPS, mods & KMOD_NUM, mods & KMOD_SCROLL);
  if (!options.timesFile.empty()) times_ = std::fopen(options.timesFile.c_str(), "a");
  startMs_ = steadyMs();
  open_ = true;
  // The block Ctrl-Ins puts on the clipboard becomes the window system's clipboard, which this
  // window owns from then on (other programs ask it for the text while it is open).
  pc::clipboard::setSink([](const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); });
  return true;
}

void WindowFrontEnd::close() {
  pc::clipboard::setSink({});
  if (canvas_) SDL_FreeSurface(canvas_);
  if (window_) SDL_DestroyWindow(window_);
  canvas_ = nullptr, surface_ = nullptr, window_ = nullptr;
  if (open_) SDL_Quit();
  open_ = false;
  if (times_) std::fclose(times_);
  times_ = nullptr;
}

// The signals are blocked already (open).
void WindowFrontEnd::startSignalWatcher() {
  const sigset_t set = endSignals();
  std::thread([this, set] {
    int signal = 0;
    while (sigwait(&set, &signal) == 0) {
      endRequested_ = true;
      // Wakes the main thread's wait; the push is safe from any thread.
      SDL_Event wake{};
      wake.type = wakeEvent_;
      if (wakeEvent_ != 0 && wakeEvent_ != uint32_t(-1)) SDL_PushEvent(&wake);
    }
  }).detach();
}

uint64_t WindowFrontEnd::nowMs() { return steadyMs() - startMs_; }

void WindowFrontEnd::serviceSignals() {
  if (endRequested_) windowGone();
}

void WindowFrontEnd::interrupted() { serviceSignals(); }

void WindowFrontEnd::windowGone() {
  gone_ = true;
  speaker_.toneOff();
  close();
  const bool saved = pc::runEmergencySave();
  pc::rescue::printReport();
  throw pc::MachineHalt{saved ? 1 : 3};
}

void WindowFrontEnd::pollInput() {
  if (!open_) return;
  serviceSignals();
  if (keyboard_.keys.empty()) pump();
  deliverKey();
}

bool WindowFrontEnd::inputWaiting() {
  if (!open_) return false;
  if (keyboard_.keys.empty()) pump();
  return !keyboard_.keys.empty();
}

bool WindowFrontEnd::frameDue() { return nowMs() >= lastFrameMs_ + FRAME_INTERVAL_MS; }

void WindowFrontEnd::waitInput(std::optional<uint64_t> deadlineMs) {
  if (!open_) return;
  const uint8_t modeBefore = pc::video::currentMode();
  serviceSignals();
  pump();
  if (!mouse_.empty()) {
    // The editor reads the driver between waits: it sees the next report at its next read.
    if (mouseReadSinceWait_) {
      mouseReadSinceWait_ = false;
      present();
      return;
    }
    for (; !mouse_.empty(); mouse_.pop_front()) applyMouse(mouse_.front());
  }
  mouseReadSinceWait_ = false;
  idleMouseReads_ = 0;
  if (deliverKey() || std::exchange(roomRequested_, false)) return;
  present();
  for (;;) {
    const uint64_t now = nowMs();
    if (deadlineMs && now >= *deadlineMs) return;
    // The sound device is closed once it has nothing to play.
    speaker_.closeIfSilent(SDL_GetTicks64());
    const std::optional<uint64_t> wake = nextWakeMs(deadlineMs, now);
    waitEvent(wake ? int(std::min<uint64_t>(*wake - now, 1u << 30)) : -1);
    serviceSignals();
    if (deliverKey() || !mouse_.empty() || pc::video::currentMode() != modeBefore || std::exchange(roomRequested_, false))
      return;
    if (redrawNeeded_ || blinkPhase() != lastBlink_) present();
  }
}

// The earliest of the editor's deadline, the blink's next change (when anything blinks: no timer
// otherwise) and the closing of the sound device.
std::optional<uint64_t> WindowFrontEnd::nextWakeMs(std::optional<uint64_t> deadlineMs, uint64_t now) {
  std::optional<uint64_t> wake = deadlineMs;
  auto atTheLatest = [&](uint64_t at) { wake = wake ? std::min(*wake, at) : at; };
  if (anythingBlinks(screenSource(), options_.brightBackground)) atTheLatest((now / BLINK_MS + 1) * BLINK_MS);
  if (std::optional<uint64_t> close = speaker_.closeDueMs()) {
    const uint64_t ticks = SDL_GetTicks64();
    atTheLatest(now + (*close > ticks ? *close - ticks : 0));
  }
  return wake;
}

void WindowFrontEnd::beforeMouseRead() {
  if (!open_) return;
  serviceSignals();
  if (keyboard_.keys.empty()) pump();
  deliverKey();
  mouseReadSinceWait_ = true;
  if (!mouse_.empty()) {
    applyMouse(mouse_.front());
    mouse_.pop_front();
    idleMouseReads_ = 0;
    return;
  }
  // A loop that reads the driver until a held button changes, with no wait between the reads,
  // would spin: it waits for the window's next event instead.
  if (lastButtons_ == 0 || ++idleMouseReads_ < 2) return;
  present();
  waitEvent(HELD_BUTTON_WAIT_MS);
  serviceSignals();
  deliverKey();
  if (!mouse_.empty()) {
    applyMouse(mouse_.front());
    mouse_.pop_front();
    idleMouseReads_ = 0;
  }
}

// Waits for the next event (up to timeoutMs; -1: no limit), then takes every event there is.
bool WindowFrontEnd::waitEvent(int timeoutMs) {
  SDL_Event e;
  const int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
  if (got) handle(e);
  pump();
  return got;
}

void WindowFrontEnd::pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  // A key that types is reported before its text; once the queue is empty no text is coming.
  flushPendingPress();
  for (; keyboard_.foreignChars > 0; keyboard_.foreignChars--) pc::kbd::refuseCharacter();
}

void WindowFrontEnd::handle(const SDL_Event& e) {
  if (e.type != SDL_TEXTINPUT) flushPendingPress();
  switch (e.type) {
    case SDL_KEYDOWN: onKeyDown(e.key); break;
    case SDL_KEYUP:
      if (std::optional<PcKey> key = pcKeyOf(e.key.keysym.scancode)) keyboard_.release(*key);
      updateShiftFlags();
      break;
    case SDL_TEXTINPUT: onText(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: onMouseButton(e.button); break;
    case SDL_MOUSEMOTION: onMotion(e.motion); break;
    case SDL_MOUSEWHEEL:
      if (options_.mouse && e.wheel.y != 0) {
        // Positive y is away from the user, which the driver counts as negative.
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y;
        MouseReport r = mouse_.empty() ? MouseReport{0, 0, buttons_, false, 0} : mouse_.back();
        int x, y;
        SDL_GetMouseState(&x, &y);
        if (toCell(x, y, true, r.col, r.row)) mouse_.push_back({r.col, r.row, lastButtons_, false, notches});
      }
      break;
    case SDL_QUIT:
      // The close button: the editor's own way out, which asks about modified texts.
      keyboard_.inject(0x00, pc::scan::X, terminal::ALT_L);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (PixelSize{e.window.data1, e.window.data2} != ownSize_) userResized(e.window.data1, e.window.data2);
          layout();
          redrawNeeded_ = repaintAll_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED: redrawNeeded_ = repaintAll_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keyboard_.focusLost();
          // Releases the window will not report once another window has the mouse.
          if (buttons_) {
            buttons_ = ignoredButtons_ = 0;
            MouseReport r = mouse_.empty() ? MouseReport{0, 0, 0, false, 0} : mouse_.back();
            r.buttons = 0, r.motion = false, r.wheel = 0;
            mouse_.push_back(r);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
          const SDL_Keymod mods = SDL_GetModState();
          keyboard_.setLocks(mods & KMOD_CAPS, mods & KMOD_NUM, mods & KMOD_SCROLL);
          break;
        }
        default: break;
      }
      break;
    default: break;
  }
}

void WindowFrontEnd::onKeyDown(const SDL_KeyboardEvent& e) {
  writeTime("key");
  std::optional<PcKey> key = pcKeyOf(e.keysym.scancode);
  if (!key) return;
  textOfKeyTaken_ = true;
  const bool repeat = e.repeat != 0;
  // Shift-F12 and Shift-F11: the window's own keys for its scale.
  if ((*key == PcKey{pc::scan::F12, false} || *key == PcKey{pc::scan::F11, false}) && keyboard_.shiftHeld() &&
      !keyboard_.ctrlHeld() && !keyboard_.altHeld()) {
    if (!repeat) stepScale(key->make == pc::scan::F12 ? +1 : -1);
    return;
  }
  // Shift-Ins (the grey one) pastes the window system's clipboard, as a terminal does.
  if (*key == PcKey{pc::scan::INS, true} && keyboard_.shiftHeld() && !keyboard_.ctrlHeld() &&
      !keyboard_.altHeld()) {
    if (!repeat && SDL_HasClipboardText()) pasteText(SDL_GetClipboardText());
    return;
  }
  // The character a typing key gives comes in the text event behind it, on the user's layout.
  if (isTypingKey(*key) && !keyboard_.ctrlHeld() && !keyboard_.altHeld()) {
    pending_ = PendingPress{*key, repeat};
    return;
  }
  keyboard_.press(*key, repeat, TYPED_NONE);
  updateShiftFlags();
}

void WindowFrontEnd::onText(const char* utf8) {
  if (!pending_) {
    // Text of no key of the PC keyboard (an input method's or a compose sequence's, a key the PC
    // lacks) is typed as the terminal types what comes in that way.
    if (!textOfKeyTaken_ && !keyboard_.ctrlHeld() && !keyboard_.altHeld()) keyboard_.typeText(utf8);
    return;
  }
  const std::string_view text = utf8;
  size_t i = 0;
  const char32_t ch = text.empty() ? 0 : pc::cp866::decodeUtf8(text, i);
  const int byte = ch ? pc::cp866::fromUnicode(ch) : -1;
  const PendingPress press = *pending_;
  pending_.reset();
  keyboard_.press(press.key, press.repeat, byte >= 0 ? byte : TYPED_FOREIGN, ch);
}

void WindowFrontEnd::flushPendingPress() {
  textOfKeyTaken_ = false;
  if (!pending_) return;
  const PendingPress press = *pending_;
  pending_.reset();
  keyboard_.press(press.key, press.repeat, usTyped(press.key, keyboard_.shiftHeld(), keyboard_.flags() & pc::kbd::CAPS_ON));
}

void WindowFrontEnd::pasteText(char* utf8) {
  if (!utf8) return;
  keyboard_.pasteUtf8(utf8);
  SDL_free(utf8);
}

// The cell under a point of the window; false for a point off the screen (unless clamped to it).
bool WindowFrontEnd::toCell(int x, int y, bool clampToScreen, uint16_t& col, uint16_t& row) const {
  const int cols = pc::video::columns(), rows = pc::video::rows();
  int c = x - offsetX_ < 0 ? -1 : (x - offsetX_) / (CELL_WIDTH * scale_);
  int r = y - offsetY_ < 0 ? -1 : (y - offsetY_) / (CELL_HEIGHT * scale_);
  const bool inside = c >= 0 && r >= 0 && c < cols && r < rows;
  if (!inside && !clampToScreen) return false;
  col = static_cast<uint16_t>(std::clamp(c, 0, cols - 1));
  row = static_cast<uint16_t>(std::clamp(r, 0, rows - 1));
  return true;
}

void WindowFrontEnd::onMouseButton(const SDL_MouseButtonEvent& e) {
  if (e.button == SDL_BUTTON_MIDDLE) {
    // The middle button pastes the selection, as it does in a terminal.
    if (e.state == SDL_PRESSED && SDL_HasPrimarySelectionText()) pasteText(SDL_GetPrimarySelectionText());
    return;
  }
  if (!options_.mouse) return;
  const uint16_t bit = e.button == SDL_BUTTON_LEFT ? pc::mouse::LEFT : e.button == SDL_BUTTON_RIGHT ? pc::mouse::RIGHT : 0;
  if (!bit) return;
  uint16_t col, row;
  const bool onScreen = toCell(e.x, e.y, false, col, row);
  toCell(e.x, e.y, true, col, row);
  if (e.state == SDL_PRESSED) {
    buttons_ |= bit;
    // A press off the screen (on the frame) is no press of the PC's mouse, which cannot leave
    // its screen; its button stays out until it is released.
    if (!onScreen) ignoredButtons_ |= bit;
  } else {
    buttons_ &= static_cast<uint16_t>(~bit);
    ignoredButtons_ &= static_cast<uint16_t>(~bit);
  }
  mouse_.push_back({col, row, static_cast<uint16_t>(buttons_ & ~ignoredButtons_), false, 0});
}

void WindowFrontEnd::onMotion(const SDL_MouseMotionEvent& e) {
  if (!options_.mouse) return;
  uint16_t col, row;
  toCell(e.x, e.y, true, col, row);
  const MouseReport r{col, row, static_cast<uint16_t>(buttons_ & ~ignoredButtons_), true, 0};
  // Moves one after another need only the last one; a press or release is kept where it happened.
  if (!mouse_.empty() && mouse_.back().motion && mouse_.back().buttons == r.buttons) {
    mouse_.back() = r;
    return;
  }
  if (mouse_.empty() && r.buttons == 0) {
    // No button held and nothing queued: the driver just follows.
    pc::mouse::moveTo(static_cast<uint16_t>(col * 8), static_cast<uint16_t>(row * 8), lastButtons_);
    return;
  }
  mouse_.push_back(r);
}

void WindowFrontEnd::applyMouse(const MouseReport& r) {
  lastButtons_ = r.buttons;
  pc::mouse::moveTo(static_cast<uint16_t>(r.col * 8), static_cast<uint16_t>(r.row * 8), r.buttons);
  if (r.wheel) pc::mouse::turnWheel(r.wheel);
}

// The shift keys as the PC's keyboard shows them between keys: the flags change as they are
// pressed, while no key waits in the buffer (a waiting key's own flags are kept for it).
void WindowFrontEnd::updateShiftFlags() {
  if (keyboard_.keys.empty() && !pc::kbd::bufferHasKey()) pc::kbd::setShiftFlags(keyboard_.flags(), keyboard_.flags2());
}

bool WindowFrontEnd::deliverKey() {
  if (keyboard_.keys.empty() || pc::kbd::bufferHasKey()) return false;
  const pc::kbd::Key key = keyboard_.keys.front();
  if (!pc::kbd::deliverKey(key)) return false;
  keyboard_.keys.pop_front();
  if (!options_.traceFolder.empty()) traceKey(options_.traceFolder, key);
  return true;
}

void WindowFrontEnd::fitWindowToScreen(int cols, int rows) {
  shownCols_ = cols, shownRows_ = rows;
  userRoom_.reset();
  ownSize_ = {windowSide(cols, CELL_WIDTH, scale_), windowSide(rows, CELL_HEIGHT, scale_)};
  SDL_SetWindowSize(window_, ownSize_.w, ownSize_.h);
  layout();
  repaintAll_ = true;
}

// The screen the editor set: the window takes its size, unless the user gave the window a size of
// their own that has room for it (then it stays, and the screen is centred in the frame colour).
void WindowFrontEnd::showScreenOfSize(int cols, int rows) {
  if (userRoom_ && cols <= userRoom_->cols && rows <= userRoom_->rows) {
    shownCols_ = cols, shownRows_ = rows;
    layout();
    repaintAll_ = true;
    return;
  }
  fitWindowToScreen(cols, rows);
}

// The largest screen the desktop has room for at the scale, which the editor's modes must fit.
void WindowFrontEnd::fitDisplayToDesktop(const SDL_Rect& usable) {
  displayCols_ = std::clamp((usable.w / scale_ - 2 * FRAME_PIXELS) / CELL_WIDTH, MIN_COLS, MAX_COLS);
  displayRows_ = std::clamp((usable.h / scale_ - 2 * FRAME_PIXELS) / CELL_HEIGHT, MIN_ROWS, MAX_ROWS);
  if (open_) pc::video::setDisplayLimit(displayCols_, displayRows_);
}

SDL_Rect WindowFrontEnd::usableDesktop() const {
  SDL_Rect usable{0, 0, windowSide(shownCols_, CELL_WIDTH, scale_), windowSide(shownRows_, CELL_HEIGHT, scale_)};
  SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
  return usable;
}

// The user gave the window a size (a window manager's resize, maximising, or an X client's): the
// scale stays while 80 x 25 fits the window at it (else the largest that fits, at least 1), and the
// cells the window has room for at that scale go to the editor, which chooses its mode from them
// where it next waits for a key. The window keeps the user's size; the editor's own changes of
// mode make it the screen's size again (showScreenOfSize), and that size is not taken for the
// user's (ownSize_).
void WindowFrontEnd::userResized(int w, int h) {
  int scale = scale_;
  while (scale > 1 && (w < windowSide(MIN_COLS, CELL_WIDTH, scale) || h < windowSide(MIN_ROWS, CELL_HEIGHT, scale))) scale--;
  if (scale != scale_) {
    scale_ = scale;
    fitDisplayToDesktop(usableDesktop());
  }
  const pc::video::Room room{(w / scale_ - 2 * FRAME_PIXELS) / CELL_WIDTH, (h / scale_ - 2 * FRAME_PIXELS) / CELL_HEIGHT};
  userRoom_ = room;
  ownSize_ = {w, h};
  pc::video::requestRoom(room.cols, room.rows);
  roomRequested_ = true;
}

// One scale larger or smaller, from 1 to the largest at which the screen still fits the desktop;
// the window takes the screen's size at it.
void WindowFrontEnd::stepScale(int step) {
  const SDL_Rect usable = usableDesktop();
  int fits = pc::MAX_SCALE;
  while (fits > 1 && (windowSide(shownCols_, CELL_WIDTH, fits) > usable.w || windowSide(shownRows_, CELL_HEIGHT, fits) > usable.h))
    fits--;
  const int scale = std::clamp(scale_ + step, 1, std::max(fits, 1));
  if (scale == scale_) return;
  scale_ = scale;
  // The screen fits the desktop at the new scale, so the mode the editor has stays offered.
  fitDisplayToDesktop(usable);
  fitWindowToScreen(shownCols_, shownRows_);
  redrawNeeded_ = true;
}

// The screen centred in the window as it is now; at its top left while the window is smaller
// than the screen (until the editor takes the room the user gave it), and cut at its right and
// bottom then.
void WindowFrontEnd::layout() {
  int w, h;
  SDL_GetWindowSize(window_, &w, &h);
  offsetX_ = std::max(0, (w - shownCols_ * CELL_WIDTH * scale_) / 2);
  offsetY_ = std::max(0, (h - shownRows_ * CELL_HEIGHT * scale_) / 2);
}

terminal::ScreenSource WindowFrontEnd::screenSource() const { return terminal::currentScreen(); }

void WindowFrontEnd::present() {
  if (!open_ || gone_) return;
  const terminal::ScreenSource s = screenSource();
  if (s.cols != shownCols_ || s.rows != shownRows_) showScreenOfSize(s.cols, s.rows);
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (!window) return;
  if (window != surface_ || s.cols != paintedCols_ || s.rows != paintedRows_ || s.border != paintedBorder_)
    repaintAll_ = true;
  SDL_Surface* target = paintTarget(window, s.cols, s.rows);
  if (!target) return;
  const bool blinkChanged = blinkPhase() != lastBlink_;
  lastBlink_ = blinkPhase();

  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  if (repaintAll_) {
    paintFrameColour(target, s.border, s.cols, s.rows);
    paintedCells_.assign(size_t(s.cols) * size_t(s.rows), 0);
  }
  const std::vector<SDL_Rect> dirty = paintChangedCells(s, target, blinkChanged);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  paintedCols_ = s.cols, paintedRows_ = s.rows, paintedBorder_ = s.border;
  surface_ = window;
  showPixels(window, dirty);
  // The driver draws its own pointer into the cells; the window system's arrow is shown only
  // while the driver's is not.
  SDL_ShowCursor(pc::mouse::installed() && pc::mouse::pointerShown() ? SDL_DISABLE : SDL_ENABLE);
  writeTime("frame");
  // The trace shows the window's own pixels where they are 32-bit.
  if (!options_.traceFolder.empty()) writeTrace(s, window->format->BytesPerPixel == 4 ? window : target);
  if (bellPending_) speaker_.bell();
  bellPending_ = false;
  lastFrameMs_ = nowMs();
  redrawNeeded_ = false;
}

// Paints the cells whose pixels differ from what was painted (all of them after repaintAll_):
// a new character or attribute, a blinking cell when the phase changed, the cursor's old and new
// cell. Returns the rectangles painted, one a row.
std::vector<SDL_Rect> WindowFrontEnd::paintChangedCells(const terminal::ScreenSource& s, SDL_Surface* target,
                                                        bool blinkChanged) {
  const bool onScreen = s.cursorRow >= 0 && s.cursorRow < s.rows && s.cursorCol >= 0 && s.cursorCol < s.cols;
  const CursorRows cursor = s.cursorVisible && onScreen && lastBlink_ ? cursorRows(s.shapeStart, s.shapeEnd) : NO_CURSOR;
  const int cursorCell = cursor.none() ? -1 : s.cursorRow * s.cols + s.cursorCol;
  const bool cursorMoved = cursorCell != paintedCursor_ || cursor != paintedCursorRows_;
  const int pitch = target->pitch / 4, cellW = CELL_WIDTH * scale_, cellH = CELL_HEIGHT * scale_;
  std::vector<SDL_Rect> dirty;
  for (int row = 0; row < s.rows; row++) {
    int first = -1, last = -1;
    for (int col = 0; col < s.cols; col++) {
      const int index = row * s.cols + col;
      const uint16_t cell = s.cells[row * s.stride + col];
      const bool changed = repaintAll_ || cell != paintedCells_[size_t(index)] ||
                           (blinkChanged && cellBlinks(cell, options_.brightBackground)) ||
                           (cursorMoved && (index == cursorCell || index == paintedCursor_));
      if (!changed) continue;
      CellLook look;
      look.blinkShown = lastBlink_;
      look.brightBackground = options_.brightBackground;
      if (index == cursorCell) look.cursor = cursor;
      uint32_t* at = static_cast<uint32_t*>(target->pixels) + size_t(offsetY_ + row * cellH) * size_t(pitch) +
                     size_t(offsetX_ + col * cellW);
      paintCell(cell, look, palette_, scale_, at, pitch);
      paintedCells_[size_t(index)] = cell;
      if (first < 0) first = col;
      last = col;
    }
    if (first >= 0) dirty.push_back({offsetX_ + first * cellW, offsetY_ + row * cellH, (last - first + 1) * cellW, cellH});
  }
  paintedCursor_ = cursorCell;
  paintedCursorRows_ = cursor;
  return dirty;
}

// Hands the painted pixels to the window system: all of them after a repaint, else the rectangles
// that changed.
void WindowFrontEnd::showPixels(SDL_Surface* window, const std::vector<SDL_Rect>& dirty) {
  if (repaintAll_) {
    if (canvas_) SDL_BlitSurface(canvas_, nullptr, window, nullptr);
    SDL_UpdateWindowSurface(window_);
  } else if (!dirty.empty()) {
    const SDL_Rect whole{0, 0, window->w, window->h};
    std::vector<SDL_Rect> shown;
    for (SDL_Rect r : dirty) {
      SDL_Rect cut;
      if (!SDL_IntersectRect(&r, &whole, &cut)) continue;
      if (canvas_) SDL_BlitSurface(canvas_, &cut, window, &cut);
      shown.push_back(cut);
    }
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), int(shown.size()));
  }
  repaintAll_ = false;
}

// Where the cells are painted: the window's pixels when they are 32-bit and hold the whole screen,
// else a 32-bit canvas that holds both the window and the screen (copied into the window, cut to
// it). A new one takes the palette in its format.
SDL_Surface* WindowFrontEnd::paintTarget(SDL_Surface* window, int cols, int rows) {
  SDL_Surface* target = window;
  const int w = std::max(window->w, offsetX_ + cols * CELL_WIDTH * scale_);
  const int h = std::max(window->h, offsetY_ + rows * CELL_HEIGHT * scale_);
  if (window->format->BytesPerPixel != 4 || w != window->w || h != window->h) {
    if (!canvas_ || canvas_->w != w || canvas_->h != h) {
      if (canvas_) SDL_FreeSurface(canvas_);
      canvas_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
      repaintAll_ = true;
    }
    target = canvas_;
  } else if (canvas_) {
    SDL_FreeSurface(canvas_);
    canvas_ = nullptr;
    repaintAll_ = true;
  }
  if (target && repaintAll_)
    for (int i = 0; i < 16; i++) {
      const uint32_t c = vgaColour(uint8_t(i));
      palette_[i] = SDL_MapRGB(target->format, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    }
  return target;
}

// Around the screen only: the cells are painted over everything inside it anyway.
void WindowFrontEnd::paintFrameColour(SDL_Surface* target, uint8_t border, int cols, int rows) {
  const uint32_t c = vgaColour(border);
  const uint32_t colour = SDL_MapRGB(target->format, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
  const int w = target->w, h = target->h, right = offsetX_ + cols * CELL_WIDTH * scale_,
            bottom = offsetY_ + rows * CELL_HEIGHT * scale_;
  const SDL_Rect around[] = {{0, 0, w, offsetY_},
                             {0, bottom, w, h - bottom},
                             {0, offsetY_, offsetX_, bottom - offsetY_},
                             {right, offsetY_, w - right, bottom - offsetY_}};
  for (const SDL_Rect& r : around)
    if (r.w > 0 && r.h > 0) SDL_FillRect(target, &r, colour);
}

void WindowFrontEnd::writeTime(const char* what) {
  if (!times_) return;
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  std::fprintf(times_, "%s %lld\n", what, static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec);
  std::fflush(times_);
}

// The frame as the tests see it: the window's pixels, and the cells they show.
void WindowFrontEnd::writeTrace(const terminal::ScreenSource& s, SDL_Surface* target) {
  TraceFrame frame;
  frame.number = ++traceFrames_;
  SDL_GetWindowPosition(window_, &frame.left, &frame.top);
  frame.scale = scale_, frame.x = offsetX_, frame.y = offsetY_;
  frame.blinkShown = lastBlink_;
  writeTraceFrame(options_.traceFolder, s, frame, target);
}

// The shell and RUN need a terminal: a terminal window of the user's (x-terminal-emulator) runs
// the program and waits for Enter before it closes, so that its output can be read. The exit code
// comes back through a file, as the terminal program does not pass it on.
int WindowFrontEnd::runProgram(const std::vector<std::string>& argv) {
  const int status = runInTerminalWindow(argv);
  if (!options_.traceFolder.empty()) traceProgramEnd(options_.traceFolder, status);
  return status;
}

int WindowFrontEnd::runInTerminalWindow(const std::vector<std::string>& argv) {
  if (!onPath("x-terminal-emulator")) return -1;
  char statusPath[] = "/tmp/zolten-run-XXXXXX";
  const int fd = mkstemp(statusPath);
  if (fd < 0) return -1;
  ::close(fd);
  std::vector<std::string> wrapped = {
      "x-terminal-emulator", "-e", "sh", "-c",
      "f=$1; shift; \"$@\"; s=$?; printf '%s' \"$s\" >\"$f\"; printf '\\n[%s] Enter: назад в редактор' \"$s\"; read r; exit 0",
      "zolten", statusPath};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  pc::process::runAndWait(wrapped, true);
  serviceSignals();
  int status = -1;
  if (FILE* f = std::fopen(statusPath, "r")) {
    if (std::fscanf(f, "%d", &status) != 1) status = -1;
    std::fclose(f);
  }
  std::remove(statusPath);
  redrawNeeded_ = true;
  return status;
}

}  // namespace window
