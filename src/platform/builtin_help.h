// The help text built into the program, so that a program copied without its data folder still
// has one.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The shipped help text, in code page 866 with DOS line ends (generated at build time).
std::string_view builtInHelpText();

// A file that holds the built-in help text, in the state folder (made when missing), written only
// when the copy there differs; its host path, or nothing when no such file can be written.
std::optional<std::string> builtInHelpFile();

}  // namespace pc
