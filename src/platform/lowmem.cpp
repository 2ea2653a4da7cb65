#include "platform/lowmem.h"

#include <array>
#include <cstring>

#include "platform/internal.h"

namespace pc {

uint8_t lowMemoryBytes[LOW_MEMORY_SIZE] = {};

namespace {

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

InterruptHandler getVector(uint8_t n) { return handlers[n]; }

void setVector(uint8_t n, InterruptHandler handler) {
  handlers[n] = handler;
  pokeDword(uint32_t{n} * 4, handler ? farAddressOf(handler) : 0);
}

void callVector(uint8_t n) {
  if (handlers[n]) handlers[n]();
}

void internal::resetLowMemory() {
  std::memset(lowMemoryBytes, 0, sizeof lowMemoryBytes);
  handlers.fill(nullptr);
}

}  // namespace pc
