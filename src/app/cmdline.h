// The DOS-style command line: switches, then the file name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t MAX_FILE_NAME = 63;

// Acts on the switches and sets ed.fileName. Parameters are as the shell split them, in UTF-8;
// the editor sees them in code page 866. A switch may start with "/" or "-"; a last parameter
// that begins with "/" is the file name only when it is an absolute path (contains a further
// "/"). Returns false when the last parameter names a file that the editor cannot hold: longer
// than MAX_FILE_NAME characters, or with characters that code page 866 lacks. fileName then
// stays empty, so that no file of a mangled or shortened name is ever opened or created.
// Without takesFileName (the user's default switches) no parameter is a file name.
bool parseCommandLine(const std::vector<std::string>& params, bool takesFileName = true);

// The switch /nn that selects the largest text mode the display offers (by cells): placed before
// the user's switches, so that a mode switch given as well wins.
std::string largestModeSwitch();

// Entries 1..25 of the video-mode table.
extern const uint8_t VideoModeTable[26];
