#include "platform/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ems.h"
#include "platform/heap.h"
#include "platform/internal.h"
#include "platform/lowmem.h"
#include "platform/mouse.h"
#include "platform/shared_search_marks.h"
#include "platform/video.h"

namespace pc {
namespace {

constexpr uint16_t EMS_PAGES = 64;  // 1 MB: more than the line table ever needs
constexpr const char* SEARCH_RECORD_FILE = "search.bin";

MachineConfig machineConfig;
// The record as the run began with it: a run that did not change it writes nothing.
uint8_t recordAtStart[SHARED_SEARCH_RECORD_SIZE];
FrontEnd* currentFrontEnd = nullptr;
bool (*emergencySaveHook)() = nullptr;
volatile bool emergencySaveRunning = false;
volatile bool emergencySaveResult = true;

std::string envOr(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string searchRecordPath() {
  std::string dir = stateDirectory();
  return dir.empty() ? "" : dir + "/" + SEARCH_RECORD_FILE;
}

// Creates the folder and the ones above it; failures are found out when the file is written.
void makeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) break;
  }
}

// A record is taken only whole: a file of another size, or one whose text is longer than the
// record keeps, is damaged and the editor starts with an empty record, saying nothing.
bool recordIntact(const uint8_t* record, size_t size) {
  return size == SHARED_SEARCH_RECORD_SIZE && record[SHARED_SEARCH_TEXT_OFFSET] <= SHARED_SEARCH_TEXT_MAX;
}

// Only a regular file or none: a FIFO under the name would hold the open for ever.
bool regularOrMissing(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

void loadSearchRecord() {
  std::string path = searchRecordPath();
  if (path.empty() || !regularOrMissing(path)) return;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  uint8_t buffer[SHARED_SEARCH_RECORD_SIZE + 1];
  size_t got = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  if (recordIntact(buffer, got)) std::memcpy(lowMemory() + SHARED_SEARCH_RECORD, buffer, SHARED_SEARCH_RECORD_SIZE);
}

bool recordChanged() {
  return std::memcmp(lowMemory() + SHARED_SEARCH_RECORD, recordAtStart, SHARED_SEARCH_RECORD_SIZE) != 0;
}

// Written beside the record and renamed over it. The temporary name is made afresh, never
// followed: a link left there cannot send the bytes outside the folder.
void saveSearchRecord() {
  std::string path = searchRecordPath();
  if (path.empty()) return;
  makeDirectories(stateDirectory());
  std::string temp = path + ".tmp";
  unlink(temp.c_str());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  bool ok = write(fd, lowMemory() + SHARED_SEARCH_RECORD, SHARED_SEARCH_RECORD_SIZE) ==
            static_cast<ssize_t>(SHARED_SEARCH_RECORD_SIZE);
  ok = close(fd) == 0 && ok;
  if (ok) std::rename(temp.c_str(), path.c_str());
  else unlink(temp.c_str());
}

}  // namespace

std::string stateDirectory() {
  std::string dir = envOr("ZOLTEN_STATE_DIR");
  if (!dir.empty()) return dir;
  dir = envOr("XDG_STATE_HOME");
  if (!dir.empty()) return dir + "/zolten";
  dir = envOr("HOME");
  if (!dir.empty()) return dir + "/.local/state/zolten";
  return "";
}

void boot(const MachineConfig& config, FrontEnd* frontEnd) {
  machineConfig = config;
  currentFrontEnd = frontEnd;
  internal::resetLowMemory();
  internal::resetKeyboard();
  internal::resetClock();
  internal::resetSpeaker();
  internal::resetMouse();
  internal::resetVideo();
  internal::resetDos();
  video::setDisplayLimit(config.displayCols, config.displayRows);
  video::setMode(0x03);
  mouse::setInstalled(config.mouse);
  ems::setInstalled(config.ems, EMS_PAGES);
  heap::init(config.heapKB * 1024u);
  resetSharedSearchMarks();
  if (config.persistSearchRecord) {
    loadSearchRecord();
    if (const std::string path = searchRecordPath(); !path.empty()) loadSharedSearchMarks(path);
  }
  std::memcpy(recordAtStart, lowMemory() + SHARED_SEARCH_RECORD, SHARED_SEARCH_RECORD_SIZE);
}

void shutdown() {
  internal::resetDos();
  if (!machineConfig.persistSearchRecord) return;
  const bool record = recordChanged();
  if (record) saveSearchRecord();
  // The characters are written after the record, so that their file is never the older one.
  if (const std::string path = searchRecordPath(); !path.empty() && (record || sharedSearchMarksChanged())) {
    makeDirectories(stateDirectory());
    saveSharedSearchMarks(path);
  }
}

int runUntilHalt(const std::function<int()>& runEditor) {
  try {
    return runEditor();
  } catch (const MachineHalt& halt) {
    return halt.exitCode;
  }
}

FrontEnd& frontEnd() { return *currentFrontEnd; }

void setWindowTitle(const std::string& utf8Title) {
  if (currentFrontEnd) currentFrontEnd->setTitle(utf8Title);
}

void callInterrupted() {
  if (currentFrontEnd) currentFrontEnd->interrupted();
}

const MachineConfig& config() { return machineConfig; }

void setEmergencySaveHook(bool (*hook)()) {
  emergencySaveHook = hook;
  emergencySaveResult = true;
}

bool runEmergencySave() {
  if (!emergencySaveHook || emergencySaveRunning) return emergencySaveResult;
  emergencySaveRunning = true;
  bool (*hook)() = emergencySaveHook;
  emergencySaveHook = nullptr;
  emergencySaveResult = hook();
  emergencySaveRunning = false;
  return emergencySaveResult;
}

}  // namespace pc
