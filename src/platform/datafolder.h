// Where the program's data files are. An installed program finds them in <prefix>/share/zolten,
// reached from the folder of its executable (so that any prefix works); a program run from its
// build tree finds the "data" folder the build writes beside it.
#pragma once
#include <optional>
#include <string>

namespace pc {

std::string executableFolder();            // absolute, empty when it cannot be found
std::string installedDataFolder();         // <exe>/../share/zolten, normalised, whether it exists or not
std::optional<std::string> dataFolder();   // the installed folder, else the build tree's, when one exists
std::optional<std::string> docFolder();    // the installed README's folder, <prefix>/share/doc/zolten

}  // namespace pc
