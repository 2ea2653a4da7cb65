// A whole headless run, for main: read the key script, boot the machine on it, run the editor,
// write the dump, shut the machine down.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/keyscript.h"
#include "platform/options.h"

namespace headless {

constexpr int EXIT_BAD_SCRIPT = 64;
constexpr int EXIT_SCRIPT_USED_UP = 124;
// A --keys-file longer than this is refused (a script is typed text, never this long).
constexpr size_t MAX_SCRIPT_BYTES = 64u << 20;

// The script of --keys (the text) or --keys-file (a file holding it), parsed. nullopt with a
// message ("cannot read ..." or the parser's "line L, column C: ...") when it cannot be used.
std::optional<std::vector<ScriptItem>> loadScript(const pc::PlatformOptions& options, std::string& error);

struct EditorCalls {
  std::function<int()> run;                // runs the editor to its end, returns its exit code
  std::function<std::string()> stateJson;  // the dump's "state" object (may be empty: {})
  std::function<std::string()> linesJson;  // the dump's "lines" array (may be empty: [])
};

// Returns the exit code for the process: the editor's own, 124 when the script was used up
// while the editor waited for input, 64 (after a message on stderr) when the script is bad.
// A dump that cannot be written is reported on stderr.
int runHeadless(const pc::PlatformOptions& options, const EditorCalls& editor);

}  // namespace headless
