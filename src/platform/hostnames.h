// Host paths that a DOS name cannot hold. A DOS name is at most 63 characters of code page 866;
// a host path may be as long as the system allows (PATH_MAX) and hold any bytes but NUL. Such a
// path is given a shown name, which the editor keeps, shows and prompts with, and every DOS call
// on that name reaches the whole path behind it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

constexpr size_t MAX_DOS_NAME = 63;

// The DOS name for a host path as the shell gave it: the path itself in code page 866 when it
// converts back exactly, fits and reads as one host path (no "\", no drive); otherwise a shown
// name bound to the path: characters code page 866 lacks (and bytes that are no UTF-8) as "?",
// a path too long its end behind "...". Two paths never share a shown name. Empty for an
// empty path or one longer than PATH_MAX.
std::string nameForHostPath(std::string_view hostPath);

// The host path a shown name stands for, when it is one.
std::optional<std::string> boundHostPath(std::string_view name);

// A program's argument in code page 866 as the program gets it: a shown name as its host path,
// anything else in UTF-8.
std::string hostArgument(std::string_view argument);

}  // namespace pc::dos
