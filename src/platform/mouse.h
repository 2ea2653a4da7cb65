// The mouse driver (interrupt 33h). Positions are in pixels: a text cell is 8 x 8.
// The driver draws its text pointer into video memory with the screen and cursor masks.
#pragma once
#include <cstdint>

namespace pc::mouse {

constexpr uint16_t LEFT = 1, RIGHT = 2, MIDDLE = 4;

struct State {
  uint16_t buttons = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};

uint16_t reset();                 // function 0: FFFFh when a driver is installed, else 0
void show();                      // function 1
void hide();                      // function 2
State state();                    // function 3 (tells the front-end a read happened)
void setPosition(uint16_t x, uint16_t y);                     // function 4
void setTextPointer(uint16_t screenMask, uint16_t cursorMask);  // function 0Ah, software pointer
bool pointerShown();
// The wheel: notches turned since the last call, negative away from the user (up), positive
// towards the user (down); the count starts again at 0.
int takeWheel();

// Front-end side.
void setInstalled(bool installed);
bool installed();
void moveTo(uint16_t x, uint16_t y, uint16_t buttons);  // the hardware reports a new position/buttons
void turnWheel(int notches);  // the hardware reports the wheel turned (negative: up)

}  // namespace pc::mouse
