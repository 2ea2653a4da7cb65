#include "core/undo.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "core/failure.h"
#include "core/linestore.h"
#include "core/message.h"
#include "core/state.h"
#include "core/undo_history.h"
#include "platform/heap.h"

namespace zolten {

namespace {

using Kind = LineChange::Kind;

// The heap's own margin: a block is taken only when the largest free one is bigger.
constexpr uint32_t HEAP_MARGIN = 1;

// The heap on the way through the step, with what each change gives back counted: the lines it
// takes out and the blocks of the lines it puts back in another size. Taking back a change that
// made the text larger frees more than it needs, also when the heap is exhausted (a replacement
// stopped by memory). Goes over a copy of every line's block size, so it is asked only when the
// quick estimate says no.
bool heapHoldsOnTheWay(const UndoStep& step) {
  std::vector<uint32_t> blocks(static_cast<size_t>(ed.lineCount) + 1);
  for (int n = 1; n <= ed.lineCount; n++) blocks[n] = lineLength(n) + 1u;
  int64_t free = pc::heap::freeBytes();
  uint32_t largestFree = pc::heap::largestFreeBlock();
  // largestFree stays a lower bound of the largest free block: a block given back is free (joined
  // with its neighbours it may be larger), and a block taken leaves at least the rest of the
  // largest.
  auto take = [&](uint32_t block) {
    if (static_cast<int64_t>(block + HEAP_MARGIN) > free || block + HEAP_MARGIN > largestFree) return false;
    free -= pc::heap::blockBytes(block);
    largestFree -= std::min(largestFree, pc::heap::blockBytes(block));
    return true;
  };
  auto giveBack = [&](uint32_t block) {
    free += pc::heap::blockBytes(block);
    largestFree = std::max(largestFree, pc::heap::blockBytes(block));
  };
  for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) {
    if (c->kind == Kind::SET && (c->line == 0 || c->stored.empty())) continue;  // nothing is stored
    if (c->line < 1 || c->line > static_cast<int>(blocks.size()) - (c->kind == Kind::DELETED ? 0 : 1)) return false;
    const auto at = blocks.begin() + c->line;
    if (c->kind == Kind::INSERTED) {
      giveBack(*at);
      blocks.erase(at);
      continue;
    }
    const uint32_t block = c->stored.empty() ? 1u : static_cast<uint8_t>(c->stored[0]) + 1u;
    if (c->kind == Kind::DELETED) {
      if (!take(block)) return false;
      blocks.insert(at, block);
    } else if (*at != block) {
      giveBack(*at);
      if (!take(block)) return false;
      *at = block;
    }
  }
  return true;
}

// Whether the changes can be taken back here: the line count never passes the table's limit on
// the way, and the heap holds the lines that come back. Checked before anything changes, so that
// a refused step leaves the text and the history as they were.
bool fits(const UndoStep& step) {
  int count = ed.lineCount;
  uint64_t heapNeeded = 0;
  uint32_t largest = 0;
  for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) {
    if (c->kind == Kind::INSERTED) count--;
    if (c->kind == Kind::DELETED) count++;
    if (count > ed.table.maxLines) {
      showMessage(cp("СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!\a"));
      return false;
    }
    if (c->kind == Kind::INSERTED || c->stored.empty()) continue;
    // A line put back into a block of its own size needs no new one (the line number is the
    // one it has now, close enough for an estimate: the heap is checked again at each block).
    const uint32_t block = static_cast<uint8_t>(c->stored[0]) + 1u;
    if (c->kind == Kind::SET && c->line >= 1 && c->line <= ed.lineCount && lineLength(c->line) + 1u == block) continue;
    heapNeeded += block;
    largest = std::max(largest, block);
  }
  const bool quickly = heapNeeded + HEAP_MARGIN <= pc::heap::freeBytes() && largest + HEAP_MARGIN <= pc::heap::largestFreeBlock();
  if (!quickly && !heapHoldsOnTheWay(step)) {
    showMessage(cp("НЕ ХВАТАЕТ ПАМЯТИ!\a"));
    return false;
  }
  return true;
}

// Changes at one line number, one after another, of one kind: a block's lines deleted or
// inserted there. They are taken back together, with one move of the table.
size_t runLength(std::span<const LineChange> reversed, size_t from) {
  size_t to = from + 1;
  while (to < reversed.size() && reversed[to].kind == reversed[from].kind && reversed[to].line == reversed[from].line) to++;
  return to - from;
}

void takeBack(UndoStep& step) {
  // The step is replaced by its inverse once it is taken back: its records, origins and all,
  // move into the text whole.
  std::vector<LineChange> reversed(std::make_move_iterator(step.changes.rbegin()),
                                   std::make_move_iterator(step.changes.rend()));
  step.changes.clear();
  for (size_t i = 0; i < reversed.size();) {
    const LineChange& c = reversed[i];
    const size_t run = c.kind == Kind::SET ? 1 : runLength(reversed, i);
    if (c.kind == Kind::SET) {
      restoreStoredLine(c.line, c.stored, c.originKept, std::move(reversed[i].origin));
    } else if (c.kind == Kind::INSERTED) {
      removeStoredLines(c.line, static_cast<int>(run));
    } else {
      // Deleted at n one after another, the first deleted comes back last, on top.
      std::vector<StoredLine> lines;
      lines.reserve(run);
      for (size_t k = i + run; k-- > i;) lines.push_back({std::move(reversed[k].stored), std::move(reversed[k].origin)});
      insertStoredLines(c.line, lines);
    }
    i += run;
  }
}

void placeView(const StepView& v, bool header) {
  if (header) {
    ed.view.headerLineCount = v.headerLineCount;
    ed.view.firstTextLine = v.firstTextLine;
    ed.view.firstTextRow = v.firstTextRow;
  }
  ed.curLine = static_cast<int16_t>(std::clamp<int>(v.curLine, 1, ed.lineCount));
  ed.curCol = std::max<int16_t>(v.curCol, 1);
  ed.topLine = static_cast<int16_t>(std::clamp<int>(v.topLine, ed.view.firstTextLine, std::max<int>(ed.lineCount, ed.view.firstTextLine)));
  ed.view.hScroll = v.hScroll;
}

// Applies the step backwards; its inverse (what it changed, as it is now) comes back.
UndoOutcome apply(UndoStep* step, bool undoing) {
  if (!step) return UndoOutcome::NOTHING;
  if (!fits(*step)) return UndoOutcome::REFUSED;
  UndoStep inverse;
  inverse.before = step->after;
  inverse.after = step->before;
  collectInverse(&inverse);
  try {
    takeBack(*step);
  } catch (const RunTimeFailure&) {
    // The heap ran out half way: the text is whole, but the history no longer matches it.
    collectInverse(nullptr);
    clearHistory(ed.depth);
    ed.modified = 1;
    showMessage(cp("НЕ ХВАТАЕТ ПАМЯТИ!\a"));
    return UndoOutcome::REFUSED;
  } catch (...) {
    collectInverse(nullptr);
    clearHistory(ed.depth);
    throw;
  }
  collectInverse(nullptr);
  placeView(step->before, !step->before.sameHeader(step->after));
  if (undoing)
    finishUndo(std::move(inverse));
  else
    finishRedo(std::move(inverse));
  ed.modified = atSavedState() ? 0 : 1;
  // The line history's copy of the current line is of another text now.
  ed.history.lineSaved = 0;
  return UndoOutcome::DONE;
}

}  // namespace

UndoOutcome undoStep() { return apply(stepToUndo(), true); }
UndoOutcome redoStep() { return apply(stepToRedo(), false); }

}  // namespace zolten
