// Reading a program's output from the master side of its pseudo-terminal.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

// Appends what the program writes to output until text appears at or after `from` (true), the
// program's side is closed, or ms milliseconds are up (false unless the text came).
inline bool readPtyUntil(int master, std::string& output, size_t from, const std::string& text, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (output.find(text, from) == std::string::npos) {
    const int left =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return output.find(text, from) != std::string::npos;
    output.append(buf, size_t(n));
  }
  return true;
}
