#include "app/undo_steps.h"

#include "commands/dispatch.h"
#include "core/state.h"
#include "core/undo_history.h"

namespace zolten {

namespace {

// The commands whose runs on one line make one step.
enum class RunKind : uint8_t { NONE, TYPING, BACKSPACE, DELETE };

RunKind runKindOf(Cmd command) {
  switch (command) {
    case Cmd::TypeCharacter:
    case Cmd::TypeAltPunctuation:
    case Cmd::TypeBackslash:
    case Cmd::SpaceKey: return RunKind::TYPING;
    case Cmd::DeleteCharLeft: return RunKind::BACKSPACE;
    case Cmd::DeleteChar: return RunKind::DELETE;
    default: return RunKind::NONE;
  }
}

// The command before: what it was, where it began and ended.
struct Previous {
  RunKind kind = RunKind::NONE;
  uint16_t paste = 0;
  int depth = -1;
  int16_t startLine = 0, endLine = 0, endCol = 0;
};
Previous previous;

const CommandStep* running = nullptr;

bool runningJoins() { return running && running->joinsPrevious(); }

}  // namespace

CommandStep::CommandStep(KeySource source)
    : source_(source), depth_(ed.depth), startLine_(ed.curLine), startCol_(ed.curCol) {
  running = this;
  beginStep(runningJoins);
}

bool CommandStep::joinsPrevious() const {
  if (depth_ != previous.depth) return false;
  if (source_.replayed) return true;
  if (source_.paste != 0) return source_.paste == previous.paste;
  // A run goes on while the cursor stays where the run left it, on the line it began on.
  const RunKind kind = runKindOf(dispatchedCommand());
  return kind != RunKind::NONE && kind == previous.kind && previous.startLine == previous.endLine &&
         startLine_ == previous.endLine && startCol_ == previous.endCol;
}

void CommandStep::close(bool quietly) {
  finished_ = true;
  endStep(quietly);
  running = nullptr;
  // Typing right after a paste or a replay is a step of its own.
  const RunKind kind = source_.paste != 0 || source_.replayed ? RunKind::NONE : runKindOf(dispatchedCommand());
  previous = {kind, source_.paste, depth_, startLine_, ed.curLine, ed.curCol};
}

void CommandStep::finish() { close(false); }

CommandStep::~CommandStep() {
  if (finished_) return;
  // Ended by a failure: whatever changed is kept as a step; nothing may be asked now.
  try {
    close(true);
  } catch (...) {
  }
}

}  // namespace zolten
