// The command line: DOS-style switches, the texts to edit one after another, and their places.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zolten {

// One text the command line names, to be edited in its turn.
struct TextArgument {
  std::string hostPath;        // as the shell gave it (any bytes); empty for the standard input
  bool standardInput = false;  // "-": the text is what the standard input holds, unnamed
  int line = 0, column = 0;    // "+LINE" or "+LINE:COL" in front of it; 0 when not given
};

// The command line split into the switches (acted on for every text) and the texts.
struct CommandLine {
  std::vector<std::string> switches;
  std::vector<TextArgument> texts;
  int line = 0, column = 0;  // a place given after the last text: for an unnamed text
};

// Parameters are as the shell split them, in UTF-8. A parameter is a text when it is "-" (the
// standard input), does not start with "-" or "/", or comes after "--"; a parameter that begins
// with "/" is a text when it is an absolute path (contains a further "/") and only texts follow
// it, and, unless it is the last parameter, its folder exists (so that "/J/G" stays two
// switches). "+LINE" and "+LINE:COL" (digits) give the place of the next text. Everything else
// is a switch, which may start with "/" or "-".
CommandLine splitCommandLine(const std::vector<std::string>& params);

// Acts on the switches (in code page 866, as DOS passes them) and sets ed.file.name for text
// (nullptr, or one with neither a path nor the standard input: an unnamed text) with the name
// that stands for its host path (platform/hostnames.h); the user's default switches are acted
// on so, without a text. Returns false when no name can stand for it (longer than the system's path limit): fileName
// then stays empty, so that no file of a mangled or shortened name is ever opened or created.
bool parseCommandLine(const std::vector<std::string>& switches, const TextArgument* text);

// The switch /nn that selects the largest text mode the display offers (by cells): placed before
// the user's switches, so that a mode switch given as well wins.
std::string largestModeSwitch();

// Entries 1..25 of the video-mode table.
extern const uint8_t VideoModeTable[26];

}  // namespace zolten
