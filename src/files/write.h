// Writing the text, or a part of it, to a file or device, and the common name prompt.
#pragma once
#include <cstdint>
#include <optional>

#include "core/linestr.h"
#include "core/state.h"
#include "files/channel.h"
#include "platform/dos.h"

namespace zolten {

// openTextFile: what to open, and whether the user is asked for the name first.
enum OpenMode : uint8_t {
  OPEN_ASK_READ = 0,   // asks; on failure asks again
  OPEN_ASK_WRITE = 1,  // asks; on failure asks again
  OPEN_READ = 2,       // failure: failFlag set
  OPEN_WRITE = 3,      // failure: failFlag set
  OPEN_ASK_ONLY = 4,   // only asks for the name
};

// writeLines: the treatment of colour codes (characters 0..31); bit 0 set means a printer.
enum OutputMode : uint8_t {
  OUT_FILE = 0,             // unchanged
  OUT_PRINTER = 1,          // unchanged
  OUT_FILE_BLANKS = 2,      // each a blank
  OUT_PRINTER_BLANKS = 3,   // each a blank
  OUT_FILE_CODES = 4,       // each "#" and its decimal code
  OUT_PRINTER_CODES = 5,    // each "#" and its decimal code
  OUT_FILE_CODES_ALT = 6,   // each "#" and its decimal code
  OUT_PRINTER_CLEAN = 7,    // removed, or a blank between two visible characters
};

// "Ошибка записи или файл - только для чтения!" in the error form: a text, a macro, abbreviation
// or keystroke file that could not be written.
void showWriteError();

// Asks for (modes 0, 1, 4) and opens a file. With appendRule (the block save), an existing entry
// of that name is appended to. failFlag not FAIL_NONE when nothing was opened.
void openTextFile(ShortStr<63>& name, TextChannel& channel, uint8_t mode, bool appendRule = false);
// Writes lines first..last to the open channel with an OutputMode, then closes it. failFlag FAIL_REFUSED
// when a write failed (the message has been shown; a replaced file is left as it was).
void writeLines(int first, int last, TextChannel& channel, uint8_t mode);
// A line as writeLines puts it out, without its line end: trailing blanks removed, colour codes
// treated by mode, converted to code page 1251 when the text came in it.
LineStr outputLine(const LineStr& line, uint8_t mode);

// What writing the text over its own file would do beyond the user's last word.
enum class OverwriteRisk : uint8_t {
  NONE,
  TEXT_CUT,         // the text was cut at load: writing it back loses the rest of the file
  CHANGED_ON_DISK,  // another program changed or replaced the file since it was loaded or saved
  GONE_FROM_DISK,   // another program deleted it
};
OverwriteRisk overwriteRisk();
// Remembers the state of fileName on disk as loaded or saved (nullopt: nothing to compare with).
void recordDiskStamp(const std::optional<pc::dos::FileStamp>& stamp);

// The save command's work: writes the whole text to ed.file.name (asking for a name when it has
// none). Before writing over the file with an OverwriteRisk it asks; "1" writes, any other key
// leaves the text unsaved. failFlag not FAIL_NONE when the text was not saved; it then stays modified.
void saveFile();
// The save the timer asks for, with nobody there to answer: a file that cannot be opened is
// reported (once) and the text stays modified, for the next interval; no name is asked for.
void saveFileUnattended();
// Writes the whole text to the name in ed.history.scratchString through the secondary channel.
void writeCopy(uint8_t mode);
// When fileName holds the mark, writes a copy to the name without (the first) mark.
void writeCopyIfMarked(uint8_t mark, uint8_t mode);

}  // namespace zolten
