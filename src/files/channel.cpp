#include "files/channel.h"

#include <algorithm>
#include <cstring>

#include "text/codepage.h"

namespace zolten {

TextChannel mainChannel;
TextChannel secondaryChannel;

namespace {

constexpr size_t READ_BUFFER_SIZE = 64 * 1024;
constexpr uint8_t END_OF_TEXT = 0x1A;
// A line that goes on for this long is taken for a device that never ends (the host's zero or
// full devices read as endless NULs): reading stops there instead of never returning.
constexpr size_t ENDLESS_LINE = 16u << 20;
// The bytes of a UTF-8 line kept: enough for 255 characters of any length.
constexpr size_t UTF8_LINE_BYTES = 4 * 255;

void resetChannel(TextChannel& channel, TextChannel::Use use, pc::dos::Handle handle, bool replacing) {
  channel.use = use;
  channel.handle = handle;
  channel.replacing = replacing;
  channel.error = pc::dos::OK;
  channel.pos = channel.end = 0;
  channel.endOfFile = false;
  channel.utf8 = false;
}

// Makes at least one unread byte available; false at the end of the file or on a read error.
bool fillBuffer(TextChannel& channel) {
  if (channel.pos < channel.end) return true;
  if (channel.endOfFile || channel.use != TextChannel::Use::READING) return false;
  if (channel.buffer.size() < READ_BUFFER_SIZE) channel.buffer.resize(READ_BUFFER_SIZE);
  size_t got = 0;
  int rc = pc::dos::read(channel.handle, channel.buffer.data(), channel.buffer.size(), got);
  channel.pos = 0;
  channel.end = got;
  if (rc != pc::dos::OK) {
    channel.error = rc;
    channel.endOfFile = true;
    channel.end = 0;
    return false;
  }
  if (got == 0) {
    channel.endOfFile = true;
    return false;
  }
  return true;
}

// The first CR, LF or 1Ah in [begin, stop), or stop. Three memchr calls, each stopping at the
// end found so far, are many times faster than a loop that tests every byte: the whole of a
// large text passes through here before its first screen.
const uint8_t* lineEndIn(const uint8_t* begin, const uint8_t* stop) {
  const uint8_t* end = stop;
  for (uint8_t mark : {uint8_t('\n'), uint8_t('\r'), END_OF_TEXT}) {
    if (const void* hit = std::memchr(begin, mark, static_cast<size_t>(end - begin)))
      end = static_cast<const uint8_t*>(hit);
  }
  return end;
}

// The next byte without taking it, or -1 when nothing more can be read.
int peekByte(TextChannel& channel) {
  if (!fillBuffer(channel)) return -1;
  return channel.buffer[channel.pos];
}

}  // namespace

int openForReading(TextChannel& channel, std::string_view name) {
  pc::dos::Handle h;
  int rc = pc::dos::open(name, pc::dos::Access::Read, h);
  if (rc != pc::dos::OK) return rc;
  resetChannel(channel, TextChannel::Use::READING, h, false);
  return pc::dos::OK;
}

int openForWriting(TextChannel& channel, std::string_view name) {
  pc::dos::Handle h;
  int rc = pc::dos::createReplacing(name, h);
  if (rc != pc::dos::OK) return rc;
  resetChannel(channel, TextChannel::Use::WRITING, h, true);
  return pc::dos::OK;
}

int openForAppending(TextChannel& channel, std::string_view name) {
  pc::dos::Handle h;
  int rc = pc::dos::open(name, pc::dos::Access::Append, h);
  if (rc != pc::dos::OK) return rc;
  resetChannel(channel, TextChannel::Use::WRITING, h, false);
  return pc::dos::OK;
}

bool writeBytes(TextChannel& channel, std::string_view bytes) {
  if (channel.use != TextChannel::Use::WRITING) {
    if (channel.error == pc::dos::OK) channel.error = pc::dos::INVALID_HANDLE;
    return false;
  }
  if (channel.error != pc::dos::OK) return false;
  int rc = pc::dos::write(channel.handle, bytes.data(), bytes.size());
  if (rc != pc::dos::OK) {
    channel.error = rc;
    return false;
  }
  return true;
}

int closeChannel(TextChannel& channel) {
  if (channel.use == TextChannel::Use::CLOSED) return channel.error;
  int rc = pc::dos::OK;
  if (channel.use == TextChannel::Use::WRITING && channel.replacing) {
    if (channel.error != pc::dos::OK)
      pc::dos::abortReplace(channel.handle);
    else
      rc = pc::dos::commitReplace(channel.handle);
  } else {
    rc = pc::dos::close(channel.handle);
  }
  if (channel.error == pc::dos::OK && channel.use == TextChannel::Use::WRITING) channel.error = rc;
  channel.use = TextChannel::Use::CLOSED;
  channel.handle = -1;
  return channel.error;
}

bool atEndOfText(TextChannel& channel) {
  int c = peekByte(channel);
  return c < 0 || c == END_OF_TEXT;
}

namespace {

// Takes the line end at channel.pos (a CR, LF or 1Ah found there) and notes it in line.
void takeLineEnd(TextChannel& channel, TextLine& line) {
  const uint8_t c = channel.buffer[channel.pos];
  // The 1Ah stays unread: it ends the text for every later read too, and what follows it can
  // still be looked at (textAfterEndMark).
  if (c == END_OF_TEXT) return;
  channel.pos++;
  if (c == '\n') {
    line.end = LineEnding::LF;
  } else if (peekByte(channel) == '\n') {
    channel.pos++;
    line.end = LineEnding::CR_LF;
  } else {
    line.end = LineEnding::CR;
  }
}

// Reads one line's bytes into line.text, or for a UTF-8 channel into line.raw, as far as they
// hold; the rest is skipped and `cut` says so.
void readLineBytes(TextChannel& channel, TextLine& line) {
  size_t length = 0;
  for (;;) {
    if (!fillBuffer(channel)) return;
    // Scan the buffered bytes for the end of the line in one go.
    const uint8_t* begin = channel.buffer.data() + channel.pos;
    const uint8_t* stop = channel.buffer.data() + channel.end;
    const uint8_t* p = lineEndIn(begin, stop);
    size_t run = static_cast<size_t>(p - begin);
    const std::string_view bytes(reinterpret_cast<const char*>(begin), run);
    if (channel.utf8) {
      const size_t room = UTF8_LINE_BYTES - line.raw.size();
      if (run > room) line.cut = true;
      line.raw.append(bytes.substr(0, std::min(run, room)));
    } else {
      const size_t room = 255u - line.text.length();
      if (run > room) line.cut = true;
      line.text.append(bytes.substr(0, std::min(run, room)));
    }
    channel.pos += run;
    length += run;
    if (p == stop) {
      if (length > ENDLESS_LINE) {
        channel.endOfFile = true;
        channel.pos = channel.end = 0;
        return;
      }
      continue;
    }
    takeLineEnd(channel, line);
    return;
  }
}

void noteDecoding(TextLine& line, const Utf8LineFacts& facts) {
  line.cut = line.cut || facts.cut;
  line.standIns = facts.standIns;
  line.invalid = facts.invalid;
}

// A UTF-8 line. One that lies whole in the buffer (nearly every line) is decoded where it lies;
// only a line with stand-ins keeps its bytes, which the loader needs to write them back. A line
// that runs past the buffer is gathered in line.raw first.
void readUtf8Line(TextChannel& channel, TextLine& line) {
  const uint8_t* begin = channel.buffer.data() + channel.pos;
  const uint8_t* stop = channel.buffer.data() + channel.end;
  const uint8_t* p = lineEndIn(begin, stop);
  if (p == stop) {
    readLineBytes(channel, line);
    noteDecoding(line, decodeUtf8Into(line.raw, line.text));
    return;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(begin), static_cast<size_t>(p - begin));
  // 255 characters of at most four bytes each lie within the bytes a gathered line keeps, so
  // decoding the whole line gives what decoding those bytes would.
  line.cut = bytes.size() > UTF8_LINE_BYTES;
  noteDecoding(line, decodeUtf8Into(bytes, line.text));
  // A line that is no UTF-8 keeps its bytes too, for a reader that takes it byte for byte.
  if (line.standIns > 0 || line.invalid) line.raw.assign(bytes.substr(0, UTF8_LINE_BYTES));
  channel.pos += bytes.size();
  takeLineEnd(channel, line);
}

}  // namespace

bool readTextLine(TextChannel& channel, TextLine& line) {
  line.text.setLength(0);
  line.cut = false;
  line.end = LineEnding::NONE;
  line.raw.clear();
  line.standIns = 0;
  line.invalid = false;
  if (atEndOfText(channel)) return false;
  if (channel.utf8)
    readUtf8Line(channel, line);
  else
    readLineBytes(channel, line);
  return true;
}

bool textAfterEndMark(TextChannel& channel) {
  if (peekByte(channel) != END_OF_TEXT) return false;
  channel.pos++;
  // Line ends and further 1Ah bytes (the padding of old records) are no text.
  for (int c; (c = peekByte(channel)) >= 0; channel.pos++)
    if (c != '\r' && c != '\n' && c != END_OF_TEXT) return true;
  return false;
}

bool fileIsUtf8(std::string_view name) {
  // A device gives its bytes once: only a file on disk can be read ahead.
  if (!pc::dos::isRegularFile(name)) return false;
  pc::dos::Handle h;
  if (pc::dos::open(name, pc::dos::Access::Read, h) != pc::dos::OK) return false;
  Utf8Detector detector;
  std::vector<char> piece(READ_BUFFER_SIZE);
  size_t got = 0;
  const bool read = pc::dos::read(h, piece.data(), piece.size(), got) == pc::dos::OK;
  pc::dos::close(h);
  if (!read) return false;
  detector.feed(std::string_view(piece.data(), got));
  return got < piece.size() ? detector.isUtf8() : detector.beginsUtf8();
}

bool skipUtf8Bom(TextChannel& channel) {
  if (!fillBuffer(channel) || channel.end - channel.pos < UTF8_BOM.size()) return false;
  if (std::memcmp(channel.buffer.data() + channel.pos, UTF8_BOM.data(), UTF8_BOM.size()) != 0) return false;
  channel.pos += UTF8_BOM.size();
  return true;
}

bool readLongLine(TextChannel& channel, std::string& line, size_t limit) {
  line.clear();
  if (atEndOfText(channel)) return false;
  size_t length = 0;
  while (fillBuffer(channel)) {
    const uint8_t* begin = channel.buffer.data() + channel.pos;
    const uint8_t* stop = channel.buffer.data() + channel.end;
    const uint8_t* p = lineEndIn(begin, stop);
    const size_t run = static_cast<size_t>(p - begin);
    if (line.size() < limit) line.append(reinterpret_cast<const char*>(begin), std::min(run, limit - line.size()));
    channel.pos += run;
    length += run;
    if (p == stop) {
      if (length > ENDLESS_LINE) break;
      continue;
    }
    if (*p == END_OF_TEXT) {
      channel.endOfFile = true;
      channel.end = channel.pos;
      return true;
    }
    channel.pos++;
    if (*p == '\r' && peekByte(channel) == '\n') channel.pos++;
    return true;
  }
  if (length > ENDLESS_LINE) {
    channel.endOfFile = true;
    channel.pos = channel.end = 0;
  }
  return true;
}

}  // namespace zolten
