// The host's shells made to do what the DOS command interpreter did for the editor: run a named
// command with arguments (COMMAND /C) and take commands from the user until EXIT (COMMAND /K
// with a reminder). Everything here is UTF-8; the arguments are never spliced into a command
// line, so no character of a file name means anything to a shell.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc::interpreter {

enum class Kind {
  BASH,   // reads an rc file named by --rcfile
  POSIX,  // a POSIX shell: an interactive one reads the file named by $ENV
  OTHER,  // fish, csh and shells this editor knows nothing of
};
// By the program's name: /usr/bin/bash is BASH, dash or ksh POSIX.
Kind kindOf(std::string_view program);
// Shells whose -c does not take a POSIX script: fish, csh, tcsh and the like.
bool takesPosixScript(std::string_view program);

// The argument vector that runs `command` (found as the shell finds commands) with args.
std::vector<std::string> commandArgv(const std::string& interpreter, const std::string& command,
                                     const std::vector<std::string>& args);

// What starting an interactive session takes: the files to write into a private folder first
// (name, contents), the environment to set for it (nullopt: unset), and the argument vector.
struct Session {
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::vector<std::string> argv;
};
// The user's own start-up files are read as the shell reads them; then EXIT (and Exit) leaves
// the shell as exit does, and the reminder is shown followed by a blank line. `folder` is where
// the session's files will be; `getenv` reads the editor's environment.
Session interactiveSession(const std::string& interpreter, const std::string& reminder, const std::string& folder,
                           std::optional<std::string> (*getenv)(const char*));

// A text as one word of a POSIX shell: in single quotes.
std::string shellQuoted(std::string_view text);

}  // namespace pc::interpreter
