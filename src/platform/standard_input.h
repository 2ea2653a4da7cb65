// The standard input as a text: what a pipe (or the user at the terminal, up to its end of
// file) gives is kept in a temporary file, which the editor loads like any other and removes.
#pragma once
#include <optional>
#include <string>

namespace pc {

// Reads the whole standard input into a temporary file, once: later calls return the same
// file until it is removed. The host path of the file, nullopt when it cannot be made.
std::optional<std::string> standardInputCopy();

// Removes the temporary file; the standard input has then been used.
void removeStandardInputCopy();

}  // namespace pc
