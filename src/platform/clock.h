// The timer: 18.2 ticks per second (55 ms), kept in the BIOS data area. Vector 1Ch is called once
// for every tick that passed, whenever the tick count is brought up to date.
#pragma once
#include <cstdint>

namespace pc::clock {

constexpr uint32_t MS_PER_TICK = 55;

// Brings the tick count up to date from the front-end's clock (running vector 1Ch once per tick
// that passed) and returns it.
uint32_t ticks();
// Milliseconds since the machine started, from the front-end's clock.
uint64_t nowMs();
// True when vector 1Ch points at something other than the BIOS's own empty handler, so that
// waiting must wake up for every tick.
bool timerHooked();
// The tick at which the next timer tick is due, as milliseconds since start.
uint64_t nextTickMs();

}  // namespace pc::clock
