#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/frontend.h"
#include "platform/hostwait.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

extern char** environ;

namespace pc::printer {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string findOnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string::npos) return "";
    start = colon + 1;
  }
}

Target commandTarget(const std::string& commandLine) {
  Target t;
  // Words separated by blanks; the printer command is never handed to a shell.
  size_t i = 0;
  while (i < commandLine.size()) {
    while (i < commandLine.size() && std::isspace(static_cast<unsigned char>(commandLine[i]))) i++;
    size_t start = i;
    while (i < commandLine.size() && !std::isspace(static_cast<unsigned char>(commandLine[i]))) i++;
    if (i > start) t.argv.push_back(commandLine.substr(start, i - start));
  }
  if (t.argv.empty()) return t;
  t.argv[0] = findOnPath(t.argv[0]);
  if (!t.argv[0].empty()) t.kind = Target::Kind::Command;
  return t;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      callInterrupted();
      continue;
    }
    // A printer (a pipe, a device, a command) that takes nothing for so long is not ready.
    if (n < 0 && errno == EAGAIN) {
      if (!hostwait::ready(fd, POLLOUT)) return false;
      continue;
    }
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool appendToFile(const std::string& path, const std::string& bytes) {
  // Not blocking: a FIFO nobody reads would hold the open for ever.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  return ::close(fd) == 0 && ok;
}

// Esc typed while the printer is waited for stops the print: the key is taken. Other keys stay
// in the buffer for the editor.
bool escapeTyped() {
  frontEnd().pollInput();
  if (!kbd::bufferHasKey() || (kbd::peekHeadWord() & 0xFF) != 0x1B) return false;
  kbd::readKey10();
  return true;
}

// How often a wait for the printer looks at the keyboard.
constexpr int KEY_LOOK_MS = 50;
// How long a command asked to end (SIGTERM) has before it is killed.
constexpr int END_GRACE_MS = 1000;

// A printer command that is running: it is always ended and reaped, also when the wait for it
// is left by an exception (the run ending).
class PrinterCommand {
 public:
  explicit PrinterCommand(pid_t pid) : pid_(pid), pidfd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
  ~PrinterCommand() {
    if (pid_ > 0) end();
    if (pidfd_ >= 0) ::close(pidfd_);
  }
  PrinterCommand(const PrinterCommand&) = delete;
  PrinterCommand& operator=(const PrinterCommand&) = delete;

  // Waits for the command to end by itself: at most the device limit, and not after Esc. True
  // when it ended (its status is then read).
  bool waitForEnd() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(hostwait::limitMs());
    for (;;) {
      if (escapeTyped()) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      const int slice = static_cast<int>(std::min<int64_t>(left, KEY_LOOK_MS));
      if (pidfd_ >= 0) {
        if (hostwait::readyWithin(pidfd_, POLLIN, slice)) return reap();
      } else {
        // No pidfd (an old kernel): look now and then.
        usleep(static_cast<useconds_t>(slice) * 1000);
        if (reaped(WNOHANG)) return true;
      }
    }
  }
  bool succeeded() const { return WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

  // Asks the command to end, kills it when it does not within its grace, and reaps it. Called
  // from the destructor, also while the run ends: it never asks the front-end (which could
  // throw), only waits.
  void end() {
    kill(pid_, SIGTERM);
    for (int waited = 0; waited < END_GRACE_MS; waited += 10) {
      if (reaped(WNOHANG)) return;
      usleep(10 * 1000);
    }
    kill(pid_, SIGKILL);
    while (!reaped(0)) {
    }
  }

 private:
  bool reaped(int options) {
    if (pid_ <= 0) return true;
    const pid_t r = waitpid(pid_, &status_, options);
    if (r == pid_ || (r < 0 && errno != EINTR)) {
      pid_ = -1;
      return true;
    }
    return false;
  }
  bool reap() {
    while (!reaped(0)) callInterrupted();
    return true;
  }

  pid_t pid_;
  int pidfd_;
  int status_ = 0;
};

// Runs the command with the bytes on its standard input and its output thrown away (it must not
// write over the editor's screen).
bool pipeToCommand(const std::vector<std::string>& argv, const std::string& bytes) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  if (spawned != 0) {
    ::close(fds[1]);
    return false;
  }
  PrinterCommand command(pid);
  struct sigaction ignore = {}, previous;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  // The command reads its end as it likes; ours waits for it only so long.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  bool written = writeAll(fds[1], bytes);
  ::close(fds[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  // A command that stopped taking the bytes, or does not end once it has them, is not a printer
  // that is ready: it is ended (by the destructor) instead of keeping the editor waiting.
  return written && command.waitForEnd() && command.succeeded();
}

}  // namespace

Target target() {
  const char* configured = std::getenv("ZOLTEN_PRINTER");
  std::string value = configured ? configured : "";
  if (value.empty()) return commandTarget("lp");
  if (value.find('/') != std::string::npos && !isExecutableFile(value.substr(0, value.find(' ')))) {
    Target t;
    t.kind = Target::Kind::File;
    t.file = value;
    return t;
  }
  return commandTarget(value);
}

bool ready(const Target& t) {
  switch (t.kind) {
    case Target::Kind::None:
      return false;
    case Target::Kind::Command:
      return true;
    case Target::Kind::File: {
      if (access(t.file.c_str(), F_OK) == 0) return access(t.file.c_str(), W_OK) == 0;
      size_t slash = t.file.rfind('/');
      std::string dir = slash == 0 ? "/" : t.file.substr(0, slash);
      return access(dir.c_str(), W_OK) == 0;
    }
  }
  return false;
}

bool send(const Target& t, const std::string& bytes) {
  switch (t.kind) {
    case Target::Kind::None:
      return false;
    case Target::Kind::File:
      return appendToFile(t.file, bytes);
    case Target::Kind::Command:
      return pipeToCommand(t.argv, bytes);
  }
  return false;
}

}  // namespace pc::printer

namespace pc {

bool FrontEnd::printBytes(const std::string& bytes) { return printer::send(printer::target(), bytes); }

bool FrontEnd::printerReady() { return printer::ready(printer::target()); }

}  // namespace pc
