#include "app/run.h"

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>

#include "app/exit_handler.h"
#include "app/mainloop.h"
#include "app/startup.h"
#include "commands/command_table.h"
#include "core/failure.h"
#include "core/state.h"

namespace {

// Exit codes 0 to 3 tell what became of the text, so a failure must never be reported as one
// of them (nor wrap round to one as a process exit code).
int failureNumber(int code) { return code > 3 && code <= 255 ? code : FAILURE_INTERNAL; }

// Runs body; when a run-time failure ends it, returns the failure's number. The editor's own
// failures carry theirs; exhausted memory and an index out of range are the library's forms of
// the heap and range failures; anything else unexpected is FAILURE_INTERNAL.
template <typename Body>
std::optional<int> runTrappingFailures(Body body) {
  try {
    body();
  } catch (const RunTimeFailure& failure) {
    return failureNumber(failure.code);
  } catch (const std::bad_alloc&) {
    return FAILURE_HEAP_OVERFLOW;
  } catch (const std::out_of_range&) {
    return FAILURE_RANGE;
  } catch (const std::exception&) {
    return FAILURE_INTERNAL;
  }
  return std::nullopt;
}

}  // namespace

int runEditor(const std::vector<std::string>& params) {
  installEditorCommands();
  int code = 0;
  std::optional<int> failure = runTrappingFailures([&] {
    if (startUp(params)) mainLoop();
    code = ed.exitStatus;
  });
  if (failure) code = *failure;
  // A failure inside the failure dialogue: nothing more can be offered.
  std::optional<int> second = runTrappingFailures([&] { code = exitHandler(code); });
  return second ? endAfterSecondFailure(*second) : code;
}
