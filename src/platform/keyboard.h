// The BIOS keyboard: the 16-slot buffer in the BIOS data area, the keyboard services and the
// shift flags. Keys come from the front-end one at a time (see deliverKey).
#pragma once
#include <cstdint>
#include <optional>

namespace pc::kbd {

// Shift-flag bits of 0040:0017.
constexpr uint8_t RIGHT_SHIFT = 0x01, LEFT_SHIFT = 0x02, CTRL = 0x04, ALT = 0x08, SCROLL_ON = 0x10,
                  NUM_ON = 0x20, CAPS_ON = 0x40, INSERT_ON = 0x80;
// Bits of 0040:0018.
constexpr uint8_t LEFT_CTRL_HELD = 0x01, LEFT_ALT_HELD = 0x02, SCROLL_HELD = 0x10, NUM_HELD = 0x20,
                  CAPS_HELD = 0x40;

struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  uint8_t shift = 0;   // flags of 0417h the key was pressed with
  uint8_t shift2 = 0;  // flags of 0418h the key was pressed with
  uint16_t paste = 0;  // the front-end's number of the paste the key is part of; 0: typed
  // A character no key of the PC gives (code page 866 lacks it), typed as its stand-in ch with
  // scan code 0 where the editor takes it; 0 for every other key.
  char32_t foreign = 0;
};

// True when head and tail differ. Does not ask the front-end for input.
bool bufferHasKey();
// Asks the front-end (without waiting) for the next key when the buffer is empty; then tells
// whether a key is in the buffer. This is what "a key is pending" means to the editor.
bool keyPending();
// The paste (Key::paste) of the key last looked at or taken: the keys of one paste make one
// step of the undo history.
uint16_t pasteOfLastKey();
uint16_t peekHeadWord();        // the raw word at the head (undefined when empty); its flags
bool storeKey(uint8_t ch, uint8_t scan);  // INT 16h 05h: false when the buffer is full
uint16_t readKey00();           // INT 16h 00h: waits; the 84-key view (see the key reference)
uint16_t readKey10();           // INT 16h 10h: waits; the stored pair (fill-in F0 becomes 00)
uint8_t shiftFlags();           // INT 16h 02h
uint8_t shiftFlags2();
void setShiftFlags(uint8_t flags, uint8_t flags2);
void flush();                   // head = tail

// Front-end side: put one key into the (empty) buffer together with the shift state it came with.
// Returns false when the buffer was not empty or full; the front-end keeps it queued then.
bool deliverKey(const Key& key);
// Front-end side, for keys typed ahead: store the key at the tail even when others are waiting
// (false when the buffer is full). The shift flags become that key's, as the keyboard's state is
// that of the last key pressed; when the editor looks at or takes a key (peekHeadWord, the read
// services) they become the flags that key was pressed with.
bool typeAhead(const Key& key);
int freeSlots();  // keys that can still be stored (the 16 slots hold 15 keys)
// Front-end side: a character that no key of the PC gives (code page 866 lacks it) was typed and
// the editor does not take it. It never reaches the buffer; the refusal tone says so, as the
// editor's for a key it cannot type.
void refuseCharacter();

// The characters code page 866 lacks that the editor takes now, and the stand-in each is typed
// as (-1: refused). The editor sets it for its text's code page; none is taken until it does.
using ForeignStandIn = int (*)(char32_t);
void setForeignStandIn(ForeignStandIn standIn);
// Front-end side: the key a character 866 lacks is typed as, with the shift state given; false
// when the editor does not take it.
bool foreignKey(char32_t ch, Key& key);
// The character 866 lacks that the key the editor took (or looked at) last stands for; 0 for
// every other key.
char32_t foreignOfKey();
// Front-end side: a paste left out characters the editor does not take; the editor is told once,
// when it next asks.
void noteLeftOut(int count);
bool leftOutWaiting();
int takeLeftOut();

// Pasted text reaches the buffer as keys: each character as it is (scan code 0), each line end as
// Alt-S (split the line at the cursor) and Enter (to the start of the new line).
Key pastedCharacter(uint8_t ch, uint8_t shift);
Key pastedLineSplit(uint8_t shift);
Key pastedLineStart(uint8_t shift);

// The lines a dropped rest of a paste held, counted as its keys or characters go by. A line
// end's Enter whose Alt-S was already taken may come first: it ends a line already counted.
class PasteLineCount {
 public:
  void add(const Key& key);
  void lineEnd() {
    lines_++;
    partial_ = false;
  }
  void character() { partial_ = true; }
  int lines() const { return lines_ + (partial_ ? 1 : 0); }

 private:
  int lines_ = 0;
  bool partial_ = false;  // characters after the last line end: a last line without its end
};

// Editor side: the rest of the paste being typed is refused (the text can take no more lines).
// The keys of it waiting in the buffer and behind it, and the pasted text still to come, are
// dropped; the answer is how many lines of the paste that left out, nothing when no paste is
// being typed.
std::optional<int> dropPaste();

// The buffer area as the keystroke recorder keeps it: 36 bytes from 0040:001A (head, tail, the 16
// key words), and beside it the shift state each slot's key was pressed with (two flag bytes per
// slot) and the character 866 lacks each slot's key stands for (Key::foreign). Loading gives the
// slots the flags given, or the flags of the moment when there are none, and the characters given
// (none for a null pointer).
constexpr int BUFFER_AREA_SIZE = 36;
void saveBufferArea(uint8_t area[BUFFER_AREA_SIZE], uint8_t flags[16][2], char32_t foreign[16]);
void loadBufferArea(const uint8_t area[BUFFER_AREA_SIZE], const uint8_t (*flags)[2], const char32_t* foreign);

}  // namespace pc::kbd
