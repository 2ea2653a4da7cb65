// The long options of the emulated PC and its front-ends, taken out of the command line before
// the editor sees its DOS-style parameters.
//   --keys SCRIPT | --keys-file FILE   run headless with this key script
//   --dump FILE                        headless: write the screen and state there at the end
//   --clipboard FILE                   headless: write there each text put on the clipboard
//   --screen COLSxROWS                 the largest screen the display can show (default 132x60)
//   --heap K                           heap budget in K (default 9000)
//   --no-ems, --no-mouse               no expanded-memory driver / no mouse driver
//   --cp866                            texts are code page 866 (or 1251): never taken for UTF-8
//   --esc-delay MS                     terminal: how long a lone Esc waits for more bytes
//   --bright-background                terminal: attribute bit 7 as bright background, not blink
//   --largest-mode                     start in the largest text mode the display can show
//   --window                           in a window of its own instead of the terminal
//   --scale N                          window: each pixel of the screen N x N (1-8)
//   --plain-exit                       exit code 0 whenever the editor ended normally (also
//                                      ZOLTEN_PLAIN_EXIT=1), for git, crontab and sudoedit
//   --help, --version                  print the usage or the version and end
// Every option also takes the form --name=value. "--" ends the options (and stays among the
// editor's parameters, where it ends the switches).
//
// The environment variable ZOLTEN holds the user's default options and switches, read before
// the command line, whose own win: "--largest-mode /T4", say. It names no file, no key script
// and no dump, and asks for no usage or version.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace pc {

// The largest whole scale of the window (--scale and its keys).
constexpr int MAX_SCALE = 8;

struct PlatformOptions {
  std::optional<std::string> keys;      // the script text itself
  std::optional<std::string> keysFile;  // the name of a file holding it
  std::optional<std::string> dumpFile;
  std::optional<std::string> clipboardFile;  // headless: the clipboard's last text goes there
  std::optional<int> screenCols, screenRows;
  uint32_t heapKB = 9000;
  bool noEms = false;
  bool noMouse = false;
  bool cp866 = false;
  std::optional<int> escDelayMs;
  bool brightBackground = false;
  bool help = false;
  bool version = false;
  bool largestMode = false;
  bool window = false;
  std::optional<int> scale;
  bool plainExit = false;  // --plain-exit, or ZOLTEN_PLAIN_EXIT=1 (plainExitWanted)

  std::vector<std::string> params;  // what is left: the editor's own parameters, in order
  std::vector<std::string> defaultSwitches;  // the editor's switches from $ZOLTEN, before params
  std::string error;                // empty when the command line was good

  bool headless() const { return keys.has_value() || keysFile.has_value(); }
};

struct LongOption {
  const char* name;       // with its "--"
  const char* valueName;  // what its value is called in the usage, nullptr for a flag
};

// Every long option the parser accepts, in the order the usage lists them.
std::vector<LongOption> longOptions();

// args: the command line without the program name.
PlatformOptions parsePlatformOptions(const std::vector<std::string>& args);
// The same, with the defaults (the words of $ZOLTEN) taken first.
PlatformOptions parsePlatformOptions(const std::vector<std::string>& defaults, const std::vector<std::string>& args);

// The words of $ZOLTEN: separated by blanks; a word in double quotes may hold blanks.
std::vector<std::string> environmentDefaults();
std::vector<std::string> splitDefaults(std::string_view text);

// Plain exit statuses: --plain-exit, or the environment's ZOLTEN_PLAIN_EXIT=1.
bool plainExitWanted(const PlatformOptions& options);

// The machine these options ask for, on a display of the given largest size (what --screen
// gives overrides it).
MachineConfig machineConfigFor(const PlatformOptions& options, int displayCols = 132, int displayRows = 60);

}  // namespace pc
