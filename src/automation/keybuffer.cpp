#include "automation/keybuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

#include "core/key_input.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "core/text_marks.h"
#include "edit/typing.h"
#include "files/channel.h"
#include "files/write.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/pckeys.h"
#include "platform/scancodes.h"

namespace zolten {

namespace {

constexpr const char* KEY_BUFFER_FILE_NAME = "KBDBUFER.ZLT";
constexpr uint16_t FIRST_SLOT = pc::bda::KBD_BUFFER_START;           // 001Eh
constexpr uint16_t LAST_SLOT = pc::bda::KBD_BUFFER_END - 2;          // 003Ch
constexpr uint16_t KEYPAD_ENTER = pc::keys::word(pc::scan::GREY_KEYPAD, 0x0D);

TextChannel keyBufferChannel;

uint16_t wordAt(const uint8_t* image, int offset) { return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8); }

void setTail(uint16_t offset) { pc::pokeWord(pc::bda::KBD_TAIL, offset); }

// A head or tail the BIOS could have left: a slot of the standard buffer (the tail may stand on
// any slot, the buffer being a ring).
bool isSlotOffset(uint16_t offset) { return offset >= FIRST_SLOT && offset <= LAST_SLOT && offset % 2 == 0; }

std::string_view imageText() {
  return {reinterpret_cast<const char*>(ed.keyBuffer.image), KEY_BUFFER_IMAGE_SIZE};
}

// The characters 866 lacks that the recorded keys stand for are kept beside the image (the file
// holds only its key words), slot by slot: position k is slot k - 1.
void keepRecordedCharacters(const char32_t foreign[KEY_BUFFER_SLOTS]) {
  std::vector<RememberedChar> marks;
  for (int slot = 0; slot < KEY_BUFFER_SLOTS; slot++)
    if (foreign[slot] != 0) marks.push_back({static_cast<uint8_t>(slot + 1), foreign[slot]});
  keepTextMarks(MARKED_KEY_BUFFER, imageText(), std::move(marks));
}

// Those of the recording for a replay into the current text: the ones its code page has, where
// the slot still holds the stand-in typed for them.
void recordedCharacters(const uint8_t area[KEY_BUFFER_IMAGE_SIZE], char32_t foreign[KEY_BUFFER_SLOTS]) {
  std::fill(foreign, foreign + KEY_BUFFER_SLOTS, U'\0');
  for (const RememberedChar& m : textMarks(MARKED_KEY_BUFFER, imageText())) {
    const int slot = m.pos - 1;
    if (slot < 0 || slot >= KEY_BUFFER_SLOTS) continue;
    const uint8_t ch = area[4 + 2 * slot], scan = area[5 + 2 * slot];
    if (scan == 0 && standInTyped(m.ch) == ch) foreign[slot] = m.ch;
  }
}

// The end of a recording: the Alt key that ended it is dropped, and the buffer area with its
// keys becomes the saved image. Fill-in characters (F0h with a scan code, the enhanced keyboard's
// marker for Alt keys the 84-key keyboard lacked) are stored as 0, which names the same
// extended key; the letter Ё, F0h without a scan code, stays a letter.
void endRecording() {
  const uint16_t tail = pc::peekWord(pc::bda::KBD_TAIL);
  setTail(tail > FIRST_SLOT ? static_cast<uint16_t>(tail - 2) : LAST_SLOT);
  char32_t foreign[KEY_BUFFER_SLOTS];
  pc::kbd::saveBufferArea(ed.keyBuffer.image, ed.keyBuffer.shift, foreign);
  ed.keyBuffer.shiftKnown = 1;
  for (int i = 4; i < KEY_BUFFER_IMAGE_SIZE; i += 2)
    if (ed.keyBuffer.image[i] == pc::scan::FILL_IN && ed.keyBuffer.image[i + 1] != 0) ed.keyBuffer.image[i] = 0;
  keepRecordedCharacters(foreign);
  clearMessageLine();
}

void writeImage() {
  writeBytes(keyBufferChannel, std::string_view(reinterpret_cast<const char*>(ed.keyBuffer.image), KEY_BUFFER_IMAGE_SIZE));
  if (closeChannel(keyBufferChannel) != pc::dos::OK)
    showWriteError();
}

// Reads the 36 bytes. Only a whole image whose head and tail are slots of the buffer is taken: a
// shorter or foreign file would let the replay run keys from wherever its words point.
void readImage() {
  uint8_t image[KEY_BUFFER_IMAGE_SIZE];
  size_t got = 0;
  int rc = pc::dos::OK;
  while (got < sizeof image && rc == pc::dos::OK) {
    size_t n = 0;
    rc = pc::dos::read(keyBufferChannel.handle, image + got, sizeof image - got, n);
    if (n == 0) break;
    got += n;
  }
  closeChannel(keyBufferChannel);
  if (got < sizeof image || !isSlotOffset(wordAt(image, 0)) || !isSlotOffset(wordAt(image, 2))) {
    showMessage(cp("Файл буфера испорчен!\a"), MESSAGE_ERROR);
    return;
  }
  std::memcpy(ed.keyBuffer.image, image, sizeof image);
  ed.keyBuffer.shiftKnown = 0;
  keepTextMarks(MARKED_KEY_BUFFER, imageText(), {});
}

// The replay's copy of the image in the BIOS area. A keypad Enter in it would start the replay
// again from its first key, without end: it becomes a key without a command.
void loadReplayArea() {
  uint8_t area[KEY_BUFFER_IMAGE_SIZE];
  std::memcpy(area, ed.keyBuffer.image, sizeof area);
  for (int i = 4; i < KEY_BUFFER_IMAGE_SIZE; i += 2)
    if (wordAt(area, i) == KEYPAD_ENTER) area[i] = area[i + 1] = 0;
  char32_t foreign[KEY_BUFFER_SLOTS];
  recordedCharacters(area, foreign);
  pc::kbd::loadBufferArea(area, ed.keyBuffer.shiftKnown ? ed.keyBuffer.shift : nullptr, foreign);
}

}  // namespace

void toggleRecording() {
  pc::pokeWord(pc::bda::KBD_HEAD, FIRST_SLOT);
  if (ed.keyBuffer.notRecording == 1)
    showMessage(cp("  Набирайте команды, в конце набора снова нажмите Alt-`."));
  else
    endRecording();
  setTail(FIRST_SLOT);
  ed.keyBuffer.notRecording = static_cast<uint8_t>(ed.keyBuffer.notRecording ^ 1);
}

void replayKeys() {
  // A replay would move the head and tail that the recording under way depends on. A replay
  // asked for by the replayed keys themselves (the menu's "Воспр. буфер" at the end of the
  // recording or of a buffer file) would start them again for ever: only a key typed starts one.
  if (ed.keyBuffer.notRecording == 0 || lastKeyReplayed()) return;
  loadReplayArea();
  ed.input.stuffedKeys = pc::kbd::bufferHasKey() ? 1 : 0;
}

void keyBufferFile(uint8_t mode) {
  if (mode > KEY_BUFFER_READ) return;
  ShortStr<63> name;
  name.assign(KEY_BUFFER_FILE_NAME);
  openTextFile(name, keyBufferChannel, mode == KEY_BUFFER_READ ? uint8_t(OPEN_READ) : mode);
  if (ed.failFlag != FAIL_NONE) return;
  if (mode == KEY_BUFFER_ASK_WRITE)
    writeImage();
  else
    readImage();
}

void BufferRecord() { toggleRecording(); }
void BufferPlay() { replayKeys(); }
void BufferWrite() { keyBufferFile(KEY_BUFFER_ASK_WRITE); }
void BufferRead() { keyBufferFile(KEY_BUFFER_ASK_READ); }

}  // namespace zolten
