// The expanded-memory driver (device "EMMXXXX0", interrupt 67h). Every call goes through
// vector 67h: while another handler is installed there, the driver is not reached and the
// call fails with status 80h or above as that handler answers (AH = FFh).
#pragma once
#include <cstdint>

namespace pc::ems {

constexpr uint32_t PAGE_SIZE = 0x4000;
constexpr uint16_t FRAME_SEGMENT = 0xD000;

void setInstalled(bool installed, uint16_t totalPages = 64);
bool installed();
uint8_t getPageFrame(uint16_t& segment);                     // 41h
uint8_t getPageCounts(uint16_t& freePages, uint16_t& total);  // 42h
uint8_t allocate(uint16_t pages, uint16_t& handle);           // 43h
uint8_t map(uint8_t physicalPage, uint16_t logicalPage, uint16_t handle);  // 44h
uint8_t release(uint16_t handle);                             // 45h
uint8_t* pageFrame();                                         // 4 physical pages, 64 KB
uint16_t handlesInUse();

}  // namespace pc::ems
