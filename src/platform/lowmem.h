// Low memory of the emulated PC: the interrupt-vector area and the BIOS data area,
// 0000:0000 to 0000:04FF, addressed linearly (segment * 16 + offset).
#pragma once
#include <cstdint>

namespace pc {

constexpr uint32_t LOW_MEMORY_SIZE = 0x500;

// BIOS data area fields at their real linear addresses (segment 0040h).
namespace bda {
constexpr uint32_t SHIFT_FLAGS = 0x417;     // bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, 4 Scroll, 5 Num, 6 Caps, 7 Ins
constexpr uint32_t SHIFT_FLAGS2 = 0x418;    // bit 0 left Ctrl, 1 left Alt, 4 Scroll Lock held, 5 Num held, 6 Caps held
constexpr uint32_t KBD_HEAD = 0x41A;        // offset within segment 0040h of the next key
constexpr uint32_t KBD_TAIL = 0x41C;        // offset where the next key is stored
constexpr uint16_t KBD_BUFFER_START = 0x1E; // offsets within segment 0040h
constexpr uint16_t KBD_BUFFER_END = 0x3E;   // one past the last slot
constexpr uint32_t VIDEO_MODE = 0x449;
constexpr uint32_t VIDEO_COLS = 0x44A;      // word
constexpr uint32_t PAGE_SIZE = 0x44C;       // word
constexpr uint32_t PAGE_OFFSET = 0x44E;     // word
constexpr uint32_t CURSOR_POS = 0x450;      // 8 words, column low byte, row high byte
constexpr uint32_t CURSOR_SHAPE = 0x460;    // word: end scan line low byte, start high byte
constexpr uint32_t ACTIVE_PAGE = 0x462;
constexpr uint32_t TICK_COUNT = 0x46C;      // dword
constexpr uint32_t VIDEO_ROWS = 0x484;      // rows - 1
}  // namespace bda

// The shared search record lives in the vector entries 8Ah to 92h and outlives a run.
constexpr uint32_t SHARED_SEARCH_RECORD = 0x228;
constexpr uint32_t SHARED_SEARCH_RECORD_SIZE = 0x24C - 0x228;
// Byte 0 holds the case rule; the text is a length-prefixed string from byte 4, of at most 31.
constexpr uint32_t SHARED_SEARCH_TEXT_OFFSET = 4;
constexpr uint8_t SHARED_SEARCH_TEXT_MAX = 31;

// The bytes themselves; the BIOS data area is read and written for every key the editor takes,
// so the accessors below are inline.
extern uint8_t lowMemoryBytes[LOW_MEMORY_SIZE];

inline uint8_t* lowMemory() { return lowMemoryBytes; }
inline uint8_t peekByte(uint32_t addr) { return addr < LOW_MEMORY_SIZE ? lowMemoryBytes[addr] : 0; }
inline void pokeByte(uint32_t addr, uint8_t value) {
  if (addr < LOW_MEMORY_SIZE) lowMemoryBytes[addr] = value;
}
inline uint16_t peekWord(uint32_t addr) { return static_cast<uint16_t>(peekByte(addr) | peekByte(addr + 1) << 8); }
inline void pokeWord(uint32_t addr, uint16_t value) {
  pokeByte(addr, static_cast<uint8_t>(value));
  pokeByte(addr + 1, static_cast<uint8_t>(value >> 8));
}
inline uint32_t peekDword(uint32_t addr) { return peekWord(addr) | uint32_t{peekWord(addr + 2)} << 16; }
inline void pokeDword(uint32_t addr, uint32_t value) {
  pokeWord(addr, static_cast<uint16_t>(value));
  pokeWord(addr + 2, static_cast<uint16_t>(value >> 16));
}

// Interrupt vectors. The vector table entries in low memory hold a far address; the code behind
// a vector is a plain function kept beside the table. A null handler leaves the entry 0000:0000.
using InterruptHandler = void (*)();
InterruptHandler getVector(uint8_t n);
void setVector(uint8_t n, InterruptHandler handler);
void callVector(uint8_t n);  // runs the handler behind vector n, if any

}  // namespace pc
