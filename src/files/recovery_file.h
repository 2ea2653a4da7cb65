// A text's recovery file: the whole text written to a new file of its own ("name.save", or
// "name.save.1" … when that is taken; in the state or home folder when its own folder takes
// none), never over its file or any other. The places are prepared ahead for each text so that
// the file can also be written from a fatal signal's handler.
#pragma once
#include <cstdint>
#include <string>

#include "core/state.h"

namespace zolten {

// Prepares the recovery places of the text (by its depth) when its name changed since the last
// call. Cheap when nothing changed; not async-signal-safe.
void prepareRecoveryFile(const EditorState& text);
// Writes the text (through its own line table) to its recovery file; the file's host path, or
// nullptr when no place took it. A later call for the same text replaces the file written here.
// Async-signal-safe once prepareRecoveryFile ran for the text.
const char* writeRecoveryFile(const EditorState& text);
// The text's own file as a host path, as prepared (empty for an unnamed text).
const char* recoveryTextPath(const EditorState& text);

// The autosave of a text that may not be written over its file: its recovery file instead, and
// a message that says where.
void saveToRecoveryFile();

// The newest recovery file of the current text that is newer than its file (a host path), or
// empty when there is none.
std::string newerRecoveryFile();

}  // namespace zolten
