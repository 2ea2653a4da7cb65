/*
 * Starts a private Xvfb and the editor as child processes and watches the editor through files in
 * a scratch folder. Input goes in as shell commands aimed at the private display; key words,
 * program exit codes and frames come back by re-reading the trace files, so waiting is polling in
 * 20 ms steps. The display must be up before any X client or the editor can run, and the editor's
 * process id stays set until its exit has been collected.
 */
#include "window/window_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/cp866.h"

namespace {

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool readPpm(const std::string& bytes, WindowFrame& f) {
  std::istringstream in(bytes);
  std::string magic;
  int max;
  in >> magic >> f.width >> f.height >> max;
  if (magic != "P6" || max != 255) return false;
  // Exactly one whitespace byte ends the header. Skipping more would eat pixel bytes that happen
  // to have the value of a space or line feed.
  in.get();
  const size_t n = size_t(f.width) * size_t(f.height);
  std::string data(n * 3, '\0');
  if (!in.read(data.data(), long(data.size()))) return false;
  f.pixels.resize(n);
  // Each byte goes through uint8_t because a signed char of AA would set the upper bits too: the
  // bytes 00 AA 55 must give 0x00AA55.
  for (size_t i = 0; i < n; i++)
    f.pixels[i] = uint32_t(uint8_t(data[i * 3])) << 16 | uint32_t(uint8_t(data[i * 3 + 1])) << 8 | uint8_t(data[i * 3 + 2]);
  return true;
}

}  // namespace

std::string WindowSession::unavailable() {
#ifndef ZOLTEN_WINDOW_BINARY
  return "this build has no window program (SDL2 or the console font was missing at configure time)";
#else
  for (const char* program : {"Xvfb", "xdotool", "setxkbmap"})
    if (!onPath(program)) return std::string(program) + " is not installed (./test.sh installs it)";
  return "";
#endif
}

WindowSession::WindowSession() {
  char tmpl[] = "/tmp/zolten-window-XXXXXX";
  dir_ = mkdtemp(tmpl);
  trace_ = dir_ + "/trace";
  std::filesystem::create_directory(trace_);
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  server_ = fork();
  if (server_ == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy of the write end closed, a server that dies early ends the read loop
  // with end of file instead of blocking it; the number is then empty.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;
}

// The editor goes before its X server, and the folder last, when neither writes there. The tests
// above zero matter: kill with -1 would signal every process it is allowed to.
WindowSession::~WindowSession() {
  if (editor_ > 0) stop(SIGKILL);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void WindowSession::start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
#ifdef ZOLTEN_WINDOW_BINARY
  const char* program = ZOLTEN_WINDOW_BINARY;
#else
  const char* program = "zolten-window";
#endif
  editor_ = fork();
  if (editor_ == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(127);
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("ZOLTEN_WINDOW_TRACE", trace_.c_str(), 1);
    setenv("ZOLTEN_STATE_DIR", dir_.c_str(), 1);
    setenv("HOME", dir_.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Applied after the defaults above, so a caller's entry can replace or unset one of them, such
    // as SDL_AUDIODRIVER.
    for (const std::string& entry : env) {
      const size_t eq = entry.find('=');
      if (eq == std::string::npos) unsetenv(entry.c_str());
      else setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    const int err = open((dir_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    std::vector<std::string> all = {program, "--window"};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of all, which must not grow once they are taken.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  waitForFrame([](const WindowFrame& f) { return f.width > 0; });
}

// The shell applies the DISPLAY prefix and the redirection to a single simple command; a pipeline
// has to be wrapped in sh -c.
bool WindowSession::x(const std::string& command) const {
  return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> WindowSession::keys() const {
  std::vector<std::string> lines;
  std::istringstream in(readAll(trace_ + "/keys"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<int> WindowSession::programExits() const {
  std::vector<int> codes;
  std::istringstream in(readAll(trace_ + "/programs"));
  for (int code; in >> code;) codes.push_back(code);
  return codes;
}

// The count is of all lines since the start, not of new ones, so callers add the size they saw
// before.
bool WindowSession::waitForKeys(size_t count, int timeoutMs) const {
  for (int waited = 0; waited < timeoutMs; waited += 20, sleepMs(20))
    if (keys().size() >= count) return true;
  return keys().size() >= count;
}

WindowFrame WindowSession::frame() const {
  // The picture and its cells are renamed into place one after the other: read until both are
  // of the same frame.
  for (int attempt = 0; attempt < 50; attempt++, sleepMs(10)) {
    WindowFrame f;
    const std::string before = readAll(trace_ + "/screen.json");
    const std::string ppm = readAll(trace_ + "/screen.ppm");
    const std::string after = readAll(trace_ + "/screen.json");
    if (before.empty() || before != after || !readPpm(ppm, f)) continue;
    f.dump = Json::parse(before);
    // The cells can read the same twice while the picture is already another frame's; a change of
    // size between the two shows here.
    if (f.dump["width"].asInt() != f.width || f.dump["height"].asInt() != f.height) continue;
    return f;
  }
  return {};
}

// On a timeout the last frame comes back though the condition failed, possibly with width 0, so
// callers check it again.
WindowFrame WindowSession::waitForFrame(const std::function<bool(const WindowFrame&)>& ok, int timeoutMs) const {
  WindowFrame f;
  for (int waited = 0; waited < timeoutMs; waited += 20, sleepMs(20)) {
    f = frame();
    if (f.width > 0 && ok(f)) return f;
  }
  return f;
}

// Four hex digits make a cell, attribute first: column 2 is digits 8 to 11, and 1F41 there is
// character 41 in attribute 1F.
uint16_t WindowSession::cell(const WindowFrame& f, int row, int col) {
  const std::string& hex = f.dump["cells"][size_t(row)].string;
  return static_cast<uint16_t>(std::stoul(hex.substr(size_t(col) * 4, 4), nullptr, 16));
}

std::string WindowSession::rowText(const WindowFrame& f, int row) {
  std::string bytes;
  for (int col = 0; col < f.dump["cols"].asInt(); col++) bytes += char(cell(f, row, col) & 0xFF);
  return pc::cp866::glyphsToUtf8(bytes);
}

unsigned long WindowSession::windowId() const {
  const std::string out = dir_ + "/window-id";
  std::system(("DISPLAY=" + display_ + " xdotool search --name '^zolten$' > " + out + " 2>/dev/null").c_str());
  return std::strtoul(readAll(out).c_str(), nullptr, 10);
}

int WindowSession::waitExit(int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 20, sleepMs(20)) {
    int status;
    if (waitpid(editor_, &status, WNOHANG) == editor_) {
      // Forgetting the collected process keeps the destructor from signalling an id that is no
      // longer the editor's.
      editor_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  return -1;
}

// A program that ignores the signal for ten seconds is killed, which gives 128 + 9 = 137 rather
// than a hanging test.
int WindowSession::stop(int signal) {
  kill(editor_, signal);
  int code = waitExit(10000);
  if (code < 0) {
    kill(editor_, SIGKILL);
    code = waitExit(10000);
  }
  return code;
}
