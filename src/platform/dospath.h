// How DOS names become host paths: drive letters, both separators, and existing entries found
// whatever their letter case.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

enum class Device { None, Printer, Null, Ems };

// The device a bare name stands for (PRN, LPT1, NUL, EMMXXXX0 while EMS is installed; any
// letter case, with or without a trailing ":").
Device deviceOf(std::string_view name);

// True when the two UTF-8 names are equal without regard to the case of Latin and Cyrillic letters.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace pc::dos
