#include "editor_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/cmdline.h"
#include "app/exit_handler.h"
#include "app/mainloop.h"
#include "app/startup.h"
#include "commands/command_table.h"
#include "core/failure.h"
#include "core/state.h"
#include "platform/headless/runner.h"
#include "platform/options.h"

using namespace zolten;

namespace fuzz_run {
namespace {

[[noreturn]] void failed(const char* what, int code) {
  std::fprintf(stderr, "the editor ended with %s %d\n", what, code);
  std::abort();
}

// The editor's run as the program's is, but a failure it would report and offer to save after
// is caught here first. The end of the script (MachineHalt) passes, as in the program.
int runTrapped(const std::vector<std::string>& params) {
  installEditorCommands();
  const CommandLine line = splitCommandLine(params);
  const TextArgument text = line.texts.empty() ? TextArgument{} : line.texts.front();
  try {
    if (startUp(line.switches, &text)) mainLoop();
  } catch (const RunTimeFailure& failure) {
    failed("run-time failure", failure.code);
  } catch (const std::bad_alloc&) {
    failed("run-time failure", FAILURE_HEAP_OVERFLOW);
  } catch (const std::exception&) {
    failed("run-time failure", FAILURE_INTERNAL);
  }
  return exitHandler(ed.run.exitStatus);
}

}  // namespace

void enterFolder() {
  // In memory where there is such a folder: saves sync their files to the disk.
  std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm/zolten-fuzz-XXXXXX" : "/tmp/zolten-fuzz-XXXXXX";
  if (!mkdtemp(name.data()) || chdir(name.c_str()) != 0) std::abort();
  setenv("ZOLTEN_STATE_DIR", name.c_str(), 1);
  // Nothing the scripts reach may start a program or print anywhere but here.
  setenv("ZOLTEN_PRINTER", (name + "/printer.out").c_str(), 1);
  setenv("COMSPEC", "/bin/true", 1);
  setenv("PATH", "/nonexistent", 1);
}

void put(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void put(const std::string& name, const std::string& bytes) {
  put(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string get(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int runEditor(const std::string& script, const std::vector<std::string>& params, uint32_t heapKB) {
  pc::PlatformOptions options;
  options.keys = script;
  options.params = params;
  options.heapKB = heapKB;
  headless::EditorCalls calls;
  calls.run = [&] { return runTrapped(options.params); };
  const int code = headless::runHeadless(options, calls);
  if (code != headless::EXIT_SCRIPT_USED_UP && (code < 0 || code > 3)) failed("exit code", code);
  return code;
}

}  // namespace fuzz_run
