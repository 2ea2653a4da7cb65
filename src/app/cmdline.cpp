/*
 * Turns shell parameters into editor settings in two steps. splitCommandLine sorts them into
 * switches and texts, gives each text the place that stands before it, and touches no editor
 * state. parseCommandLine then serves one text at a time: it puts the text's name into ed, joins
 * the switches into one code page 866 string and acts on every slash it finds there. The scan runs
 * left to right, so a later switch overwrites the value an earlier one of its kind has set.
 */
#include "app/cmdline.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "app/timer.h"
#include "core/state.h"
#include "platform/cp866.h"
#include "platform/hostnames.h"
#include "platform/video.h"
#include "screen/video_modes.h"
#include "text/mappings.h"

namespace zolten {

namespace {

bool isSwitch(const std::string& p) { return !p.empty() && (p[0] == '/' || p[0] == '-'); }

bool isAbsolutePath(const std::string& p) { return p.size() > 1 && p[0] == '/' && p.find('/', 1) != std::string::npos; }

// Before other parameters "/J/G" is two switches: an absolute path there is a text only when its
// folder exists.
bool isAbsolutePathInExistingFolder(const std::string& p) {
  if (!isAbsolutePath(p)) return false;
  struct stat st;
  const std::string folder = p.substr(0, p.find_last_of('/'));
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A text by its form alone, wherever it stands: "-", or a name that cannot be a switch.
bool isPlainText(const std::string& p) { return p == "-" || (!p.empty() && p[0] != '-' && p[0] != '/'); }

// Nine digits at most: 999999999 still fits an int, so the std::stoi calls in parsePlace cannot
// overflow.
bool isDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "+LINE" or "+LINE:COL".
bool parsePlace(const std::string& p, int& line, int& column) {
  if (p.size() < 2 || p[0] != '+') return false;
  std::string_view rest(p);
  rest.remove_prefix(1);
  const size_t colon = rest.find(':');
  const std::string_view linePart = rest.substr(0, colon);
  // With no colon, "1" serves only to pass the digit test, and column becomes 0 below. "+12" gives
  // 12 and 0, "+12:5" gives 12 and 5, while "+12:" fails on its empty column and ends up as a
  // text.
  const std::string_view columnPart = colon == std::string_view::npos ? "1" : rest.substr(colon + 1);
  if (!isDigits(linePart) || !isDigits(columnPart)) return false;
  line = std::stoi(std::string(linePart));
  column = std::stoi(std::string(columnPart));
  if (colon == std::string_view::npos) column = 0;
  return true;
}

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

void selectVideoMode(int m) {
  int index = ed.videoModeIndex < 1 ? 1 : ed.videoModeIndex;
  while (index < 25 && VideoModeTable[index] != m) index++;
  ed.videoModeIndex = static_cast<int8_t>(index);
  pc::video::setMode(static_cast<uint8_t>(m));
}

// Reads one or two digits: "12" gives 12, "5" followed by a blank gives 5, and -1 means that no
// digit came first.
int autosaveUnits(uint8_t c1, uint8_t c2) {
  if (isDigit(c1) && isDigit(c2)) return (c1 - '0') * 10 + (c2 - '0');
  if (isDigit(c1)) return c1 - '0';
  return -1;
}

}  // namespace

CommandLine splitCommandLine(const std::vector<std::string>& params) {
  CommandLine out;
  // The parameters after the last switch: an absolute path among them is a text. A "/"
  // parameter before a switch is a switch, as it always was.
  size_t trailingTexts = params.size();
  // Walks back from the end until a switch or "--" stops it. For "/J/G a.txt" with no folder "/J"
  // it stops at 1, so "/J/G" stays outside the run of texts.
  while (trailingTexts > 0) {
    const std::string& p = params[trailingTexts - 1];
    const bool last = trailingTexts == params.size();
    const bool path = last ? isAbsolutePath(p) : isAbsolutePathInExistingFolder(p);
    if (p == "--" || !(isPlainText(p) || path || (p.size() > 1 && p[0] == '+'))) break;
    trailingTexts--;
  }
  bool optionsEnded = false;
  int line = 0, column = 0;
  for (size_t i = 0; i < params.size(); i++) {
    const std::string& p = params[i];
    if (!optionsEnded && p == "--") {
      optionsEnded = true;
      continue;
    }
    int placeLine, placeColumn;
    // Tested before isPlainText, which would take "+12" for a file name.
    if (!optionsEnded && parsePlace(p, placeLine, placeColumn)) {
      line = placeLine;
      column = placeColumn;
      continue;
    }
    // The folder is not tested again: the walk above did that for every absolute path from
    // trailingTexts on, except the last parameter.
    if (optionsEnded || isPlainText(p) || (i >= trailingTexts && isAbsolutePath(p))) {
      TextArgument text;
      text.standardInput = !optionsEnded && p == "-";
      if (!text.standardInput) text.hostPath = p;
      text.line = line;
      text.column = column;
      // A place serves one text only; the next text starts from 0 again.
      line = column = 0;
      out.texts.push_back(std::move(text));
      continue;
    }
    out.switches.push_back(p);
  }
  out.line = line;
  out.column = column;
  return out;
}

bool parseCommandLine(const std::vector<std::string>& params, const TextArgument* text) {
  bool nameTaken = true;
  if (text && !text->standardInput && !text->hostPath.empty()) {
    const std::string name = pc::dos::nameForHostPath(text->hostPath);
    // An empty name is assigned as well, so that no earlier name stays in ed.
    nameTaken = !name.empty();
    ed.file.name.assign(name);
  }
  std::string tail;
  for (const std::string& param : params) {
    std::string p = pc::cp866::fromUtf8(param);
    if (isSwitch(p)) p[0] = '/';
    tail += ' ' + p;
  }
  std::string switches = tail;
  // Past the end a blank is read, so "/D" at the very end finds no digit and takes the default
  // interval.
  auto charAt = [&](size_t i) -> uint8_t { return i < switches.size() ? uint8_t(switches[i]) : ' '; };

  for (size_t slash; (slash = switches.find('/')) != std::string::npos;) {
    // Blanking the slash lets the next find move on and so ends the loop in time. Slashes count
    // wherever they stand, which makes "/J/G" two switches.
    switches[slash] = ' ';
    const size_t arg = slash + 2;
    switch (upperCase866(charAt(slash + 1))) {
      case 'T': ed.tabOffset = static_cast<uint8_t>(charAt(arg) - 48); break;
      case 'C': ed.commentColor = static_cast<uint8_t>(charAt(arg) - 48); break;
      case 'J': ed.view.halfScreenScroll = 0; break;
      case 'G': ed.boxDrawing = 0; break;
      case 'K': ed.run.loadKeystrokesAtStart = 1; break;
      case 'L': ed.print.pageLength = static_cast<uint8_t>((charAt(arg) - 48) * 10 + (charAt(arg + 1) - 48)); break;
      case 'P': {
        // The rest of the switches: the texts are never part of it.
        ed.print.setupString.assign(switches.substr(std::min(arg, switches.size()), 31));
        break;
      }
      case 'D': {
        int units = autosaveUnits(charAt(arg), charAt(arg + 1));
        ed.run.autosaveTicks = units < 0 ? DEFAULT_AUTOSAVE_TICKS : int32_t(units) * AUTOSAVE_TICKS_PER_UNIT;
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

// Both digits are written because the scan reads two: mode 3 becomes "/03", which reaches
// selectVideoMode as 0 * 10 + 3.
std::string largestModeSwitch() {
  const int mode = VideoModeTable[largestVideoModeIndex()];
  return "/" + std::to_string(mode / 10) + std::to_string(mode % 10);
}

}  // namespace zolten
