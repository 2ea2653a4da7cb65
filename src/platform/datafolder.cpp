#include "platform/datafolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

// The install layout, relative to the folder of the executable; set by the build.
#ifndef ZOLTEN_DATA_FROM_BIN
#define ZOLTEN_DATA_FROM_BIN "../share/zolten"
#endif
#ifndef ZOLTEN_DOC_FROM_BIN
#define ZOLTEN_DOC_FROM_BIN "../share/doc/zolten"
#endif

// Plain POSIX calls rather than std::filesystem: its library brings the wide strings, streams and
// locale facets into the static program, over a hundred kilobytes of code for four paths.
namespace pc {
namespace {

// An absolute path with its "." and ".." steps and doubled slashes taken out, by its text alone.
std::string lexicallyNormal(const std::string& path) {
  std::vector<std::string> steps;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string step = path.substr(at, end - at);
    if (step == "..") {
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& step : steps) out += "/" + step;
  return out.empty() ? "/" : out;
}

// The path with its links resolved where it exists, else normalised by its text.
std::string normalised(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return lexicallyNormal(path);
}

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> existingFolder(const std::string& relative) {
  std::string folder = executableFolder();
  if (folder.empty()) return std::nullopt;
  const std::string path = folder + "/" + relative;
  if (!isFolder(path)) return std::nullopt;
  return normalised(path);
}

}  // namespace

std::string executableFolder() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::string();
  std::string path(self, static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string installedDataFolder() {
  std::string folder = executableFolder();
  return folder.empty() ? std::string() : normalised(folder + "/" + ZOLTEN_DATA_FROM_BIN);
}

std::optional<std::string> dataFolder() {
  if (auto installed = existingFolder(ZOLTEN_DATA_FROM_BIN)) return installed;
  return existingFolder("data");
}

std::optional<std::string> docFolder() { return existingFolder(ZOLTEN_DOC_FROM_BIN); }

}  // namespace pc
