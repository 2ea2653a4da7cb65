#include "lowmem.h"

#include <array>
#include <cstring>

#include "internal.h"

namespace pc {
namespace {

std::array<uint8_t, LOW_MEMORY_SIZE> memory{};
std::array<InterruptHandler, 256> handlers{};

// Every distinct handler gets a far address of its own in the ROM area, so that two vectors
// holding the same code hold the same address and different code never looks alike.
constexpr uint16_t HANDLER_SEGMENT = 0xF000;
constexpr int MAX_KNOWN_HANDLERS = 4096;
std::array<InterruptHandler, MAX_KNOWN_HANDLERS> knownHandlers{};
int knownCount = 0;

uint32_t farAddressOf(InterruptHandler handler) {
  int index = 0;
  while (index < knownCount && knownHandlers[index] != handler) index++;
  if (index == knownCount && knownCount < MAX_KNOWN_HANDLERS) knownHandlers[knownCount++] = handler;
  uint16_t offset = static_cast<uint16_t>(0x1000 + 4 * (index % MAX_KNOWN_HANDLERS));
  return (uint32_t{HANDLER_SEGMENT} << 16) | offset;
}

}  // namespace

uint8_t* lowMemory() { return memory.data(); }

uint8_t peekByte(uint32_t addr) { return addr < LOW_MEMORY_SIZE ? memory[addr] : 0; }

void pokeByte(uint32_t addr, uint8_t value) {
  if (addr < LOW_MEMORY_SIZE) memory[addr] = value;
}

uint16_t peekWord(uint32_t addr) { return static_cast<uint16_t>(peekByte(addr) | peekByte(addr + 1) << 8); }

void pokeWord(uint32_t addr, uint16_t value) {
  pokeByte(addr, static_cast<uint8_t>(value));
  pokeByte(addr + 1, static_cast<uint8_t>(value >> 8));
}

uint32_t peekDword(uint32_t addr) { return peekWord(addr) | uint32_t{peekWord(addr + 2)} << 16; }

void pokeDword(uint32_t addr, uint32_t value) {
  pokeWord(addr, static_cast<uint16_t>(value));
  pokeWord(addr + 2, static_cast<uint16_t>(value >> 16));
}

InterruptHandler getVector(uint8_t n) { return handlers[n]; }

void setVector(uint8_t n, InterruptHandler handler) {
  handlers[n] = handler;
  pokeDword(uint32_t{n} * 4, handler ? farAddressOf(handler) : 0);
}

void callVector(uint8_t n) {
  if (handlers[n]) handlers[n]();
}

void internal::resetLowMemory() {
  memory.fill(0);
  handlers.fill(nullptr);
}

}  // namespace pc
