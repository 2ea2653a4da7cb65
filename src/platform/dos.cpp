#include "platform/dos.h"

#include <fcntl.h>
#include <libgen.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/cp866.h"
#include "platform/dospath.h"
#include "platform/frontend.h"
#include "platform/hostwait.h"
#include "platform/internal.h"
#include "platform/interpreter.h"
#include "platform/machine.h"
#include "platform/hostnames.h"

namespace pc::dos {
namespace {

constexpr Handle FIRST_HANDLE = 5;  // 0-4 are the standard devices
constexpr int MAX_OPEN = 40;

enum class Kind { Free, File, Printer, Null, EmsDevice };

struct OpenFile {
  Kind kind = Kind::Free;
  int fd = -1;
  std::string printed;  // bytes for the printer, sent when the handle is closed
  // A safe replacement: data goes to temp and takes target's place at commit.
  std::string target, temp;
  // A file written in place (it has other links): its old content, kept until the write succeeded.
  std::string backup;
  int error = OK;  // the first write error of a replacement
  // A replacement written over the old file itself (no new file can be made beside it): the
  // data waits here until commit, when the space is reserved before the old bytes are touched.
  bool inPlace = false;
  std::string pending;
};

std::array<OpenFile, MAX_OPEN> files;

OpenFile* fileOf(Handle handle) {
  int index = handle - FIRST_HANDLE;
  if (index < 0 || index >= MAX_OPEN || files[index].kind == Kind::Free) return nullptr;
  return &files[index];
}

int newHandle(OpenFile file, Handle& handle) {
  for (int i = 0; i < MAX_OPEN; i++) {
    if (files[i].kind == Kind::Free) {
      files[i] = std::move(file);
      handle = FIRST_HANDLE + i;
      return OK;
    }
  }
  if (file.fd >= 0) ::close(file.fd);
  return TOO_MANY_FILES;
}

bool parentExists(const std::string& path) {
  std::string copy = path;
  struct stat st;
  return stat(dirname(copy.data()), &st) == 0 && S_ISDIR(st.st_mode);
}

int errorFromErrno(int e, const std::string& path = "", bool writing = false) {
  switch (e) {
    case ENOENT:
      return path.empty() || parentExists(path) ? FILE_NOT_FOUND : PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return TOO_MANY_FILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DISK_FULL;
    case EBADF:
      return writing ? ACCESS_DENIED : INVALID_HANDLE;
    case EIO:
      return writing ? WRITE_FAULT : READ_FAULT;
    default:
      return writing ? WRITE_FAULT : GENERAL_FAILURE;
  }
}

int openDevice(Device device, Access access, Handle& handle) {
  OpenFile file;
  switch (device) {
    case Device::Printer:
      if (access == Access::Read) return ACCESS_DENIED;
      if (!frontEnd().printerReady()) return PRINTER_NOT_READY;
      file.kind = Kind::Printer;
      break;
    case Device::Null:
      file.kind = Kind::Null;
      break;
    case Device::Ems:
      file.kind = Kind::EmsDevice;
      break;
    case Device::None:
      return FILE_NOT_FOUND;
  }
  return newHandle(std::move(file), handle);
}

bool isPipeMode(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode); }

// Opening never waits: a FIFO would block in open() until the other side came (for ever, with
// none). A FIFO or a socket is never read as a file; written, it is a device: with nobody
// reading it the open fails.
int openHost(const std::string& path, int flags, Handle& handle) {
  int fd;
  for (;;) {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd >= 0 || errno != EINTR) break;
    callInterrupted();
  }
  if (fd < 0) return errorFromErrno(errno, path);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (isPipeMode(st.st_mode) && (flags & O_ACCMODE) == O_RDONLY)) {
    ::close(fd);
    return ACCESS_DENIED;
  }
  OpenFile file;
  file.kind = Kind::File;
  file.fd = fd;
  // A device or a pipe stays non-blocking: every wait for it is a limited poll.
  if (S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return newHandle(std::move(file), handle);
}

int writeAll(int fd, const void* buffer, size_t size) {
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) {
      callInterrupted();
      continue;
    }
    // A device or a pipe that takes nothing for so long is not ready.
    if (n < 0 && errno == EAGAIN) {
      if (!hostwait::ready(fd, POLLOUT)) return WRITE_FAULT;
      continue;
    }
    if (n < 0) return errorFromErrno(errno, "", true);
    if (n == 0) return DISK_FULL;
    p += n;
    size -= size_t(n);
  }
  return OK;
}

mode_t defaultFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Sets a new file's mode (and, where allowed, owner) to those of the file it replaces.
void copyAttributes(int fd, const struct stat* old) {
  if (!old) {
    fchmod(fd, defaultFileMode());
    return;
  }
  if (fchown(fd, old->st_uid, old->st_gid) != 0) {
    // Not permitted for another user's file: the new file keeps the writer's ownership.
  }
  fchmod(fd, old->st_mode & 07777);
}

void syncDirectoryOf(const std::string& path) {
  std::string copy = path;
  int fd = ::open(dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

// Flushes a file to its device; a file system that cannot flush is no failure.
bool flushed(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP; }

// Copies every byte from one open file to another, from the start of each.
int copyContent(int from, int to) {
  if (lseek(from, 0, SEEK_SET) < 0 || lseek(to, 0, SEEK_SET) < 0 || ftruncate(to, 0) != 0)
    return errorFromErrno(errno, "", true);
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errorFromErrno(errno);
    if (n == 0) break;
    if (int rc = writeAll(to, buf, size_t(n)); rc != OK) return rc;
  }
  return flushed(to) ? OK : errorFromErrno(errno, "", true);
}

// The old content of a file written in place goes back into it, under all its links. The copy
// stays beside the file when that fails, so that nothing is lost.
void restoreFromBackup(OpenFile& file) {
  int from = ::open(file.backup.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return;
  const bool restored = file.fd >= 0 && copyContent(from, file.fd) == OK;
  ::close(from);
  if (restored) ::unlink(file.backup.c_str());
}

void discard(OpenFile& file) {
  if (!file.backup.empty()) restoreFromBackup(file);
  if (file.fd >= 0) ::close(file.fd);
  if (!file.temp.empty()) ::unlink(file.temp.c_str());
  file = OpenFile{};
}

// A file with other hard links is written in place, so that every link sees the new text; its
// old content is first copied beside it and comes back if the write fails. False (and nothing
// done) when no copy can be made there; result is then unset.
bool createInPlaceKept(const std::string& target, Handle& handle, int& result) {
  std::string copy = target;
  std::string backup = std::string(dirname(copy.data())) + "/.";
  copy = target;
  backup += basename(copy.data());
  backup += ".zolten-old-XXXXXX";
  int keep = mkostemp(backup.data(), O_CLOEXEC);
  if (keep < 0) return false;
  int old = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  result = old < 0 ? errorFromErrno(errno, target) : copyContent(old, keep);
  if (old >= 0) ::close(old);
  ::close(keep);
  int fd = -1;
  if (result == OK) {
    fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) result = errorFromErrno(errno, target, true);
  }
  if (result != OK) {
    ::unlink(backup.c_str());
    return true;
  }
  OpenFile file;
  file.kind = Kind::File;
  file.fd = fd;
  file.target = target;
  file.backup = backup;
  result = newHandle(std::move(file), handle);
  if (result != OK) {
    // newHandle closed the file, which is now empty: put the old text back.
    OpenFile lost;
    lost.fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    lost.backup = backup;
    discard(lost);
  }
  return true;
}

int closeFile(OpenFile& file) {
  int result = OK;
  if (file.kind == Kind::Printer && !frontEnd().printBytes(file.printed)) result = PRINTER_NOT_READY;
  if (file.fd >= 0 && ::close(file.fd) != 0 && errno != EINTR) result = errorFromErrno(errno, "", true);
  file = OpenFile{};
  return result;
}

// Opens a regular file to be rewritten in place at commit; read access, where there is any,
// lets a write that fails half-way put the old bytes back.
int openInPlace(const std::string& path, Handle& handle) {
  int result = openHost(path, O_RDWR, handle);
  if (result != OK) result = openHost(path, O_WRONLY, handle);
  if (result == OK) fileOf(handle)->inPlace = true;
  return result;
}

int writeAt(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errorFromErrno(errno, "", true);
    if (n == 0) return DISK_FULL;
    done += size_t(n);
  }
  return OK;
}

// Beyond this the old content is not kept for putting back (the reserved space already stops a
// full disk, the common failure).
constexpr off_t LARGEST_KEPT_CONTENT = off_t(64) << 20;

// The old content, when it can be read; nullopt otherwise.
std::optional<std::string> readWhole(int fd, off_t size) {
  if (size > LARGEST_KEPT_CONTENT) return std::nullopt;
  std::string bytes(size_t(size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += size_t(n);
  }
  return bytes;
}

// Writes the pending data over the old file so that it is never left shorter, mixed or empty:
// the new length is reserved first (a full disk fails here, with nothing touched), and should a
// write fail after all, the old content goes back.
int rewriteInPlace(OpenFile& file) {
  const std::string& data = file.pending;
  struct stat st;
  if (fstat(file.fd, &st) != 0) return errorFromErrno(errno, "", true);
  if (!data.empty()) {
    int rc;
    do rc = posix_fallocate(file.fd, 0, off_t(data.size()));
    while (rc == EINTR);
    if (rc != 0) {
      // Whatever the failed reservation took goes back: the file keeps its length.
      if (ftruncate(file.fd, st.st_size) != 0) {
        // Nothing more to do: the old bytes themselves were not touched.
      }
      return errorFromErrno(rc, "", true);
    }
  }
  const std::optional<std::string> old = readWhole(file.fd, st.st_size);
  int error = writeAt(file.fd, data);
  if (error == OK && ftruncate(file.fd, off_t(data.size())) != 0) error = errorFromErrno(errno, "", true);
  if (error == OK && fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
    error = errorFromErrno(errno, "", true);
  if (error != OK && old) {
    if (writeAt(file.fd, *old) == OK && ftruncate(file.fd, st.st_size) == 0) fsync(file.fd);
  }
  return error;
}

// A file written in place is kept when every write and the flush succeeded; otherwise its old
// content goes back.
int commitInPlace(OpenFile& file) {
  int error = file.error;
  if (error == OK && !flushed(file.fd)) error = errorFromErrno(errno, "", true);
  if (error != OK) {
    discard(file);
    return error;
  }
  ::unlink(file.backup.c_str());
  syncDirectoryOf(file.target);
  file.backup.clear();
  return closeFile(file);
}

}  // namespace

int open(std::string_view name, Access access, Handle& handle) {
  Device device = deviceOf(name);
  if (device != Device::None) return openDevice(device, access, handle);
  std::optional<std::string> path = hostPath(name);
  if (!path) return INVALID_DRIVE;
  int flags = access == Access::Read ? O_RDONLY : O_WRONLY;
  int result = openHost(*path, flags, handle);
  if (result == OK && access == Access::Append) lseek(fileOf(handle)->fd, 0, SEEK_END);
  return result;
}

int create(std::string_view name, Handle& handle) {
  Device device = deviceOf(name);
  if (device != Device::None) return openDevice(device, Access::Write, handle);
  std::optional<std::string> path = hostPath(name);
  if (!path) return INVALID_DRIVE;
  return openHost(*path, O_WRONLY | O_CREAT | O_TRUNC, handle);
}

int createReplacing(std::string_view name, Handle& handle) {
  Device device = deviceOf(name);
  if (device != Device::None) return openDevice(device, Access::Write, handle);
  std::optional<std::string> path = hostPath(name);
  if (!path) return INVALID_DRIVE;
  struct stat st;
  bool exists = stat(path->c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return ACCESS_DENIED;
  if (exists && !S_ISREG(st.st_mode)) return openHost(*path, O_WRONLY | O_TRUNC, handle);
  std::string target = *path;
  if (exists) {
    // A read-only file stays read-only: replacing it would otherwise succeed through the folder.
    if (access(path->c_str(), W_OK) != 0) return ACCESS_DENIED;
    char resolved[PATH_MAX];
    if (realpath(path->c_str(), resolved)) target = resolved;  // a link keeps pointing at the text
    if (int result; st.st_nlink > 1 && createInPlaceKept(target, handle, result)) return result;
  }
  std::string copy = target;
  std::string temp = std::string(dirname(copy.data())) + "/.";
  copy = target;
  temp += basename(copy.data());
  temp += ".zolten-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    // No room beside it (a folder we may not write in): write over the file itself.
    if (exists && (errno == EACCES || errno == EPERM || errno == EROFS)) return openInPlace(target, handle);
    return errorFromErrno(errno, target, true);
  }
  copyAttributes(fd, exists ? &st : nullptr);
  OpenFile file;
  file.kind = Kind::File;
  file.fd = fd;
  file.target = target;
  file.temp = temp;
  int result = newHandle(std::move(file), handle);
  if (result != OK) ::unlink(temp.c_str());
  return result;
}

int commitReplace(Handle handle) {
  OpenFile* file = fileOf(handle);
  if (!file) return INVALID_HANDLE;
  if (file->inPlace) {
    int error = file->error != OK ? file->error : rewriteInPlace(*file);
    int closed = closeFile(*file);
    return error != OK ? error : closed;
  }
  if (!file->backup.empty()) return commitInPlace(*file);
  if (file->temp.empty()) {
    if (file->fd >= 0 && fsync(file->fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
      int error = errorFromErrno(errno, "", true);
      closeFile(*file);
      return error;
    }
    return closeFile(*file);
  }
  int error = file->error;
  if (error == OK && fsync(file->fd) != 0) error = errorFromErrno(errno, "", true);
  if (error == OK && ::close(file->fd) != 0) error = errorFromErrno(errno, "", true);
  file->fd = -1;
  if (error == OK && ::rename(file->temp.c_str(), file->target.c_str()) != 0)
    error = errorFromErrno(errno, file->target, true);
  if (error != OK) {
    discard(*file);
    return error;
  }
  syncDirectoryOf(file->target);
  *file = OpenFile{};
  return OK;
}

void abortReplace(Handle handle) {
  if (OpenFile* file = fileOf(handle)) discard(*file);
}

int read(Handle handle, void* buffer, size_t size, size_t& got) {
  got = 0;
  OpenFile* file = fileOf(handle);
  if (!file) return INVALID_HANDLE;
  if (file->kind == Kind::Printer) return ACCESS_DENIED;
  if (file->kind != Kind::File) return OK;
  char* p = static_cast<char*>(buffer);
  while (got < size) {
    ssize_t n = ::read(file->fd, p + got, size - got);
    if (n < 0 && errno == EINTR) {
      callInterrupted();
      continue;
    }
    // A device that has nothing to give: what it gave is all once it stays silent.
    if (n < 0 && errno == EAGAIN) {
      if (got > 0 || !hostwait::ready(file->fd, POLLIN)) break;
      continue;
    }
    if (n < 0) return errorFromErrno(errno);
    if (n == 0) break;
    got += size_t(n);
  }
  return OK;
}

int write(Handle handle, const void* buffer, size_t size) {
  OpenFile* file = fileOf(handle);
  if (!file) return INVALID_HANDLE;
  switch (file->kind) {
    case Kind::Printer:
      file->printed.append(static_cast<const char*>(buffer), size);
      return OK;
    case Kind::Null:
      return OK;
    case Kind::EmsDevice:
      return ACCESS_DENIED;
    default:
      break;
  }
  if (file->inPlace) {
    file->pending.append(static_cast<const char*>(buffer), size);
    return OK;
  }
  int result = writeAll(file->fd, buffer, size);
  if (result != OK && file->error == OK) file->error = result;
  return result;
}

int close(Handle handle) {
  OpenFile* file = fileOf(handle);
  if (!file) return INVALID_HANDLE;
  if (!file->temp.empty() || file->inPlace || !file->backup.empty()) return commitReplace(handle);
  return closeFile(*file);
}

int fileSize(Handle handle, uint64_t& size) {
  size = 0;
  OpenFile* file = fileOf(handle);
  if (!file) return INVALID_HANDLE;
  if (file->kind == Kind::Printer) size = file->printed.size();
  if (file->kind != Kind::File) return OK;
  struct stat st;
  if (fstat(file->fd, &st) != 0) return errorFromErrno(errno);
  size = uint64_t(st.st_size);
  return OK;
}

namespace {

std::optional<FileStamp> stampFrom(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.device = uint64_t(st.st_dev);
  stamp.inode = uint64_t(st.st_ino);
  stamp.size = uint64_t(st.st_size);
  stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace

std::optional<FileStamp> stampOf(Handle handle) {
  OpenFile* file = fileOf(handle);
  struct stat st;
  if (!file || file->kind != Kind::File || fstat(file->fd, &st) != 0) return std::nullopt;
  return stampFrom(st);
}

std::optional<FileStamp> stampOf(std::string_view name) {
  if (deviceOf(name) != Device::None) return std::nullopt;
  std::optional<std::string> path = hostPath(name);
  struct stat st;
  if (!path || stat(path->c_str(), &st) != 0) return std::nullopt;
  return stampFrom(st);
}

bool exists(std::string_view name) {
  if (deviceOf(name) != Device::None) return true;
  std::optional<std::string> path = hostPath(name);
  struct stat st;
  return path && stat(path->c_str(), &st) == 0;
}

bool sameFile(std::string_view a, std::string_view b) {
  if (deviceOf(a) != Device::None || deviceOf(b) != Device::None) return false;
  std::optional<std::string> pa = hostPath(a), pb = hostPath(b);
  struct stat sa, sb;
  if (!pa || !pb || stat(pa->c_str(), &sa) != 0 || stat(pb->c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool isDirectory(std::string_view name) {
  if (deviceOf(name) != Device::None) return false;
  std::optional<std::string> path = hostPath(name);
  struct stat st;
  return path && stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isDevice(std::string_view name) { return deviceOf(name) != Device::None; }

bool isPipe(std::string_view name) {
  if (deviceOf(name) != Device::None) return false;
  std::optional<std::string> path = hostPath(name);
  struct stat st;
  return path && stat(path->c_str(), &st) == 0 && isPipeMode(st.st_mode);
}

bool isRegularFile(std::string_view name) {
  if (deviceOf(name) != Device::None) return false;
  std::optional<std::string> path = hostPath(name);
  struct stat st;
  return path && stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isPrinter(std::string_view name) { return deviceOf(name) == Device::Printer; }

bool isReadOnlyFile(std::string_view name) {
  if (deviceOf(name) != Device::None) return false;
  std::optional<std::string> path = hostPath(name);
  struct stat st;
  if (!path || stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return access(path->c_str(), W_OK) != 0;
}

int remove(std::string_view name) {
  if (isDevice(name)) return ACCESS_DENIED;
  std::optional<std::string> path = hostPath(name);
  if (!path) return INVALID_DRIVE;
  struct stat st;
  if (lstat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ACCESS_DENIED;
  if (::unlink(path->c_str()) != 0) return errorFromErrno(errno, *path, true);
  return OK;
}

int rename(std::string_view from, std::string_view to) {
  if (isDevice(from) || isDevice(to)) return ACCESS_DENIED;
  std::optional<std::string> source = hostPath(from), target = hostPath(to);
  if (!source || !target) return INVALID_DRIVE;
  struct stat a, b;
  if (lstat(source->c_str(), &a) != 0) return errorFromErrno(errno, *source);
  // As in DOS an existing name is not overwritten (the same entry in another case is renamed).
  if (lstat(target->c_str(), &b) == 0 && (a.st_dev != b.st_dev || a.st_ino != b.st_ino)) return ACCESS_DENIED;
  if (::rename(source->c_str(), target->c_str()) != 0) return errorFromErrno(errno, *target, true);
  return OK;
}

// DOS 6.22: the interpreter takes a command to run before its prompt, which the DOS shell's
// reminder needs.
uint16_t version() { return 0x1606; }

std::optional<std::string> getEnv(std::string_view name) {
  const char* value = std::getenv(cp866::toUtf8(name).c_str());
  if (!value) return std::nullopt;
  return cp866::fromUtf8(value);
}

int execute(const std::vector<std::string>& argv) {
  std::vector<std::string> hostArgs;
  for (const std::string& a : argv) hostArgs.push_back(hostArgument(a));
  return frontEnd().runProgram(hostArgs);
}

namespace {

// $COMSPEC, else $SHELL, else /bin/sh, as the host names it.
std::string hostInterpreter() {
  for (const char* variable : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "/bin/sh";
}

std::optional<std::string> hostEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// Environment entries set for the time of one program and put back afterwards.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries) {
    for (const auto& [name, value] : entries) {
      saved_.push_back({name, hostEnv(name.c_str())});
      set(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) set(it->first, it->second);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void set(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A folder only this user can read, for a session's files, removed with them at the end of the
// session however it ends (the terminal may go while the shell runs).
class SessionFolder {
 public:
  SessionFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zolten-shell-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~SessionFolder() {
    if (path_.empty()) return;
    for (const std::string& name : written_) ::unlink((path_ + "/" + name).c_str());
    ::rmdir(path_.c_str());
  }
  SessionFolder(const SessionFolder&) = delete;
  SessionFolder& operator=(const SessionFolder&) = delete;

  const std::string& path() const { return path_; }  // empty when none could be made
  bool write(const std::string& name, const std::string& contents) {
    int fd = ::open((path_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (fd < 0) return false;
    written_.push_back(name);
    bool ok = writeAll(fd, contents.data(), contents.size()) == OK;
    return ::close(fd) == 0 && ok;
  }

 private:
  std::string path_;
  std::vector<std::string> written_;
};

}  // namespace

std::string commandInterpreter() { return cp866::fromUtf8(hostInterpreter()); }

int interactiveShell(std::string_view reminder) {
  const std::string interpreter = hostInterpreter();
  SessionFolder folder;
  if (folder.path().empty()) return frontEnd().runProgram({interpreter});
  const interpreter::Session session =
      interpreter::interactiveSession(interpreter, cp866::toUtf8(reminder), folder.path(), hostEnv);
  bool written = true;
  for (const auto& [name, contents] : session.files) written = folder.write(name, contents) && written;
  // Without its files the session would not start as it should: the plain interpreter does.
  if (!written) return frontEnd().runProgram({interpreter});
  ScopedEnvironment environment(session.environment);
  return frontEnd().runProgram(session.argv);
}

int runThroughInterpreter(std::string_view name, const std::vector<std::string>& args) {
  std::vector<std::string> hostArgs;
  for (const std::string& a : args) hostArgs.push_back(hostArgument(a));
  return frontEnd().runProgram(interpreter::commandArgv(hostInterpreter(), cp866::toUtf8(name), hostArgs));
}

}  // namespace pc::dos

void pc::internal::resetDos() {
  for (dos::OpenFile& file : dos::files) {
    if (file.kind == dos::Kind::Free) continue;
    if (!file.temp.empty()) dos::discard(file);  // an unfinished replacement leaves the old file
    else dos::closeFile(file);
  }
}

