#include "machine.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ems.h"
#include "heap.h"
#include "internal.h"
#include "lowmem.h"
#include "mouse.h"
#include "video.h"

namespace pc {
namespace {

constexpr uint16_t EMS_PAGES = 64;  // 1 MB: more than the line table ever needs
constexpr const char* SEARCH_RECORD_FILE = "search.bin";

MachineConfig machineConfig;
FrontEnd* currentFrontEnd = nullptr;
void (*emergencySaveHook)() = nullptr;
bool emergencySaveRunning = false;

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
  uint8_t buffer[SHARED_SEARCH_RECORD_SIZE];
  size_t got = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  if (got == sizeof buffer) std::memcpy(lowMemory() + SHARED_SEARCH_RECORD, buffer, sizeof buffer);
}

void saveSearchRecord() {
  std::string path = searchRecordPath();
  if (path.empty()) return;
  makeDirectories(stateDirectory());
  std::string temp = path + ".tmp";
  if (!regularOrMissing(temp)) return;
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  bool ok = std::fwrite(lowMemory() + SHARED_SEARCH_RECORD, 1, SHARED_SEARCH_RECORD_SIZE, f) ==
            SHARED_SEARCH_RECORD_SIZE;
  ok = std::fclose(f) == 0 && ok;
  if (ok) std::rename(temp.c_str(), path.c_str());
  else std::remove(temp.c_str());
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
  if (config.persistSearchRecord) loadSearchRecord();
}

void shutdown() {
  internal::resetDos();
  if (machineConfig.persistSearchRecord) saveSearchRecord();
}

FrontEnd& frontEnd() { return *currentFrontEnd; }

void callInterrupted() {
  if (currentFrontEnd) currentFrontEnd->interrupted();
}

const MachineConfig& config() { return machineConfig; }

void setEmergencySaveHook(void (*hook)()) { emergencySaveHook = hook; }

void runEmergencySave() {
  if (!emergencySaveHook || emergencySaveRunning) return;
  emergencySaveRunning = true;
  void (*hook)() = emergencySaveHook;
  emergencySaveHook = nullptr;
  hook();
  emergencySaveRunning = false;
}

}  // namespace pc
