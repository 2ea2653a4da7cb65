#include "platform/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace pc {
namespace {

struct Copy {
  bool made = false;  // the standard input was read (what follows holds its bytes)
  bool used = false;  // the copy was removed: the standard input gives nothing more
  std::string path;
};

Copy& copy() {
  static Copy c;
  return c;
}

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

bool writeAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies every byte of descriptor from into to; false on a read or write error.
bool copyAll(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(to, buffer, static_cast<size_t>(n))) return false;
  }
}

}  // namespace

std::optional<std::string> standardInputCopy() {
  Copy& c = copy();
  if (c.made) return c.path;
  if (c.used) return std::nullopt;
  std::string path = temporaryFolder() + "/zolten-stdin-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return std::nullopt;
  const bool copied = copyAll(STDIN_FILENO, fd);
  ::close(fd);
  if (!copied) {
    ::unlink(path.c_str());
    return std::nullopt;
  }
  c.made = true;
  c.path = path;
  return path;
}

void removeStandardInputCopy() {
  Copy& c = copy();
  if (c.made) ::unlink(c.path.c_str());
  c.made = false;
  c.used = true;
  c.path.clear();
}

}  // namespace pc
