#include "platform/interpreter.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace pc::interpreter {
namespace {

constexpr const char* FALLBACK_SHELL = "/bin/sh";

std::string_view baseName(std::string_view program) {
  const size_t slash = program.rfind('/');
  if (slash != std::string_view::npos) program.remove_prefix(slash + 1);
  // A login shell's name starts with "-".
  if (!program.empty() && program.front() == '-') program.remove_prefix(1);
  return program;
}

template <size_t N>
bool named(std::string_view program, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), baseName(program)) != names.end();
}

// yash reads $ENV only in its POSIX mode: it is not among them.
constexpr std::array<std::string_view, 10> POSIX_SHELLS = {"sh",   "dash", "ash",   "ksh", "ksh93",
                                                            "mksh", "lksh", "oksh", "pdksh", "posh"};

// The file a shell reads when $ENV is not set, as some of the Korn shells do.
std::string defaultEnvFile(std::string_view program) {
  const std::string_view name = baseName(program);
  if (name == "ksh" || name == "ksh93") return "$HOME/.kshrc";
  if (name == "mksh" || name == "lksh") return "$HOME/.mkshrc";
  return "";
}
constexpr std::array<std::string_view, 12> OTHER_SCRIPT_SHELLS = {"fish", "csh", "tcsh", "nu", "xonsh", "elvish",
                                                                   "pwsh", "powershell", "rc", "es", "ion", "murex"};

// EXIT and Exit as exit, then the reminder, if any: the end of a POSIX rc file.
std::string exitCommandsAndReminder(const std::string& reminder) {
  std::string rc = "EXIT() { exit \"$@\"; }\n"
                   "Exit() { exit \"$@\"; }\n";
  if (!reminder.empty()) rc += "printf '%s\\n\\n' " + shellQuoted(reminder) + "\n";
  return rc;
}

Session bashSession(const std::string& interpreter, const std::string& reminder, const std::string& folder) {
  // --rcfile replaces the files an interactive bash reads: they are read from it instead.
  std::string rc =
      "if [ -r /etc/bash.bashrc ]; then . /etc/bash.bashrc; fi\n"
      "if [ -r ~/.bashrc ]; then . ~/.bashrc; fi\n";
  rc += exitCommandsAndReminder(reminder);
  Session s;
  s.files.push_back({"rc", rc});
  s.argv = {interpreter, "--rcfile", folder + "/rc", "-i"};
  return s;
}

Session posixSession(const std::string& interpreter, const std::string& reminder, const std::string& folder,
                     const std::optional<std::string>& userEnv) {
  // $ENV names the file an interactive POSIX shell reads: ours gives the user's back and reads it.
  std::string rc = userEnv ? "ENV=" + shellQuoted(*userEnv) + "; export ENV\n" : "unset ENV\n";
  rc +=
      "if [ -n \"${ENV-}\" ]; then eval \"__zolten_rc=\\\"$ENV\\\"\"; else __zolten_rc=\"" +
      defaultEnvFile(interpreter) +
      "\"; fi\n"
      "if [ -n \"$__zolten_rc\" ] && [ -r \"$__zolten_rc\" ]; then . \"$__zolten_rc\"; fi\n"
      "unset __zolten_rc\n";
  rc += exitCommandsAndReminder(reminder);
  Session s;
  s.files.push_back({"rc", rc});
  s.environment.push_back({"ENV", folder + "/rc"});
  s.argv = {interpreter, "-i"};
  return s;
}

// A shell whose start-up files cannot be extended from outside: EXIT is a command on the PATH
// that ends the shell it was started from.
Session otherSession(const std::string& interpreter, const std::string& reminder, const std::string& folder,
                     const std::optional<std::string>& userPath) {
  const std::string endParent = "#!/bin/sh\nkill -HUP \"$PPID\"\n";
  Session s;
  s.files.push_back({"EXIT", endParent});
  s.files.push_back({"Exit", endParent});
  s.environment.push_back({"PATH", folder + ":" + userPath.value_or("/usr/bin:/bin")});
  s.argv = {FALLBACK_SHELL, "-c", "[ -z \"$1\" ] || printf '%s\\n\\n' \"$1\"; exec \"$0\"", interpreter, reminder};
  return s;
}

}  // namespace

Kind kindOf(std::string_view program) {
  const std::string_view name = baseName(program);
  if (name.substr(0, 4) == "bash") return Kind::BASH;
  if (named(program, POSIX_SHELLS)) return Kind::POSIX;
  return Kind::OTHER;
}

bool takesPosixScript(std::string_view program) { return !named(program, OTHER_SCRIPT_SHELLS); }

std::vector<std::string> commandArgv(const std::string& interpreter, const std::string& command,
                                     const std::vector<std::string>& args) {
  // The command and its arguments are the script's $0 and $1...: words, never its text.
  std::vector<std::string> argv = {takesPosixScript(interpreter) ? interpreter : FALLBACK_SHELL, "-c",
                                   "\"$0\" \"$@\"", command};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

Session interactiveSession(const std::string& interpreter, const std::string& reminder, const std::string& folder,
                           std::optional<std::string> (*getenv)(const char*)) {
  switch (kindOf(interpreter)) {
    case Kind::BASH:
      return bashSession(interpreter, reminder, folder);
    case Kind::POSIX:
      return posixSession(interpreter, reminder, folder, getenv("ENV"));
    case Kind::OTHER:
      break;
  }
  return otherSession(interpreter, reminder, folder, getenv("PATH"));
}

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace pc::interpreter
