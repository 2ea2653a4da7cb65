/*
 * Works out from the environment where printed bytes go and delivers them there. The FrontEnd
 * methods call target() anew each time and keep nothing between calls; ready() and send() then
 * switch on the kind it found. Sending to a file and to a command both end in writeAll on a
 * non-blocking descriptor, so a receiver that takes nothing makes the send fail instead of
 * blocking the write.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/frontend.h"
#include "platform/hostwait.h"
#include "platform/machine.h"

extern char** environ;

namespace pc::printer {
namespace {

// The regular-file test matters because a folder can also pass X_OK.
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
    // An empty entry, as in "/bin::/usr/bin", stands for the current directory.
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
  // When nothing is found, argv[0] becomes empty and kind stays None, so ready() and send() both
  // answer false.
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
    // Any other error ends the attempt, though earlier parts may already have been delivered.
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
  // close comes first in the test so that the descriptor is released even after a failed write.
  return ::close(fd) == 0 && ok;
}

// Runs the command with the bytes on its standard input and its output thrown away (it must not
// write over the editor's screen).
bool pipeToCommand(const std::vector<std::string>& argv, const std::string& bytes) {
  int fds[2];
  // Without close-on-exec the command would inherit the write end too and never see the end of its
  // input.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Has to follow the opening of 1; the other way round, error messages would go where the
  // editor's own output goes.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default for the
  // command.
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
  // If the command exits before reading everything, the write must fail with EPIPE rather than end
  // the editor; the old disposition comes back once the pipe is closed.
  struct sigaction ignore = {}, previous;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  // The command reads its end as it likes; ours waits for it only so long.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  bool written = writeAll(fds[1], bytes);
  ::close(fds[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  // A command that stopped taking the bytes would keep the editor waiting for its end.
  if (!written) kill(pid, SIGTERM);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) callInterrupted();
  return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

Target target() {
  const char* configured = std::getenv("ZOLTEN_PRINTER");
  std::string value = configured ? configured : "";
  if (value.empty()) return commandTarget("lp");
  // Only the part before the first space is tested: "/usr/bin/lpr -h" is a command when
  // /usr/bin/lpr is executable, while "/tmp/out.txt" without execute permission is a file. A file
  // name keeps the whole value, blanks included.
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
      // For "/out.txt" the slash is at 0 and the folder is "/"; for "/tmp/out.txt" it is "/tmp".
      // target() sets kind File only for names holding a slash, so rfind finds one.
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
