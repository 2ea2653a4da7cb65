#include "files/recovery_file.h"

#include <cstdint>
#include <cstring>

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/line_origins.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/output.h"
#include "platform/cp866.h"
#include "platform/heap.h"
#include "platform/rescue.h"
#include "text/codepage.h"
#include "text/line_bytes.h"
#include "text/mappings.h"

namespace zolten {

namespace {

constexpr int TEXT_LEVELS = 17;  // the outermost text and up to 16 nested ones

// What each text level needs to write its recovery file without allocating. The places are
// prepared into the copy not in use and then switched to, so that a signal that comes while
// they are prepared finds a whole set.
struct RecoverySlot {
  volatile bool prepared = false;
  ShortStr<63> preparedFor;
  pc::rescue::Places places[2];
  volatile int current = 0;
  pc::rescue::Written written;  // this text's recovery file of this run, replaced by later ones
  const pc::rescue::Places& ready() const { return places[current]; }
};

RecoverySlot slots[TEXT_LEVELS];

RecoverySlot& slotOf(const EditorState& text) { return slots[text.depth < TEXT_LEVELS ? text.depth : 0]; }

// Lines go out in pieces of this size: no allocation, little stack.
constexpr size_t CHUNK = 8192;

// Appends bytes to the chunk, writing it out when full; false on a write error.
bool put(pc::rescue::File& file, char* chunk, size_t& used, const char* bytes, size_t size) {
  while (size > 0) {
    if (used == CHUNK) {
      if (!pc::rescue::write(file, chunk, used)) return false;
      used = 0;
    }
    const size_t n = std::min(size, CHUNK - used);
    std::memcpy(chunk + used, bytes, n);
    used += n;
    bytes += n;
    size -= n;
  }
  return true;
}

// The text as saving writes it (trailing blanks removed, colour codes unchanged, its own code
// page and line ends, the lines that were not changed as they were read), read through the
// text's own line table.
bool writeText(const EditorState& text, pc::rescue::File& file) {
  const uint32_t* table = lineTableOf(text);
  if (!table) return false;
  const CodePage page = codePageOf(text);
  const std::string_view usual = text.file.lfLineEnds ? "\n" : "\r\n";
  char chunk[CHUNK];
  size_t used = 0;
  if (text.file.utf8Bom && !put(file, chunk, used, UTF8_BOM.data(), UTF8_BOM.size())) return false;
  for (int n = 1; n <= text.lineCount && n <= text.table.maxLines; n++) {
    const uint8_t* line = pc::heap::pointer(table[n]);
    int length = line ? line[0] : 0;
    while (length > 0 && line[length] == ' ') length--;
    const std::string_view now(reinterpret_cast<const char*>(line ? line + 1 : nullptr), length);
    const LineOrigin* origin = originOf(text.depth, table[n]);
    const bool unchanged = origin && origin->read && !origin->rememberedChanged &&
                           lineTextHash(now.data(), now.size()) == origin->textHash;
    if (unchanged && origin->raw) {
      const std::string_view end = lineEndBytes(origin->end);
      if (!put(file, chunk, used, origin->raw->data(), origin->raw->size()) ||
          !put(file, chunk, used, end.data(), end.size()))
        return false;
      continue;
    }
    const std::vector<RememberedChar>* marks = origin ? origin->remembered.get() : nullptr;
    size_t nextMark = 0;
    for (size_t k = 0; k < now.size(); k++) {
      char bytes[4];
      size_t n = 0;
      while (marks && nextMark < marks->size() && (*marks)[nextMark].pos < k + 1) nextMark++;
      if (marks && nextMark < marks->size() && (*marks)[nextMark].pos == k + 1)
        n = encodeRememberedInto((*marks)[nextMark].ch, page, bytes);
      if (n == 0) n = encodeCharacterInto(static_cast<uint8_t>(now[k]), page, bytes);
      if (!put(file, chunk, used, bytes, n)) return false;
    }
    for (int blank = 0; unchanged && blank < origin->trailingBlanks; blank++)
      if (!put(file, chunk, used, " ", 1)) return false;
    const std::string_view end = origin && origin->read ? lineEndBytes(origin->end) : usual;
    if (!put(file, chunk, used, end.data(), end.size())) return false;
  }
  return pc::rescue::write(file, chunk, used);
}

bool sameName(const ShortStr<63>& a, const ShortStr<63>& b) { return a.view() == b.view(); }

}  // namespace

void prepareRecoveryFile(const EditorState& text) {
  RecoverySlot& slot = slotOf(text);
  if (slot.prepared && sameName(slot.preparedFor, text.file.name)) return;
  const int next = 1 - slot.current;
  pc::rescue::preparePlaces(text.file.name.view(), slot.places[next]);
  slot.preparedFor = text.file.name;
  slot.written.valid = false;  // a file under another name is not this one's to replace
  slot.current = next;
  slot.prepared = true;
}

const char* writeRecoveryFile(const EditorState& text) {
  RecoverySlot& slot = slotOf(text);
  if (!slot.prepared || text.lineCount < 1) return nullptr;
  const pc::rescue::Places& places = slot.ready();
  for (int p = 0; p < places.count; p++) {
    pc::rescue::File file;
    if (!pc::rescue::create(places, p, file)) continue;
    if (!writeText(text, file)) {
      pc::rescue::discard(file);
      continue;
    }
    if (pc::rescue::finish(file, slot.written)) return slot.written.path;
  }
  return nullptr;
}

const char* recoveryTextPath(const EditorState& text) { return slotOf(text).ready().text; }

void saveToRecoveryFile() {
  prepareRecoveryFile(ed);
  const char* path = writeRecoveryFile(ed);
  if (!path) {
    showMessage(cp("Файл восстановления не записан!\a"), MESSAGE_ERROR);
    return;
  }
  showMessage(cp("Текст записан в файл восстановления ") + pc::cp866::fromUtf8(path));
}

std::string newerRecoveryFile() {
  if (!ed.file.diskStamp.known) return "";
  prepareRecoveryFile(ed);
  return pc::rescue::newestAfter(slotOf(ed).ready(), ed.file.diskStamp.modifiedNs);
}

}  // namespace zolten
