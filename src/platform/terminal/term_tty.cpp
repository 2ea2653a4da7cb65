#include "platform/terminal/term_tty.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"
#include "platform/rescue.h"
#include "platform/terminal/term_decoder.h"
#include "platform/terminal/term_keys.h"

namespace terminal {
namespace {

// What the signal handlers need: only plain data, written before the handlers can see it.
int ttyFd = -1;
termios originalSettings;
volatile sig_atomic_t inTerminal = 0;
char restoreBytes[256];
volatile size_t restoreLength = 0;
int wakePipe[2] = {-1, -1};
volatile sig_atomic_t resizedFlag = 0, hangupFlag = 0, terminateFlag = 0, resumedFlag = 0;
bool handlersInstalled = false;

constexpr const char* ENTER_SEQUENCE =
    "\x1b[?1049h"  // alternate screen
    "\x1b="        // application keypad: the keypad keys tell themselves apart where the terminal can
    "\x1b[?2004h"  // bracketed paste
    "\x1b[?1004h"  // focus events
    "\x1b[?1036h";  // Alt (Meta) as an Esc prefix in xterm: Alt with a Cyrillic letter sends it too
constexpr const char* MOUSE_ON = "\x1b[?1003h\x1b[?1006h";  // every move, SGR encoding
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1003l";

// Async-signal-safe: puts the terminal back as it was found.
void restoreNow() {
  if (!inTerminal) return;
  inTerminal = 0;
  size_t done = 0;
  while (done < restoreLength) {
    ssize_t n = ::write(ttyFd, restoreBytes + done, restoreLength - done);
    if (n > 0) done += size_t(n);
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  tcsetattr(ttyFd, TCSANOW, &originalSettings);
}

void wake() {
  if (wakePipe[1] < 0) return;
  int saved = errno;
  char c = 0;
  ssize_t r = ::write(wakePipe[1], &c, 1);
  (void)r;
  errno = saved;
}

void onResize(int) {
  resizedFlag = 1;
  wake();
}
void onHangup(int) {
  hangupFlag = 1;
  wake();
}
void onTerminate(int) {
  terminateFlag = 1;
  wake();
}
void onContinue(int) {
  // Stopped without notice (SIGSTOP) while it had the terminal: the shell may have reset it.
  // After a stop through onStop, or while another program has the terminal, there is nothing
  // to take back here.
  if (!inTerminal) return;
  resumedFlag = 1;
  wake();
}

// A fault ends the editor: what was typed goes to the recovery files first (the save is
// async-signal-safe), then the terminal is put back and the report says where they are.
void onFatal(int sig) {
  pc::runEmergencySave();
  restoreNow();
  pc::rescue::printReport();
  signal(sig, SIG_DFL);
  raise(sig);
}

void onStop(int) {
  const int saved = errno;
  const bool was = inTerminal;
  restoreNow();
  // Stop for real. The signal is blocked while its handler runs: raised as it is, it would stay
  // pending and come straight back to this handler once that is installed again, for ever.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Continued (or never stopped: an orphaned process group discards the stop).
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
  if (was) {
    // The main flow takes the terminal back.
    resumedFlag = 1;
    wake();
  }
  errno = saved;
}

void atExitRestore() { restoreNow(); }

void install(int sig, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

// The signals that end the editor interrupt whatever call it is in (no SA_RESTART): a call
// that could wait long asks the front-end then whether to end (FrontEnd::interrupted).
constexpr int ENDING = 0;

void installHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  install(SIGWINCH, onResize);
  install(SIGHUP, onHangup, ENDING);
  install(SIGTERM, onTerminate, ENDING);
  install(SIGINT, onTerminate, ENDING);
  install(SIGQUIT, onTerminate, ENDING);
  install(SIGCONT, onContinue);
  install(SIGTSTP, onStop);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) install(sig, onFatal, SA_RESETHAND | SA_NODEFER);
  signal(SIGPIPE, SIG_IGN);
  std::atexit(atExitRestore);
}

// The restore bytes change only with the signals that read them blocked.
void setRestoreBytes(const std::string& bytes) {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  size_t n = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), n);
  restoreLength = n;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Undoes, last first, what was set: the keyboard protocol (set once the terminal has answered),
// the cursor (set by the frames), the mouse, then ENTER_SEQUENCE. The kitty flags are popped
// on the alternate screen, which has a stack of its own. The modes the terminal is not asked
// about go back to their defaults; a numeric keypad, a visible cursor, and the rest off.
std::string restoreSequence(const TtyModes& m) {
  // A frame cut short may have left an update the terminal holds back, a scroll region, colours.
  std::string s = m.synchronizedOutput ? "\x1b[?2026l" : "";
  s += "\x1b[r\x1b[0m";
  if (m.kittyKeyboard) s += "\x1b[<u";
  // No value: back to the one the terminal was configured with.
  if (m.modifyOtherKeys) s += "\x1b[>4m";
  s += "\x1b[" + std::to_string(m.cursorStyle) + " q\x1b[?25h";
  if (m.mouse) s += MOUSE_OFF;
  s += "\x1b[?1036l\x1b[?1004l\x1b[?2004l\x1b>\x1b[?1049l";
  if (m.windowTitle) s += "\x1b[23;0t";  // the titles as they were, from the stack
  return s;
}

// OSC 2 with the title; controls in it (a file name may hold any) would end it or start another
// sequence, and become "?".
std::string titleSequence(const std::string& title) {
  std::string s = "\x1b]2;";
  for (size_t i = 0; i < title.size(); i++) {
    const uint8_t b = static_cast<uint8_t>(title[i]);
    const bool c1 = b == 0xC2 && i + 1 < title.size() && static_cast<uint8_t>(title[i + 1]) < 0xA0;
    if (b < 0x20 || b == 0x7F || c1) {
      s += '?';
      if (c1) i++;
    } else {
      s += static_cast<char>(b);
    }
  }
  return s + "\x07";
}

std::string modeSequence(const TtyModes& m) {
  std::string s;
  if (m.kittyKeyboard) s += "\x1b[>" + std::to_string(m.kittyFlags) + "u";
  if (m.modifyOtherKeys) s += "\x1b[>4;2m";
  return s;
}

}  // namespace

bool Tty::open(std::string& error) {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("no terminal: /dev/tty: ") + std::strerror(errno);
    return false;
  }
  if (tcgetattr(fd_, &original_) != 0) {
    error = std::string("not a terminal: ") + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  ttyFd = fd_;
  originalSettings = original_;
  installHandlers();
  return true;
}

void Tty::takeForeground() {
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &previous);
  tcsetpgrp(fd_, getpgrp());
  sigaction(SIGTTOU, &previous, nullptr);
}

bool Tty::enter(const TtyModes& modes) {
  // Not in the foreground (started with "&", or continued with "bg"), setting the modes stops
  // the editor until the shell gives it the terminal.
  termios raw = original_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW: keys typed before the editor was ready stay to be read.
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) return false;
  setRestoreBytes(restoreSequence(modes));
  inTerminal = 1;
  std::string setup = ENTER_SEQUENCE;
  if (modes.mouse) setup += MOUSE_ON;
  setup += modeSequence(modes);
  if (modes.windowTitle) setup += "\x1b[22;0t" + titleSequence(*modes.windowTitle);
  return write(setup);
}

void Tty::showTitle(const TtyModes& modes) {
  if (modes.windowTitle && inTerminal) write(titleSequence(*modes.windowTitle));
}

void Tty::setModes(const TtyModes& modes) {
  setRestore(modes);
  write(modeSequence(modes));
}

void Tty::setRestore(const TtyModes& modes) { setRestoreBytes(restoreSequence(modes)); }

void Tty::leave() { restoreNow(); }

bool Tty::entered() const { return inTerminal; }

bool Tty::write(std::string_view bytes) {
  const bool wasEntered = inTerminal;
  size_t done = 0;
  while (done < bytes.size()) {
    // Given back meanwhile (a stop): the rest of the frame belongs to a screen no longer shown,
    // and everything is drawn again once the terminal is taken back.
    if (wasEntered && !inTerminal) return true;
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 1000);
    } else {
      return false;
    }
  }
  return true;
}

std::optional<std::string> Tty::read(int timeoutMs) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  if (n < 0) return std::string();
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (::read(wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & POLLIN) {
    char buf[4096];
    ssize_t got = ::read(fd_, buf, sizeof buf);
    if (got > 0) return std::string(buf, size_t(got));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return std::string();
    return std::nullopt;
  }
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return std::nullopt;
  return std::string();
}

bool Tty::size(int& cols, int& rows) const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool Tty::endRequested() const { return hangupFlag || terminateFlag; }

PendingSignals Tty::takeSignals() {
  // Asked before every key: with nothing to take, the mask is left alone (two system calls a
  // key otherwise). A signal that comes just after this look is seen at the next one.
  if (!resizedFlag && !hangupFlag && !terminateFlag && !resumedFlag) return {};
  // Read and clear with the handlers held off, so that none is lost in between.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  PendingSignals s;
  s.resized = resizedFlag;
  s.hangup = hangupFlag;
  s.terminate = terminateFlag;
  s.resumed = resumedFlag;
  resizedFlag = 0;
  resumedFlag = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return s;
}

void Tty::holdKeyboardSignals(bool hold) {
  // Ctrl-C and Ctrl-\ are for the other program. A stop (Ctrl-Z) is not held: the editor stops
  // with the program, so that the shell that started them sees the job stop and continues both;
  // a program stopped alone would never end, and the editor would wait for it for ever.
  for (int sig : {SIGINT, SIGQUIT}) {
    if (hold) signal(sig, SIG_IGN);
    else install(sig, onTerminate, ENDING);
  }
}

std::optional<uint8_t> Tty::consoleModifiers() const {
  char arg = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd_, TIOCLINUX, &arg) != 0) return std::nullopt;
  const uint8_t state = static_cast<uint8_t>(arg);
  // Bits of the kernel's shift state: 1 Shift, 4 Ctrl, 8 Alt; 10h/20h left/right Shift and
  // 40h/80h left/right Ctrl where the keymap has them.
  uint8_t mods = 0;
  if (state & 0x10) mods |= SHIFT_L;
  if (state & 0x20) mods |= SHIFT_R;
  if ((state & 0x01) && !(mods & ANY_SHIFT)) mods |= SHIFT_L;
  if (state & 0x40) mods |= CTRL_L;
  if (state & 0x80) mods |= CTRL_R;
  if ((state & 0x04) && !(mods & ANY_CTRL)) mods |= CTRL_L;
  if (state & 0x08) mods |= ALT_L;
  return mods;
}

std::optional<uint8_t> Tty::consoleLocks() const {
  char flags = 0;
  if (ioctl(fd_, KDGKBLED, &flags) != 0) return std::nullopt;
  uint8_t locks = 0;
  if (flags & K_CAPSLOCK) locks |= LOCK_CAPS;
  if (flags & K_NUMLOCK) locks |= LOCK_NUM;
  if (flags & K_SCROLLLOCK) locks |= LOCK_SCROLL;
  return locks;
}

}  // namespace terminal
