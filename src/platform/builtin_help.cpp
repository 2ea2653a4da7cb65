#include "platform/builtin_help.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/machine.h"

namespace pc {
namespace {

constexpr const char* HELP_COPY = "zolten.hlp";

// The folder and the ones above it, as mkdir -p makes them (private, as the state is).
void makeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) break;
  }
}

// Whether the regular file at path holds exactly these bytes.
bool holds(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::string content;
  char buffer[8192];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0 && content.size() <= bytes.size();)
    content.append(buffer, static_cast<size_t>(got));
  close(fd);
  return content == bytes;
}

// Writes the bytes beside path and moves them over it, so that a reader never sees half a text.
bool writeWhole(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".new";
  unlink(temp.c_str());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace

std::optional<std::string> builtInHelpFile() {
  const std::string folder = stateDirectory();
  if (folder.empty()) return std::nullopt;
  const std::string path = folder + "/" + HELP_COPY;
  const std::string_view text = builtInHelpText();
  if (holds(path, text)) return path;
  makeFolders(folder);
  if (!writeWhole(path, text)) return std::nullopt;
  return path;
}

}  // namespace pc
