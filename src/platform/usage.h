// What `zolten --help` and `zolten --version` print.
#pragma once
#include <optional>
#include <string>

namespace pc {

// True when the messages should be Russian: the first set one of LC_ALL, LC_MESSAGES and LANG
// (the order in which the C library looks at them) starts with "ru".
bool russianLocale();
bool russianLocale(const char* lcAll, const char* lcMessages, const char* lang);

struct UsagePlaces {
  std::string helpFile;                 // the help text's path, or where it would be once installed
  bool helpFileFound = false;
  std::optional<std::string> readme;    // the installed README, when there is one
};

// The usage in UTF-8: the switches, the long options, the exit codes, where the help text and the
// key map are.
std::string usageText(bool russian, const UsagePlaces& places);
UsagePlaces usagePlaces();              // from the data and documentation folders of this program
std::string versionText();

}  // namespace pc
