#include "app/run.h"

#include <algorithm>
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
#include "platform/heap.h"

namespace zolten {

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

// One text from start-up to the exit handler: its exit code, and whether a failure (or a text
// that could not be set up) ended it.
struct TextEnd {
  int code = 0;
  bool failed = false;
  int failure = 0;  // the failure's number, 0 when none
};

TextEnd runOneText(const std::vector<std::string>& switches, const TextArgument& text,
                   const std::vector<std::string>& defaultSwitches) {
  TextEnd end;
  bool started = false;
  std::optional<int> failure = runTrappingFailures([&] {
    started = startUp(switches, &text, defaultSwitches);
    if (started) mainLoop();
    end.code = ed.run.exitStatus;
  });
  if (failure) end.code = end.failure = *failure;
  end.failed = failure.has_value() || !started;
  // A failure inside the failure dialogue: nothing more can be offered.
  std::optional<int> second = runTrappingFailures([&] { end.code = exitHandler(end.code); });
  if (second) end.code = endAfterSecondFailure(*second);
  return end;
}

int plainCode(const TextEnd& end) {
  if (!end.failed) return 0;
  return end.failure > 0 ? end.failure : 1;
}

}  // namespace

int runEditor(const std::vector<std::string>& params, const std::vector<std::string>& defaultSwitches,
              ExitStatuses statuses) {
  installEditorCommands();
  CommandLine line = splitCommandLine(params);
  if (line.texts.empty()) {
    TextArgument unnamed;
    unnamed.line = line.line;
    unnamed.column = line.column;
    line.texts.push_back(unnamed);
  }
  int worst = 0;
  for (size_t i = 0; i < line.texts.size(); i++) {
    // Every text starts on the whole heap, as the first did.
    if (i > 0) pc::heap::init(pc::heap::budget());
    const TextArgument& text = line.texts[i];
    const TextEnd end = runOneText(line.switches, text, defaultSwitches);
    worst = std::max(worst, statuses == ExitStatuses::PLAIN ? plainCode(end) : end.code);
    if (end.failed) break;
  }
  return worst;
}

}  // namespace zolten
