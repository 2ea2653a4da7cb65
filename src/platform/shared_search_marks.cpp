#include "platform/shared_search_marks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/lowmem.h"

namespace pc {

namespace {

// The file: this tag, the record's text as the record holds it (its length byte and 31 bytes),
// the number of characters, and each as its position and its code (four bytes, lowest first).
constexpr char TAG[4] = {'Z', 'S', 'M', '1'};
constexpr uint32_t TEXT_AT = SHARED_SEARCH_RECORD + SHARED_SEARCH_TEXT_OFFSET;
constexpr size_t TEXT_BYTES = 1 + SHARED_SEARCH_TEXT_MAX;
constexpr size_t HEAD_BYTES = sizeof TAG + TEXT_BYTES + 1;
constexpr size_t MARK_BYTES = 5;

struct Marks {
  std::vector<SharedSearchMark> marks;
  std::string text;  // the record's text they were set for: its length byte and characters
  bool operator==(const Marks&) const = default;
};
Marks current, loaded;

// The record's text as it holds it now: the length byte and as many characters.
std::string recordText() {
  const uint8_t length = std::min<uint8_t>(peekByte(TEXT_AT), SHARED_SEARCH_TEXT_MAX);
  std::string text;
  for (uint32_t i = 0; i <= length; i++) text += static_cast<char>(i == 0 ? length : peekByte(TEXT_AT + i));
  return text;
}

bool plausible(const std::vector<SharedSearchMark>& marks, size_t length) {
  int last = 0;
  for (const SharedSearchMark& m : marks) {
    if (m.pos <= last || m.pos > length || m.ch < 0x80 || m.ch > 0x10FFFF || (m.ch >= 0xD800 && m.ch <= 0xDFFF))
      return false;
    last = m.pos;
  }
  return true;
}

std::string marksPath(const std::string& recordPath) {
  const size_t dot = recordPath.rfind('.');
  return (dot == std::string::npos ? recordPath : recordPath.substr(0, dot)) + ".chars";
}

bool modifiedBefore(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec < b.st_mtim.tv_sec ||
         (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec < b.st_mtim.tv_nsec);
}

}  // namespace

void setSharedSearchMarks(std::vector<SharedSearchMark> marks) {
  current.text = recordText();
  std::erase_if(marks, [](const SharedSearchMark& m) { return m.pos < 1 || m.pos > SHARED_SEARCH_TEXT_MAX; });
  current.marks = std::move(marks);
  if (!plausible(current.marks, current.text.size() - 1)) current.marks.clear();
}

std::vector<SharedSearchMark> sharedSearchMarks() {
  return current.text == recordText() ? current.marks : std::vector<SharedSearchMark>{};
}

void resetSharedSearchMarks() { current = loaded = Marks{}; }

void loadSharedSearchMarks(const std::string& recordPath) {
  resetSharedSearchMarks();
  const std::string path = marksPath(recordPath);
  struct stat record, own;
  // Only a regular file, no older than the record: a record written since by an editor that
  // does not know of this file may hold the same text by chance.
  if (stat(recordPath.c_str(), &record) != 0 || stat(path.c_str(), &own) != 0 || !S_ISREG(own.st_mode) ||
      modifiedBefore(own, record))
    return;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  uint8_t bytes[HEAD_BYTES + MARK_BYTES * SHARED_SEARCH_TEXT_MAX + 1];
  const size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (got < HEAD_BYTES || std::memcmp(bytes, TAG, sizeof TAG) != 0) return;
  const size_t count = bytes[HEAD_BYTES - 1];
  if (got != HEAD_BYTES + MARK_BYTES * count) return;
  const std::string text = recordText();
  if (std::memcmp(bytes + sizeof TAG, text.data(), text.size()) != 0) return;
  std::vector<SharedSearchMark> marks;
  for (size_t i = 0; i < count; i++) {
    const uint8_t* m = bytes + HEAD_BYTES + MARK_BYTES * i;
    marks.push_back({m[0], static_cast<char32_t>(m[1] | m[2] << 8 | m[3] << 16 | uint32_t{m[4]} << 24)});
  }
  if (!plausible(marks, text.size() - 1)) return;
  current = loaded = Marks{std::move(marks), text};
}

bool sharedSearchMarksChanged() {
  const std::vector<SharedSearchMark> now = sharedSearchMarks();
  if (now.empty() && loaded.marks.empty()) return false;
  return !(Marks{now, recordText()} == loaded);
}

void saveSharedSearchMarks(const std::string& recordPath) {
  const std::string path = marksPath(recordPath);
  const std::vector<SharedSearchMark> marks = sharedSearchMarks();
  if (marks.empty()) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    return;
  }
  std::string bytes(TAG, sizeof TAG);
  std::string text = recordText();
  text.resize(TEXT_BYTES, '\0');
  bytes += text;
  bytes += static_cast<char>(marks.size());
  for (const SharedSearchMark& m : marks) {
    bytes += static_cast<char>(m.pos);
    for (int k = 0; k < 4; k++) bytes += static_cast<char>(m.ch >> (8 * k) & 0xFF);
  }
  // Written beside it and renamed over it; the temporary name is made afresh, never followed.
  const std::string temp = path + ".tmp";
  unlink(temp.c_str());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = close(fd) == 0 && ok;
  if (ok)
    std::rename(temp.c_str(), path.c_str());
  else
    unlink(temp.c_str());
}

}  // namespace pc
