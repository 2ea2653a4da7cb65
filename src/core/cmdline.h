// The DOS-style command line: switches, then the file name.
#pragma once
#include <string>
#include <vector>

// Acts on the switches and sets ed.fileName. Parameters are as the shell split them; a switch
// may start with "/" or "-"; a last parameter that begins with "/" is the file name only when
// it is an absolute path (contains a further "/").
void parseCommandLine(const std::vector<std::string>& params);

// Entries 1..25 of the video-mode table.
extern const uint8_t VideoModeTable[26];
