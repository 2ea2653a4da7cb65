// The undo history of each text level: every change of its table of lines, kept as steps that
// can be taken back and done again. The line store reports each change here before it makes it
// (the line's stored bytes, a line inserted, a line deleted with its origin), so that no command
// needs undo code of its own; the main loop opens a step before each command and closes it
// after. The history lives in the program's own memory, not on the emulated heap, within a
// budget per level; the oldest steps go first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_origins.h"

namespace zolten {

// Where the cursor and the view stood, and how many header lines there were, when a step began
// or ended.
struct StepView {
  int16_t curLine = 1, curCol = 1, topLine = 1;
  uint8_t hScroll = 0;
  uint8_t headerLineCount = 0, firstTextLine = 1, firstTextRow = 3;
  bool sameHeader(const StepView& o) const {
    return headerLineCount == o.headerLineCount && firstTextLine == o.firstTextLine && firstTextRow == o.firstTextRow;
  }
};
StepView currentView();

// One change of the table of lines, as it is undone: SET puts bytes back into the line,
// INSERTED deletes the line inserted there, DELETED inserts the line again with its origin.
struct LineChange {
  enum class Kind : uint8_t { SET, INSERTED, DELETED };
  Kind kind = Kind::SET;
  int16_t line = 0;
  // SET, DELETED: the stored line, its length byte first, without the blanks that pad it
  std::string stored;
  // DELETED: what the line was read as. SET, in a text with remembered characters (which an edit
  // changes in the origin): the origin as it was, none when the line had none.
  std::optional<LineOrigin> origin;
  bool originKept = false;  // SET: origin holds the line's origin state
};

struct UndoStep {
  std::vector<LineChange> changes;  // in the order they were made
  StepView before, after;
  size_t bytes = 0;  // what the step takes, counted against the budget
};

// The budget of step data per text level (4 MB unless set); 0 keeps no history at all.
constexpr size_t DEFAULT_UNDO_BUDGET = 4u << 20;
void setUndoBudget(size_t bytes);
size_t undoBudget();

// ---- the line store's side: called before each change of the table of lines ----
// A change is recorded when a step is open at the current level (or an undo collects its
// inverse); a change made with none open cannot be taken back, and the level's history, which
// no longer matches the text, is cleared.
// withOrigin: the line's origin (of its storage ref, none when it has none) is kept too, for a
// text whose remembered characters an edit changes; it is looked for only when it is kept.
void noteLineSet(int n, const uint8_t* stored, bool withOrigin = false, uint32_t ref = 0);
void noteLineInserted(int n);
// Whether the deleted line's origin is wanted: then the store hands it over with
// noteLineDeleted instead of dropping it.
bool keepsDeletedLines();
void noteLineDeleted(int n, const uint8_t* stored, std::optional<LineOrigin> origin);

// ---- the main loop's side ----
// Whether the command under way belongs to the same step as the one before it (typing on one
// line, a paste, a replay of keys); asked at its first change, when the command is known, or at
// its end when it changed nothing.
using JoinQuery = bool (*)();
// A command is about to run at the current level: its step opens at its first change. When
// joins says so, its changes go into the newest step, if that step is the group's.
void beginStep(JoinQuery joins);
// The command ended; quietly after a failure (nothing is asked, nothing shown).
void endStep(bool quietly);

// ---- levels ----
// The level's steps are given up: a new text is loaded there, or the level is left. A step
// under way records nothing more.
void clearHistory(int depth);
size_t historyBytes(int depth);
size_t undoStepCount(int depth);
size_t redoStepCount(int depth);

// ---- undo and redo (core/undo.h applies the steps) ----
// The newest step to undo, or the newest undone step to redo, at the current level; null when
// there is none.
UndoStep* stepToUndo();
UndoStep* stepToRedo();
// While a step is being undone (or redone), the changes the line store reports go into inverse,
// which becomes the step to redo (or to undo again).
void collectInverse(UndoStep* inverse);
// The step was undone (redone): it leaves its stack and inverse takes its place on the other.
void finishUndo(UndoStep inverse);
void finishRedo(UndoStep inverse);
// Whether the text as the history now stands is the one last saved or loaded.
bool atSavedState();

}  // namespace zolten
