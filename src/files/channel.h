// Text channels: an open file or device with its buffer, read line by line or written to.
// A channel that replaces a regular file writes into a new file beside it; the old file is
// replaced only when the channel is closed after every write succeeded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_origins.h"
#include "core/linestr.h"
#include "platform/dos.h"

namespace zolten {

// One line as read from a text file: at most 255 characters; the rest of a longer line is
// skipped and `cut` says so.
struct TextLine {
  LineStr text;
  bool cut = false;
  LineEnding end = LineEnding::NONE;
  // Of a channel that reads UTF-8: the bytes read, at least for a line with characters 866
  // lacks or that is no UTF-8 (other lines need not keep them), and how many such characters
  // there were.
  std::string raw;
  int standIns = 0;
  bool invalid = false;  // the bytes were no well-formed UTF-8
};

struct TextChannel {
  enum class Use : uint8_t { CLOSED, READING, WRITING };
  Use use = Use::CLOSED;
  pc::dos::Handle handle = -1;
  bool replacing = false;  // opened with createReplacing: committed or abandoned at close
  int error = pc::dos::OK;  // first read or write error since the channel was opened
  std::vector<uint8_t> buffer;
  size_t pos = 0, end = 0;
  bool utf8 = false;  // reading: lines are UTF-8, turned into code page 866
  bool endOfFile = false;  // the file has no more bytes (a 1Ah is left unread instead)
};

// The text's own channel (bound to fileName, used by the loader and the save command) and the
// one for copies, blocks, printing and other files.
extern TextChannel mainChannel;
extern TextChannel secondaryChannel;

int openForReading(TextChannel& channel, std::string_view name);
// Creates or truncates the file (safely for a regular file), or opens a device for writing.
int openForWriting(TextChannel& channel, std::string_view name);
int openForAppending(TextChannel& channel, std::string_view name);
// Writes bytes; false (and channel.error set) on a write error.
bool writeBytes(TextChannel& channel, std::string_view bytes);
// Closes the channel. A replacing channel takes the old file's place only when no write failed;
// returns the first error (a failed write, or the failed replacement), or OK.
int closeChannel(TextChannel& channel);

// True when nothing more can be read: the end of the file, a 1Ah character, or a read error
// (channel.error tells which).
bool atEndOfText(TextChannel& channel);
// True when the text ended at a 1Ah and something other than line ends follows it in the file.
// Reads the rest of the file: nothing can be read after it.
bool textAfterEndMark(TextChannel& channel);
// True when the file begins as UTF-8 text (see Utf8Detector): its first 64 KB are looked at; the
// reader of the text sees whether the rest is well-formed too (TextLine::invalid).
bool fileIsUtf8(std::string_view name);
// At the start of a channel just opened: skips a UTF-8 byte-order mark; true when there was one.
bool skipUtf8Bom(TextChannel& channel);
// Reads the next line; its end is CR LF, a bare LF, a bare CR, 1Ah or the end of the file.
// False when nothing was left to read.
bool readTextLine(TextChannel& channel, TextLine& line);
// readTextLine for lines that may hold more than a LineStr (a key code in front of a text of 255
// characters): at most limit characters are kept, the rest of the line is skipped.
bool readLongLine(TextChannel& channel, std::string& line, size_t limit);

}  // namespace zolten
