#include "app/cmdline.h"

#include <algorithm>
#include <cstdint>

#include "app/timer.h"
#include "core/state.h"
#include "platform/cp866.h"
#include "platform/video.h"
#include "screen/video_modes.h"
#include "text/mappings.h"

namespace {

bool isSwitch(const std::string& p) { return !p.empty() && (p[0] == '/' || p[0] == '-'); }

bool isFileName(const std::string& last) {
  if (last.empty()) return false;
  if (last[0] == '/') return last.find('/', 1) != std::string::npos;
  return last[0] != '-';
}

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

void selectVideoMode(int m) {
  int index = ed.videoModeIndex < 1 ? 1 : ed.videoModeIndex;
  while (index < 25 && VideoModeTable[index] != m) index++;
  ed.videoModeIndex = static_cast<int8_t>(index);
  pc::video::setMode(static_cast<uint8_t>(m));
}

int autosaveUnits(uint8_t c1, uint8_t c2) {
  if (isDigit(c1) && isDigit(c2)) return (c1 - '0') * 10 + (c2 - '0');
  if (isDigit(c1)) return c1 - '0';
  return -1;
}

// The parameter as DOS would pass it; false when code page 866 cannot hold it exactly.
bool toCodePage866(const std::string& utf8, std::string& out) {
  out = pc::cp866::fromUtf8(utf8);
  return pc::cp866::toUtf8(out) == utf8;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& params) {
  if (params.empty()) return true;
  bool nameTaken = true;
  std::string tail;
  size_t nameAt = std::string::npos;
  for (size_t i = 0; i < params.size(); i++) {
    tail += ' ';
    std::string p;
    const bool exact = toCodePage866(params[i], p);
    const bool last = i + 1 == params.size();
    if (last && isFileName(p)) {
      nameAt = tail.size();
      nameTaken = exact && p.size() <= MAX_FILE_NAME;
      if (nameTaken) ed.fileName.assign(p);
      tail += p;
      break;
    }
    if (isSwitch(p)) p[0] = '/';
    tail += p;
  }
  std::string switches = tail.substr(0, nameAt == std::string::npos ? tail.size() : nameAt);
  auto charAt = [&](size_t i) -> uint8_t { return i < switches.size() ? uint8_t(switches[i]) : ' '; };

  for (size_t slash; (slash = switches.find('/')) != std::string::npos;) {
    switches[slash] = ' ';
    const size_t arg = slash + 2;
    switch (upperCase866(charAt(slash + 1))) {
      case 'T': ed.tabOffset = static_cast<uint8_t>(charAt(arg) - 48); break;
      case 'C': ed.commentColor = static_cast<uint8_t>(charAt(arg) - 48); break;
      case 'J': ed.halfScreenScroll = 0; break;
      case 'G': ed.boxDrawing = 0; break;
      case 'K': ed.loadKeystrokesAtStart = 1; break;
      case 'L': ed.pageLength = static_cast<uint8_t>((charAt(arg) - 48) * 10 + (charAt(arg + 1) - 48)); break;
      case 'P': {
        // Up to the blank before the file name (or the whole rest without one).
        std::string rest = switches.substr(std::min(arg, switches.size()));
        if (nameAt != std::string::npos && !rest.empty() && rest.back() == ' ') rest.pop_back();
        ed.printerSetupString.assign(rest.substr(0, 31));
        break;
      }
      case 'D': {
        int units = autosaveUnits(charAt(arg), charAt(arg + 1));
        ed.autosaveTicks = units < 0 ? DEFAULT_AUTOSAVE_TICKS : int32_t(units) * AUTOSAVE_TICKS_PER_UNIT;
        installTimerHandler();
        break;
      }
      default: {
        uint8_t c = charAt(slash + 1);
        if (isDigit(c)) selectVideoMode((c - 48) * 10 + (charAt(slash + 2) - 48));
        break;
      }
    }
  }
  return nameTaken;
}

std::string largestModeSwitch() {
  const int mode = VideoModeTable[largestVideoModeIndex()];
  return "/" + std::to_string(mode / 10) + std::to_string(mode % 10);
}
