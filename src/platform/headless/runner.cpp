#include "platform/headless/runner.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/clipboard.h"
#include "platform/headless/dump.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"

namespace headless {

// The text in keys wins over keysFile; with neither set, an empty text is parsed.
std::optional<std::vector<ScriptItem>> loadScript(const pc::PlatformOptions& options, std::string& error) {
  std::string text;
  if (options.keys) {
    text = *options.keys;
  } else if (options.keysFile) {
    std::FILE* in = std::fopen(options.keysFile->c_str(), "rb");
    if (!in) {
      error = "cannot read the key script " + *options.keysFile;
      return std::nullopt;
    }
    // A folder opens but does not read, and a device such as the host's zero device never ends:
    // both are refused instead of running an empty script or reading for ever.
    char buffer[8192];
    // The size is tested before each read, so the text passes the limit by at most one buffer:
    // exactly 64 MiB is accepted, and one byte more ends the loop and is refused below.
    for (size_t n; text.size() <= MAX_SCRIPT_BYTES && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      text.append(buffer, n);
    const bool unreadable = std::ferror(in) != 0;
    std::fclose(in);
    if (unreadable) {
      error = "cannot read the key script " + *options.keysFile;
      return std::nullopt;
    }
    if (text.size() > MAX_SCRIPT_BYTES) {
      error = "the key script " + *options.keysFile + " is longer than 64 MiB";
      return std::nullopt;
    }
  }
  ScriptResult parsed = parseKeyScript(text);
  if (!parsed.error.empty()) {
    error = parsed.error;
    return std::nullopt;
  }
  return std::move(parsed.items);
}

namespace {

// Each text put on the clipboard replaces the file's contents, so that the file holds the last
// one even when the run is cut short. A run that puts nothing leaves no file.
void writeClipboardTo(const std::string& path) {
  unlink(path.c_str());
  pc::clipboard::setSink([path](const std::string& utf8) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(utf8.data(), 1, utf8.size(), f) == utf8.size();
    if (!(f && std::fclose(f) == 0 && written)) std::fprintf(stderr, "zolten: cannot write the clipboard %s\n", path.c_str());
  });
}

}  // namespace

int runHeadless(const pc::PlatformOptions& options, const EditorCalls& editor) {
  std::string error;
  std::optional<std::vector<ScriptItem>> script = loadScript(options, error);
  if (!script) {
    std::fprintf(stderr, "zolten: key script: %s\n", error.c_str());
    return EXIT_BAD_SCRIPT;
  }
  HeadlessFrontEnd frontEnd(std::move(*script));
  pc::clipboard::forget();
  if (options.clipboardFile) writeClipboardTo(*options.clipboardFile);
  pc::boot(pc::machineConfigFor(options), &frontEnd);
  std::optional<int> editorExit;
  int exitCode;
  try {
    editorExit = editor.run();
    exitCode = *editorExit;
  } catch (const pc::MachineHalt& halt) {
    exitCode = halt.exitCode;
  }
  if (options.dumpFile) {
    DumpExtras extras;
    if (editor.stateJson) extras.stateJson = editor.stateJson();
    if (editor.linesJson) extras.linesJson = editor.linesJson();
    if (extras.stateJson.empty()) extras.stateJson = "{}";
    if (extras.linesJson.empty()) extras.linesJson = "[]";
    extras.exitCode = editorExit;
    if (!writeDump(*options.dumpFile, frontEnd, extras))
      std::fprintf(stderr, "zolten: cannot write the dump %s\n", options.dumpFile->c_str());
  }
  pc::clipboard::setSink({});
  pc::shutdown();
  return exitCode;
}

}  // namespace headless
