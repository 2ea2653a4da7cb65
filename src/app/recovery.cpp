// When the editor ends without the user (the terminal went away, a signal, a fatal fault),
// nothing typed may be lost: every modified text is written to a recovery file of its own,
// never over its file nor over any other (see files/recovery_file.h). This runs inside signal
// handlers too: it only uses what prepareRecoveryFile made ready and async-signal-safe calls.
#include "app/recovery.h"

#include <cstdint>
#include <cstring>

#include "core/state.h"
#include "files/recovery_file.h"
#include "nesting/filestack.h"
#include "platform/rescue.h"

namespace zolten {

namespace {

// One line of the report on standard error for a text.
void reportText(const EditorState& text, const char* writtenTo) {
  const char* own = recoveryTextPath(text);
  pc::rescue::report("zolten: the unsaved text");
  if (*own) {
    pc::rescue::report(" of ");
    pc::rescue::report(own);
  }
  if (writtenTo) {
    pc::rescue::report(" was written to ");
    pc::rescue::report(writtenTo);
    pc::rescue::report("\n");
  } else {
    pc::rescue::report(" could not be written anywhere: it is lost\n");
  }
}

// Writes one text when it is modified; false when it was and could not be written.
bool rescueText(const EditorState& text) {
  // A nested text still being loaded is the file as it is on disk.
  if (!text.modified || text.run.levelStarting) return true;
  const char* path = writeRecoveryFile(text);
  reportText(text, path);
  return path != nullptr;
}

}  // namespace

bool emergencySave() {
  // The current text first, then the suspended ones from the innermost out; each was prepared
  // while it was the current one. A copy of the state was taken with the depth already raised
  // for the level it opened: its own level is one less. The copy goes to static storage, not to
  // the stack, which may be a signal handler's small one.
  static EditorState suspended;
  bool all = rescueText(ed);
  for (int d = ed.depth; d >= 1; d--) {
    std::memcpy(&suspended, &suspendedText(d), sizeof suspended);
    suspended.depth = static_cast<uint8_t>(d - 1);
    all = rescueText(suspended) && all;
  }
  return all;
}

}  // namespace zolten
