// The long options of the emulated PC and its front-ends, taken out of the command line before
// the editor sees its DOS-style parameters.
//   --keys SCRIPT | --keys-file FILE   run headless with this key script
//   --dump FILE                        headless: write the screen and state there at the end
//   --screen COLSxROWS                 the largest screen the display can show (default 132x60)
//   --heap K                           heap budget in K (default 9000)
//   --no-ems, --no-mouse               no expanded-memory driver / no mouse driver
//   --cp866                            texts are code page 866 (or 1251): never taken for UTF-8
//   --esc-delay MS                     terminal: how long a lone Esc waits for more bytes
//   --bright-background                terminal: attribute bit 7 as bright background, not blink
//   --largest-mode                     start in the largest text mode the display can show
//   --help, --version                  print the usage or the version and end
// Every option also takes the form --name=value. "--" ends the options.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace pc {

struct PlatformOptions {
  std::optional<std::string> keys;      // the script text itself
  std::optional<std::string> keysFile;  // the name of a file holding it
  std::optional<std::string> dumpFile;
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

  std::vector<std::string> params;  // what is left: the editor's own parameters, in order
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

// The machine these options ask for, on a display of the given largest size (what --screen
// gives overrides it).
MachineConfig machineConfigFor(const PlatformOptions& options, int displayCols = 132, int displayRows = 60);

}  // namespace pc
