// The main loop's side of the undo history: every command is a step, and commands that belong
// together are joined into one: characters typed on one line, a run of Backspace or of Delete
// there, the keys of one paste, the keys a recording replays.
#pragma once
#include <cstdint>

namespace zolten {

// Where the key of a command came from.
struct KeySource {
  bool replayed = false;   // put into the keyboard buffer by the keystroke buffer's replay
  uint16_t paste = 0;      // the paste it belongs to, 0 when typed
};

// Opened before the command runs, finished after it; a command ended by a failure is closed
// when the step is destroyed.
class CommandStep {
 public:
  explicit CommandStep(KeySource source);
  ~CommandStep();
  CommandStep(const CommandStep&) = delete;
  CommandStep& operator=(const CommandStep&) = delete;
  void finish();
  // Whether the command continues the step of the one before it.
  bool joinsPrevious() const;

 private:
  void close(bool quietly);

  KeySource source_;
  int depth_;
  int16_t startLine_, startCol_;
  bool finished_ = false;
};

}  // namespace zolten
