/*
 * Finds an unused name for a recovery file, writes it and keeps later recoveries of the same text
 * to one file where it can. preparePlaces fills the candidate paths ahead of time; create opens a
 * file at one of them, write fills it, and finish or discard closes it and sets fd back to -1.
 * finish records the file's path, device and inode in Written, by which the next finish recognises
 * it. Messages gather in a static buffer until printReport sends them to standard error.
 */
#include "platform/rescue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"

namespace pc::rescue {
namespace {

constexpr const char* SUFFIX = ".save";
constexpr const char* UNNAMED = "zolten.save";

char reportBuffer[8192];
size_t reportLength = 0;

// Copies s into a place of PATH_SIZE; false when it does not fit.
bool setPath(char* place, const std::string& s) {
  if (s.size() >= PATH_SIZE) return false;
  std::memcpy(place, s.c_str(), s.size() + 1);
  return true;
}

// Made absolute so that a later change of the working directory does not move the place; if getcwd
// fails, the path stays as given.
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_SIZE];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void addPlace(Places& places, const std::string& base, bool makeFolder) {
  // A base that is too long is left out without a gap, so an index does not tell which folder it
  // stands for.
  if (places.count >= PLACE_COUNT || !setPath(places.base[places.count], base)) return;
  places.makeFolder[places.count] = makeFolder;
  places.count++;
}

// The signal-safe string work: no allocation, no locale.
size_t append(char* to, size_t at, size_t size, std::string_view s) {
  for (char c : s) {
    if (at + 1 >= size) break;
    to[at++] = c;
  }
  to[at] = '\0';
  return at;
}

// Takes n from 0 up. Digits come lowest first and are copied back in reverse: 42 is stored as '2',
// '4' and written as "42".
size_t appendNumber(char* to, size_t at, size_t size, int n) {
  char digits[12];
  int count = 0;
  do digits[count++] = static_cast<char>('0' + n % 10);
  while ((n /= 10) > 0 && count < 11);
  while (count > 0 && at + 1 < size) to[at++] = digits[--count];
  to[at] = '\0';
  return at;
}

// Creates the folders above path, as mkdir -p would (mode 0700: recovery files are private).
void makeFoldersAbove(const char* path) {
  char folder[PATH_SIZE];
  size_t n = std::strlen(path);
  if (n >= sizeof folder) return;
  std::memcpy(folder, path, n + 1);
  // Starting at 1 skips the root slash: "/a/b/c.save" makes "/a" and "/a/b", not the last part.
  for (size_t i = 1; i < n; i++) {
    if (folder[i] != '/') continue;
    folder[i] = '\0';
    mkdir(folder, 0700);
    folder[i] = '/';
  }
}

int openNew(const char* path) {
  int fd;
  do fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool sameFile(const char* path, uint64_t device, uint64_t inode) {
  struct stat st;
  return lstat(path, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_dev) == device && uint64_t(st.st_ino) == inode;
}

}  // namespace

void preparePlaces(std::string_view dosName, Places& places) {
  places = Places{};
  std::string text;
  if (!dosName.empty()) {
    std::optional<std::string> host = pc::dos::hostPath(dosName);
    // A name without a host path leaves count at 0, and create then fails whatever place is asked
    // for.
    if (!host) return;
    text = absolute(*host);
  }
  setPath(places.text, text);
  const std::string name = text.empty() ? std::string(UNNAMED) : baseName(text) + SUFFIX;
  addPlace(places, text.empty() ? absolute(UNNAMED) : text + SUFFIX, false);
  const std::string state = stateDirectory();
  if (!state.empty()) addPlace(places, absolute(state) + "/" + name, true);
  const char* home = std::getenv("HOME");
  if (home && *home) addPlace(places, std::string(home) + "/" + name, false);
}

bool create(const Places& places, int p, File& file) {
  file.fd = -1;
  if (p < 0 || p >= places.count) return false;
  const char* base = places.base[p];
  bool foldersMade = false;
  for (int number = 0; number <= MAX_NUMBER; number++) {
    size_t at = append(file.path, 0, sizeof file.path, base);
    if (number > 0) {
      at = append(file.path, at, sizeof file.path, ".");
      appendNumber(file.path, at, sizeof file.path, number);
    }
    file.fd = openNew(file.path);
    if (file.fd >= 0) return true;
    if (errno == EEXIST) continue;  // taken (a file, a link, anything): the next number
    if (errno == ENOENT && places.makeFolder[p] && !foldersMade) {
      makeFoldersAbove(base);
      foldersMade = true;
      // Cancels the loop's increment so that the same number is tried again; foldersMade limits
      // this to one retry.
      number--;
      continue;
    }
    return false;  // this folder takes no file at all
  }
  return false;
}

bool write(File& file, const void* bytes, size_t size) {
  const char* p = static_cast<const char*>(bytes);
  while (size > 0) {
    ssize_t n = ::write(file.fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool finish(File& file, Written& earlier) {
  struct stat st;
  // Taken while the descriptor is open; a rename keeps device and inode, so the values still hold
  // below.
  bool ok = fstat(file.fd, &st) == 0;
  ok = fsync(file.fd) == 0 && ok;
  ok = ::close(file.fd) == 0 && ok;
  file.fd = -1;
  if (!ok) {
    ::unlink(file.path);
    return false;
  }
  const char* path = file.path;
  // With "a.save" written earlier and "a.save.1" new, the new one replaces "a.save". If the rename
  // fails, as between file systems, both files stay and earlier moves on to the new path.
  if (earlier.valid && std::strcmp(earlier.path, file.path) != 0 && sameFile(earlier.path, earlier.device, earlier.inode) &&
      ::rename(file.path, earlier.path) == 0)
    path = earlier.path;
  if (path != earlier.path) append(earlier.path, 0, sizeof earlier.path, path);
  earlier.device = uint64_t(st.st_dev);
  earlier.inode = uint64_t(st.st_ino);
  earlier.valid = true;
  return true;
}

void discard(File& file) {
  // Does nothing after finish or a failed create, which leave fd at -1.
  if (file.fd < 0) return;
  ::close(file.fd);
  ::unlink(file.path);
  file.fd = -1;
}

std::string newestAfter(const Places& places, int64_t afterNs) {
  std::string newest;
  // Starting here means that a file modified exactly at afterNs does not count, and on a tie the
  // first one found stays.
  int64_t newestNs = afterNs;
  for (int p = 0; p < places.count; p++) {
    for (int number = 0; number <= MAX_NUMBER; number++) {
      std::string path = places.base[p];
      if (number > 0) path += "." + std::to_string(number);
      // Numbers are taken in turn: the first one missing ends them (name.save itself may have
      // been removed while name.save.1 stays).
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) {
        if (number >= 1) break;
        continue;
      }
      if (!S_ISREG(st.st_mode)) continue;
      const int64_t ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      if (ns > newestNs) {
        newestNs = ns;
        newest = path;
      }
    }
  }
  return newest;
}

void report(std::string_view text) { reportLength = append(reportBuffer, reportLength, sizeof reportBuffer, text); }

void printReport() {
  size_t done = 0;
  while (done < reportLength) {
    ssize_t n = ::write(2, reportBuffer + done, reportLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  // Cleared even when the write failed, so a second call does not repeat the text.
  reportLength = 0;
}

}  // namespace pc::rescue
