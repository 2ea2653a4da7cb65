/*
 * Turns a DOS name into a host path and recognises device names. A name with a bound host path is
 * answered at once; otherwise a drive letter or a leading separator picks the base, and the rest
 * is converted to UTF-8 and walked one component at a time. An exact spelling on disk wins, and
 * only when it is absent is the directory scanned without regard to case. The result need not
 * exist, so names of files still to be created resolve too.
 */
#include "platform/dospath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/hostnames.h"

namespace pc::dos {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The offsets follow Unicode's layout: U+0410 becomes U+0430 by adding 0x20, but U+0401 becomes
// U+0451 by adding 0x50. Other characters compare as they are.
char32_t foldCase(char32_t ch) {
  if (ch >= U'A' && ch <= U'Z') return ch + 0x20;
  if (ch >= 0x0410 && ch <= 0x042F) return ch + 0x20;  // А-Я
  if (ch >= 0x0400 && ch <= 0x040F) return ch + 0x50;  // Ё, Є, Ї, Ў ...
  return ch;
}

// Runs of separators count as one and those at the ends vanish, so "\a\\b/" gives "a" and "b"; the
// caller must keep the root itself.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && isSeparator(path[i])) i++;
    size_t start = i;
    while (i < path.size() && !isSeparator(path[i])) i++;
    if (i > start) parts.emplace_back(path.substr(start, i - start));
  }
  return parts;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path.append(dir);
  if (dir.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// The entry of dir whose name matches without regard to case, if there is one.
std::optional<std::string> findIgnoringCase(const std::string& dir, const std::string& name) {
  // An empty directory is the start of a relative name, hence the current directory.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = readdir(d)) {
    if (sameNameIgnoringCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (foldCase(cp866::decodeUtf8(a, i)) != foldCase(cp866::decodeUtf8(b, j))) return false;
  return i == a.size() && j == b.size();
}

Device deviceOf(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  std::string upper;
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? char(c - 0x20) : c;
  if (upper == "PRN" || upper == "LPT1") return Device::Printer;
  if (upper == "NUL") return Device::Null;
  if (upper == "EMMXXXX0" && ems::installed()) return Device::Ems;
  return Device::None;
}

std::optional<std::string> hostPath(std::string_view name) {
  if (std::optional<std::string> bound = boundHostPath(name)) return bound;
  std::string base;
  std::string_view rest = name;
  if (name.size() >= 2 && name[1] == ':') {
    uint8_t letter = static_cast<uint8_t>(name[0]);
    if (!isAsciiLetter(letter)) return std::nullopt;
    std::string variable = "ZOLTEN_DRIVE_";
    // Clearing bit 0x20 makes an ASCII letter upper case: 'c' (0x63) becomes 'C' (0x43).
    variable += static_cast<char>(letter & ~0x20);
    const char* folder = std::getenv(variable.c_str());
    if (!folder || !*folder) return std::nullopt;
    base = folder;
    // A separator after the colon makes no difference: "C:x" and "C:\x" both start at the drive's
    // folder.
    rest = name.substr(2);
  } else if (!name.empty() && isSeparator(name[0])) {
    base = "/";
  }
  std::string path = base;
  bool searching = true;  // once a component is missing, the ones below it cannot exist
  for (const std::string& part : components(cp866::toUtf8(rest))) {
    std::string chosen = part;
    if (searching && part != "." && part != "..") {
      struct stat st;
      // lstat does not follow links, so a link whose target is gone still counts as an existing
      // entry.
      if (lstat(join(path, part).c_str(), &st) != 0) {
        std::optional<std::string> match = findIgnoringCase(path, part);
        if (match) chosen = *match;
        else searching = false;
      }
    }
    path = join(path, chosen);
  }
  if (path.empty()) return std::string(1, '.');
  return path;
}

}  // namespace pc::dos
