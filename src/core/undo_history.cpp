#include "core/undo_history.h"

#include <utility>

#include "core/line_origins.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/state.h"

namespace zolten {

namespace {

// A level's history. Positions count the steps done since the level's text was loaded: the
// undo stack holds those after the `dropped` oldest, the redo stack the ones undone since.
struct History {
  std::deque<UndoStep> undo;
  std::vector<UndoStep> redo;  // the next to redo last
  // The step of the command under way, kept from command to command (most add nothing to it).
  UndoStep open;
  bool isOpen = false;
  bool openVoid = false;         // it records nothing more (history cleared, budget passed)
  bool openJoins = false;        // its changes go into the newest step
  bool openTooLarge = false;     // it outgrew the budget by itself
  uint64_t dropped = 0;
  std::optional<uint64_t> savedAt;  // the position of the text as last saved or loaded
  size_t bytes = 0;                 // of both stacks
  bool groupHasStep = false;        // the newest step is the current group's
  bool toldTooLarge = false;

  uint64_t position() const { return dropped + undo.size(); }
  bool empty() const { return undo.empty() && redo.empty(); }
};

History histories[MAX_FILE_DEPTH + 1];
UndoStep* inverseTarget = nullptr;

// The command under way. Its step opens at its first change, so that a command that changes
// nothing (most keys move the cursor) costs the history next to nothing.
struct Command {
  bool running = false;
  bool voided = false;  // its level's history was cleared: it records nothing
  uint8_t modified = 0;  // the text's state when it began
  int depth = 0;
  StepView before;
  JoinQuery joins = nullptr;
};
Command command;
size_t budget = DEFAULT_UNDO_BUDGET;

History& current() { return histories[ed.depth <= MAX_FILE_DEPTH ? ed.depth : MAX_FILE_DEPTH]; }

size_t costOf(const LineChange& c) {
  size_t cost = sizeof(LineChange) + c.stored.size();
  if (c.origin && c.origin->raw) cost += c.origin->raw->size();
  if (c.origin && c.origin->remembered) cost += c.origin->remembered->size() * sizeof(RememberedChar);
  return cost;
}

void forgetSteps(History& h) {
  h.undo.clear();
  h.redo.clear();
  h.bytes = 0;
  h.dropped = 0;
  h.savedAt.reset();
  h.groupHasStep = false;
}

// The command's first change opens its step. It tells then whether it continues the newest
// step: typing on one line records nothing more than the line's first state, which that step
// already holds.
void openStep(History& h) {
  h.isOpen = true;
  h.open.changes.clear();
  h.open.bytes = 0;
  h.open.before = command.before;
  h.openVoid = command.voided;
  h.openTooLarge = false;
  if (command.modified == 0) h.savedAt = h.position();
  h.openJoins = !h.openVoid && command.joins && h.groupHasStep && !h.undo.empty() && h.redo.empty() && command.joins();
  // The newest step's text is no longer the one saved.
  if (h.openJoins && h.savedAt && *h.savedAt == h.position()) h.savedAt.reset();
}

// The step a change goes into, or null. A change made outside any command makes the level's
// steps describe another text: they are given up.
UndoStep* recordingStep() {
  if (inverseTarget) return inverseTarget;
  History& h = current();
  if (!h.isOpen) {
    if (!command.running || command.depth != ed.depth) {
      if (!h.empty()) forgetSteps(h);
      return nullptr;
    }
    openStep(h);
  }
  if (h.openVoid) return nullptr;
  return h.openJoins ? &h.undo.back() : &h.open;
}

void add(UndoStep& step, LineChange change) {
  const size_t cost = costOf(change);
  step.bytes += cost;
  step.changes.push_back(std::move(change));
  if (&step == inverseTarget) return;
  History& h = current();
  if (h.openJoins) h.bytes += cost;
  // A step that alone passes the budget could never be kept: it stops recording at once, so
  // that its memory stays bounded too.
  if (step.bytes > budget) {
    h.openVoid = true;
    h.openTooLarge = true;
    h.open.changes.clear();
    h.open.changes.shrink_to_fit();
  }
}

// A stored line is its length byte and its characters padded with blanks to that length: the
// blanks at its end are left out, and put back when the line is.
std::string storedBytes(const uint8_t* stored) {
  size_t end = stored[0];
  while (end > 0 && stored[end] == ' ') end--;
  return std::string(reinterpret_cast<const char*>(stored), end + 1);
}

void discardRedo(History& h) {
  if (h.redo.empty()) return;
  if (h.savedAt && *h.savedAt > h.position()) h.savedAt.reset();
  for (const UndoStep& s : h.redo) h.bytes -= s.bytes;
  h.redo.clear();
}

void keepWithinBudget(History& h) {
  while (h.bytes > budget && h.undo.size() > 1) {
    h.bytes -= h.undo.front().bytes;
    h.undo.pop_front();
    h.dropped++;
  }
}

void tellTooLarge(History& h) {
  forgetSteps(h);
  if (h.toldTooLarge) return;
  h.toldTooLarge = true;
  showMessage(cp("Изменение больше памяти отмены: история изменений очищена."), MESSAGE_ERROR);
}

// Puts the closed step on the undo stack; the steps undone are no longer to be redone.
void keep(History& h, UndoStep step) {
  discardRedo(h);
  h.bytes += step.bytes;
  h.undo.push_back(std::move(step));
  h.groupHasStep = true;
  keepWithinBudget(h);
}

}  // namespace

StepView currentView() {
  StepView v;
  v.curLine = ed.curLine;
  v.curCol = ed.curCol;
  v.topLine = ed.topLine;
  v.hScroll = ed.view.hScroll;
  v.headerLineCount = ed.view.headerLineCount;
  v.firstTextLine = ed.view.firstTextLine;
  v.firstTextRow = ed.view.firstTextRow;
  return v;
}

void setUndoBudget(size_t bytes) { budget = bytes; }
size_t undoBudget() { return budget; }

void noteLineSet(int n, const uint8_t* stored, bool withOrigin, uint32_t ref) {
  UndoStep* step = recordingStep();
  if (!step) return;
  // Consecutive changes of one line need only its bytes before the first.
  if (!step->changes.empty() && step->changes.back().kind == LineChange::Kind::SET && step->changes.back().line == n)
    return;
  LineChange change{LineChange::Kind::SET, static_cast<int16_t>(n), storedBytes(stored), std::nullopt, withOrigin};
  if (const LineOrigin* origin = withOrigin ? originOf(ed.depth, ref) : nullptr) change.origin = cloneOrigin(*origin);
  add(*step, std::move(change));
}

void noteLineInserted(int n) {
  if (UndoStep* step = recordingStep()) add(*step, {LineChange::Kind::INSERTED, static_cast<int16_t>(n), {}, std::nullopt});
}

void noteLineDeleted(int n, const uint8_t* stored, std::optional<LineOrigin> origin) {
  if (UndoStep* step = recordingStep())
    add(*step, {LineChange::Kind::DELETED, static_cast<int16_t>(n), storedBytes(stored), std::move(origin)});
}

void beginStep(JoinQuery joins) {
  if (budget == 0) return;
  command.running = true;
  command.voided = false;
  command.modified = ed.modified;
  command.depth = ed.depth;
  command.before = currentView();
  command.joins = joins;
}

void endStep(bool quietly) {
  if (!command.running) return;
  command.running = false;
  const int depth = command.depth;
  if (depth < 0 || depth > MAX_FILE_DEPTH) return;
  History& h = histories[depth];
  const bool here = depth == ed.depth;
  if (!h.isOpen) {
    // Nothing changed. A command of the group (a cursor key of a replay) keeps it going.
    if (h.groupHasStep && (quietly || !command.joins || !command.joins())) h.groupHasStep = false;
    if (here && ed.modified == 0) h.savedAt = h.position();
    return;
  }
  h.isOpen = false;
  const StepView after = here ? currentView() : h.open.before;
  if (h.openVoid) {
    h.groupHasStep = false;
    if (h.openTooLarge) {
      if (quietly)
        forgetSteps(h);
      else
        tellTooLarge(h);
    }
  } else if (h.openJoins) {
    h.undo.back().after = after;
    keepWithinBudget(h);
  } else if (h.open.changes.empty()) {
    h.groupHasStep = false;
  } else {
    h.open.after = after;
    keep(h, std::move(h.open));
    h.open = UndoStep{};
  }
  if (here && ed.modified == 0) h.savedAt = h.position();
}

void clearHistory(int depth) {
  if (depth < 0 || depth > MAX_FILE_DEPTH) return;
  History& h = histories[depth];
  forgetSteps(h);
  h.toldTooLarge = false;
  if (h.isOpen) {
    h.open.changes.clear();
    h.openVoid = true;
  }
  if (command.running && command.depth == depth) command.voided = true;
}

size_t historyBytes(int depth) { return histories[depth].bytes; }
size_t undoStepCount(int depth) { return histories[depth].undo.size(); }
size_t redoStepCount(int depth) { return histories[depth].redo.size(); }

UndoStep* stepToUndo() {
  History& h = current();
  return h.undo.empty() ? nullptr : &h.undo.back();
}

UndoStep* stepToRedo() {
  History& h = current();
  return h.redo.empty() ? nullptr : &h.redo.back();
}

void collectInverse(UndoStep* inverse) { inverseTarget = inverse; }

void finishUndo(UndoStep inverse) {
  History& h = current();
  h.bytes -= h.undo.back().bytes;
  h.undo.pop_back();
  h.bytes += inverse.bytes;
  h.redo.push_back(std::move(inverse));
  h.groupHasStep = false;
}

void finishRedo(UndoStep inverse) {
  History& h = current();
  h.bytes -= h.redo.back().bytes;
  h.redo.pop_back();
  h.bytes += inverse.bytes;
  h.undo.push_back(std::move(inverse));
  h.groupHasStep = false;
  keepWithinBudget(h);
}

bool atSavedState() {
  const History& h = current();
  return h.savedAt && *h.savedAt == h.position();
}

}  // namespace zolten
