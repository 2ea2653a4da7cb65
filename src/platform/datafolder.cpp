#include "platform/datafolder.h"

#include <chrono>
#include <filesystem>
#include <system_error>

// The install layout, relative to the folder of the executable; set by the build.
#ifndef ZOLTEN_DATA_FROM_BIN
#define ZOLTEN_DATA_FROM_BIN "../share/zolten"
#endif
#ifndef ZOLTEN_DOC_FROM_BIN
#define ZOLTEN_DOC_FROM_BIN "../share/doc/zolten"
#endif

namespace pc {
namespace {

namespace fs = std::filesystem;

std::string normalised(const fs::path& path) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(path, ec);
  return (ec ? path.lexically_normal() : full).string();
}

std::optional<std::string> existingFolder(const std::string& relative) {
  std::string folder = executableFolder();
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  fs::path path = fs::path(folder) / relative;
  if (!fs::is_directory(path, ec)) return std::nullopt;
  return normalised(path);
}

}  // namespace

std::string executableFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

std::string installedDataFolder() {
  std::string folder = executableFolder();
  return folder.empty() ? std::string() : normalised(fs::path(folder) / ZOLTEN_DATA_FROM_BIN);
}

std::optional<std::string> dataFolder() {
  if (auto installed = existingFolder(ZOLTEN_DATA_FROM_BIN)) return installed;
  return existingFolder("data");
}

std::optional<std::string> docFolder() { return existingFolder(ZOLTEN_DOC_FROM_BIN); }

}  // namespace pc
