#include "platform/terminal/terminal_frontend.h"

#include <termios.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "platform/charset.h"
#include "platform/clipboard.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/rescue.h"
#include "platform/terminal/term_clipboard.h"
#include "platform/terminal/term_decoder.h"
#include "platform/terminal/term_frame.h"
#include "platform/video.h"

namespace terminal {
namespace {

constexpr int KITTY_FLAGS_WANTED = 31;  // every enhancement: events, alternate keys, all keys, text
constexpr uint64_t REPLY_WAIT_MS = 1000;  // a terminal that has not answered by then never will
constexpr int HELD_BUTTON_WAIT_MS = 250;
constexpr int64_t FRAME_INTERVAL_MS = 50;
constexpr int PASTE_REST_WAIT_MS = 500;  // a paste whose text pauses this long has lost its end mark  // the longest a paste or burst goes without a frame

uint64_t monotonicNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

bool envIs(const char* name, std::initializer_list<const char*> values) {
  const char* v = std::getenv(name);
  if (!v) return false;
  for (const char* value : values)
    if (std::strcmp(v, value) == 0) return true;
  return false;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool envStartsWith(const char* name, const char* prefix) {
  const char* v = std::getenv(name);
  return v && startsWith(v, prefix);
}

// For the tests of what ends a run that never waits: with ZOLTEN_TEST_SPIN_BYTE set to a
// number, that byte from the terminal makes the editor loop for ever without waiting, as a
// fault in a loop of the editor would. Unset, nothing is looked at.
void spinWhenAsked(const std::string& bytes) {
  static const int spinByte = [] {
    const char* v = std::getenv("ZOLTEN_TEST_SPIN_BYTE");
    return v && *v ? std::atoi(v) : -1;
  }();
  if (spinByte < 0 || bytes.find(static_cast<char>(spinByte)) == std::string::npos) return;
  volatile uint64_t turns = 0;
  for (;;) turns = turns + 1;
}

// A terminal whose locale is not UTF-8 (KOI8-R, CP1251) is read and written in its own set.
const pc::Charset& localeCharset() {
  static const pc::Charset charset = pc::Charset::ofLocale();
  return charset;
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd() : input_(Decoder::Options{}) {}

TerminalFrontEnd::~TerminalFrontEnd() { close(); }

bool TerminalFrontEnd::open(const Options& options, std::string& error) {
  options_ = options;
  if (!tty_.open(error)) return false;
  linuxConsole_ = tty_.consoleModifiers().has_value() || envIs("TERM", {"linux"});

  Decoder::Options decoding;
  decoding.escDelayMs = static_cast<uint64_t>(std::max(0, options.escDelayMs));
  decoding.linuxConsole = linuxConsole_;
  decoding.eraseIsCtrlH = tty_.original().c_cc[VERASE] == 0x08;
  const pc::Charset& charset = localeCharset();
  if (!charset.utf8()) decoding.eightBit = &charset.characters();
  input_ = TerminalInput(decoding);

  RenderOptions drawing;
  drawing.truecolor = envIs("COLORTERM", {"truecolor", "24bit"});
  drawing.brightBackground = options.brightBackground;
  drawing.scrollSequences = !linuxConsole_;
  drawing.boldForBright = linuxConsole_;
  // GNU screen erases with the terminal's default colours unless told otherwise (defbce); a
  // tmux inside it says so when it answers the version query.
  drawing.backgroundErase = !std::getenv("STY");
  if (!charset.utf8()) drawing.glyphs = &charset.glyphs();
  renderer_ = Renderer(drawing);

  modes_ = TtyModes{};
  modes_.mouse = options.mouse;
  // The Linux console takes OSC for its palette: it gets no title.
  if (!linuxConsole_) modes_.windowTitle = "zolten";
  if (!tty_.size(cols_, rows_)) cols_ = 80, rows_ = 25;
  startNs_ = monotonicNs();
  if (!tty_.enter(modes_)) {
    tty_.leave();
    error = "cannot set up the terminal";
    return false;
  }
  open_ = true;
  if (osc52Wanted(linuxConsole_)) pc::clipboard::setSink([this](const std::string& utf8) { putOnClipboard(utf8); });
  // xterm names itself in the environment (which a multiplexer inside it inherits: those
  // answer XTVERSION themselves, or are GNU screen, which must not get the mode).
  versionAllowsModifyOtherKeys_ =
      std::getenv("XTERM_VERSION") && !std::getenv("TMUX") && !std::getenv("STY") && envStartsWith("TERM", "xterm");
  if (!linuxConsole_) {
    // kitty keyboard flags, terminal name, synchronized output, the cursor style (DECRQSS for
    // DECSCUSR; not under GNU screen, which passes such strings on to the terminal it runs in),
    // and DA1, which every terminal answers and so marks the end of the answers.
    std::string queries = "\x1b[?u\x1b[>0q\x1b[?2026$p";
    if (!std::getenv("STY")) queries += "\x1bP$q q\x1b\\";
    tty_.write(queries + "\x1b[c");
    repliesAwaited_ = true;
    input_.expectStringReplies(true);
  }
  return true;
}

void TerminalFrontEnd::close() {
  if (!open_) return;
  open_ = false;
  pc::clipboard::setSink({});
  if (!gone_ && bells_) tty_.write("\a");
  tty_.leave();
}

uint64_t TerminalFrontEnd::nowMs() { return (monotonicNs() - startNs_) / 1000000; }

// Frames are timed for every key of a paste: the coarse clock (a few milliseconds fine) is
// enough and costs a fraction of the precise one.
int64_t TerminalFrontEnd::coarseNowMs() const {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return (static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec - static_cast<int64_t>(startNs_)) / 1000000;
}

void TerminalFrontEnd::pollInput() {
  if (!open_ || gone_) return;
  serviceSignals();
  // Keys already decoded go first: the terminal is read again when they are used up, so that
  // a paste costs no system call a key.
  if (input_.keys.empty()) {
    if (!readInput(0)) terminalGone();
    input_.expire(nowMs());
  }
  deliverKey();
}

bool TerminalFrontEnd::inputWaiting() {
  if (!open_ || gone_) return false;
  if (!input_.keys.empty()) return true;
  if (!readInput(0)) terminalGone();
  return !input_.keys.empty();
}

void TerminalFrontEnd::setTitle(const std::string& title) {
  if (!open_ || gone_ || !modes_.windowTitle || *modes_.windowTitle == title) return;
  modes_.windowTitle = title;
  tty_.showTitle(modes_);
}

void TerminalFrontEnd::putOnClipboard(const std::string& utf8) {
  if (!open_ || gone_ || utf8.size() > OSC52_MAX_TEXT) return;
  const pc::Charset& charset = localeCharset();
  tty_.write(osc52Sequence(charset.utf8() ? utf8 : charset.fromUtf8(utf8)));
}

std::optional<int> TerminalFrontEnd::dropPaste() {
  if (!open_ || gone_ || !input_.pasting()) return std::nullopt;
  input_.dropPaste();
  // The rest of a long paste is still on its way: it is read and dropped up to its end mark, so
  // that the count is whole and no pasted line reaches the text after the refusal.
  while (input_.droppingPaste()) {
    std::optional<std::string> bytes = tty_.read(PASTE_REST_WAIT_MS);
    if (!bytes) terminalGone();
    if (bytes->empty()) {
      input_.stopDroppingPaste();
      break;
    }
    input_.feed(*bytes, nowMs());
    handleReplies();
  }
  return input_.droppedPasteLines();
}

bool TerminalFrontEnd::frameDue() { return coarseNowMs() >= lastFrameMs_ + FRAME_INTERVAL_MS; }

void TerminalFrontEnd::waitInput(std::optional<uint64_t> deadlineMs) {
  if (!open_ || gone_) return;
  // A resize that takes the current mode away sets mode 03h and clears the screen: the editor
  // must look at once to draw it again.
  const uint8_t modeBefore = pc::video::currentMode();
  auto modeChanged = [&] { return pc::video::currentMode() != modeBefore; };
  serviceSignals();
  if (modeChanged()) return;
  if (!readInput(0)) terminalGone();
  input_.expire(nowMs());
  if (!input_.mouse.empty()) {
    // The editor reads the driver between waits: it sees the next report at its next read.
    if (mouseReadSinceWait_) {
      mouseReadSinceWait_ = false;
      present();
      return;
    }
    // Nobody reads the mouse now: the driver just follows.
    for (; !input_.mouse.empty(); input_.mouse.pop_front()) applyMouse(input_.mouse.front());
  }
  mouseReadSinceWait_ = false;
  idleMouseReads_ = 0;
  if (deliverKey()) return;
  present();
  for (;;) {
    const uint64_t now = nowMs();
    if (deadlineMs && now >= *deadlineMs) return;
    std::optional<uint64_t> wake = deadlineMs;
    if (std::optional<uint64_t> esc = input_.deadline()) wake = wake ? std::min(*wake, *esc) : *esc;
    // No deadline: sleep until the terminal or a signal has something.
    int timeout = wake ? static_cast<int>(std::min<uint64_t>(*wake > now ? *wake - now : 0, INT_MAX)) : -1;
    if (!readInput(timeout)) terminalGone();
    serviceSignals();
    input_.expire(nowMs());
    if (deliverKey() || !input_.mouse.empty() || modeChanged()) return;
    // A prefix key gives the editor no key: its mark is shown while the next key is awaited.
    presentIfMarkChanged();
  }
}

void TerminalFrontEnd::beforeMouseRead() {
  if (!open_ || gone_) return;
  serviceSignals();
  // Behind keys already decoded, what the terminal sends next is read when they are used up.
  if (input_.keys.empty()) {
    if (!readInput(0)) terminalGone();
    input_.expire(nowMs());
  }
  deliverKey();
  mouseReadSinceWait_ = true;
  if (!input_.mouse.empty()) {
    applyMouse(input_.mouse.front());
    input_.mouse.pop_front();
    idleMouseReads_ = 0;
    return;
  }
  // A loop that reads the driver until a held button changes, with no wait between the reads,
  // would spin: it waits for the terminal's next report instead.
  if (lastButtons_ == 0 || ++idleMouseReads_ < 2) return;
  present();
  if (!readInput(HELD_BUTTON_WAIT_MS)) terminalGone();
  serviceSignals();
  input_.expire(nowMs());
  deliverKey();
  if (!input_.mouse.empty()) {
    applyMouse(input_.mouse.front());
    input_.mouse.pop_front();
    idleMouseReads_ = 0;
  }
}

void TerminalFrontEnd::toneOn(unsigned) {
  // The refusal tone has no terminal counterpart but the bell.
  bells_++;
}

int TerminalFrontEnd::runProgram(const std::vector<std::string>& argv) {
  if (!open_ || gone_) return pc::process::runAndWait(argv, false);
  tty_.leave();
  tty_.holdKeyboardSignals(true);
  int result = pc::process::runAndWait(argv, false);
  tty_.holdKeyboardSignals(false);
  tty_.takeForeground();
  if (!takeBack()) terminalGone();
  serviceSignals();
  return result;
}

bool TerminalFrontEnd::takeBack() {
  // Still set up after a stop it could not see coming: undone first, so that nothing (the
  // kitty flags, above all) is pushed twice.
  if (tty_.entered()) tty_.leave();
  updateSize();
  renderer_.invalidate();
  return tty_.enter(modes_);
}

void TerminalFrontEnd::interrupted() {
  // SIGTERM or SIGHUP in a call that waits for a device or a program: the run ends there.
  if (open_ && !gone_ && tty_.endRequested()) terminalGone();
}

void TerminalFrontEnd::serviceSignals() {
  PendingSignals s = tty_.takeSignals();
  if (s.hangup || s.terminate) terminalGone();
  if (s.resumed && !takeBack()) terminalGone();
  if (s.resized && !s.resumed) updateSize();
  if (repliesAwaited_ && nowMs() > REPLY_WAIT_MS) {
    repliesAwaited_ = false;
    input_.expectStringReplies(false);
  }
  if ((s.resized || s.resumed) && tty_.entered()) present();
}

void TerminalFrontEnd::terminalGone() {
  tty_.takeEnd();
  gone_ = true;
  tty_.leave();
  // Exit code 1 says the text was saved: only when every modified text reached a recovery file;
  // 3 (changes discarded) otherwise. Where they went is told after the terminal is restored.
  const bool saved = pc::runEmergencySave();
  pc::rescue::printReport();
  throw pc::MachineHalt{saved ? 1 : 3};
}

bool TerminalFrontEnd::readInput(int timeoutMs) {
  std::optional<std::string> bytes = tty_.read(timeoutMs);
  if (!bytes) return false;
  if (bytes->empty()) return true;
  spinWhenAsked(*bytes);
  if (linuxConsole_) input_.setConsoleState(tty_.consoleModifiers().value_or(0), tty_.consoleLocks());
  input_.feed(*bytes, nowMs());
  handleReplies();
  for (; input_.foreignChars > 0; input_.foreignChars--) pc::kbd::refuseCharacter();
  return true;
}

void TerminalFrontEnd::handleReplies() {
  while (!input_.replies.empty()) {
    Reply r = input_.replies.front();
    input_.replies.pop_front();
    switch (r.kind) {
      case InputEvent::Kind::KITTY_FLAGS:
        if (kitty_ == KittyState::UNKNOWN) {
          // The protocol is there: push the flags, then ask which ones took effect.
          modes_.kittyKeyboard = true;
          modes_.kittyFlags = KITTY_FLAGS_WANTED;
          tty_.setModes(modes_);
          tty_.write("\x1b[?u");
          kitty_ = KittyState::PUSHED;
        } else if (kitty_ == KittyState::PUSHED) {
          input_.setKittyFlags(r.value);
          kitty_ = KittyState::DONE;
        }
        break;
      case InputEvent::Kind::VERSION:
        if (startsWith(r.text, "XTerm") || startsWith(r.text, "foot") || startsWith(r.text, "tmux"))
          versionAllowsModifyOtherKeys_ = true;
        // The terminals that answer it (xterm, tmux, kitty, foot and the like) all erase with the
        // current background.
        renderer_.setBackgroundErase(true);
        break;
      case InputEvent::Kind::CURSOR_STYLE:
        // Asked before the first frame, so the style the user had: given back at the end.
        modes_.cursorStyle = r.value;
        tty_.setRestore(modes_);
        break;
      case InputEvent::Kind::SYNC_MODE:
        if (r.value == 1 || r.value == 2) {
          renderer_.setSynchronizedOutput(true);
          modes_.synchronizedOutput = true;
          tty_.setRestore(modes_);
        }
        break;
      case InputEvent::Kind::DEVICE_ATTRIBUTES:
        // The answer that ends the start-up's: the others came before it, however late it is
        // (a slow start reads them all after the wait for them was given up).
        if (startAnswered_) break;
        startAnswered_ = true;
        repliesAwaited_ = false;
        input_.expectStringReplies(false);
        // Without the kitty protocol, modifyOtherKeys where it is known to work.
        if (kitty_ == KittyState::UNKNOWN && versionAllowsModifyOtherKeys_) {
          modes_.modifyOtherKeys = true;
          tty_.setModes(modes_);
        }
        break;
      default: break;
    }
  }
}

bool TerminalFrontEnd::deliverKey() {
  if (input_.keys.empty() || pc::kbd::bufferHasKey()) return false;
  if (!pc::kbd::deliverKey(input_.keys.front())) return false;
  input_.keys.pop_front();
  return true;
}

void TerminalFrontEnd::applyMouse(const MouseReport& r) {
  // A press off the screen the terminal shows (on the blank rest of a larger terminal, on the
  // notice of a smaller one) is no press of the PC's mouse, which cannot leave its screen: taken
  // to the nearest edge cell it would click there, or scroll from a corner. Its button stays
  // out until it is released; a drag that starts on the screen goes on at the edge.
  const ShownArea shown = shownArea(pc::video::columns(), pc::video::rows(), cols_, rows_);
  const uint16_t pressed = r.buttons & ~reportedButtons_;
  if (pressed && (r.col0 >= shown.cols || r.row0 >= shown.rows)) ignoredButtons_ |= pressed;
  ignoredButtons_ &= r.buttons;
  reportedButtons_ = r.buttons;
  lastButtons_ = r.buttons & ~ignoredButtons_;
  // The terminal shows the screen from origin_: its cells are the screen's cells that far on.
  const int col = std::min<int>(r.col0 + origin_.col, pc::video::columns() - 1);
  const int row = std::min<int>(r.row0 + origin_.row, pc::video::rows() - 1);
  pc::mouse::moveTo(static_cast<uint16_t>(col * 8), static_cast<uint16_t>(row * 8), lastButtons_);
  if (r.wheel) pc::mouse::turnWheel(r.wheel);
}

void TerminalFrontEnd::present() {
  if (gone_ || !tty_.entered()) return;
  ScreenSource s = currentScreen();
  followCursor(origin_, s, cols_, rows_);
  Frame frame = composeFrame(s, cols_, rows_, origin_);
  shownMark_ = input_.pendingPrefixMark();
  markPendingPrefix(frame, shownMark_, s, origin_);
  std::string bytes = renderer_.render(frame);
  lastFrameMs_ = coarseNowMs();
  if (bells_) {
    bytes.insert(0, "\a");
    bells_ = 0;
  }
  if (!bytes.empty() && !tty_.write(bytes)) terminalGone();
}

void TerminalFrontEnd::presentIfMarkChanged() {
  if (input_.pendingPrefixMark() != shownMark_) present();
}

void TerminalFrontEnd::updateSize() {
  int cols, rows;
  if (tty_.size(cols, rows)) cols_ = cols, rows_ = rows;
  pc::video::setDisplayLimit(cols_, rows_);
  renderer_.invalidate();
}

}  // namespace terminal
