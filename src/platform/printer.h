// The printer behind PRN and LPT1: $ZOLTEN_PRINTER names a file to append to (a name with "/"
// that is not an executable file) or a command that gets the bytes on its standard input
// (split at blanks, never run through a shell); unset, it is `lp` when that is on PATH.
#pragma once
#include <string>
#include <vector>

namespace pc::printer {

struct Target {
  enum class Kind { None, File, Command } kind = Kind::None;
  std::string file;
  std::vector<std::string> argv;  // argv[0] as found on PATH
};

Target target();
bool ready(const Target& target);
bool send(const Target& target, const std::string& bytes);

}  // namespace pc::printer
