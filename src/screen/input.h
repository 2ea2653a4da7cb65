// Keyboard and mouse as the editor reads them.
#pragma once
#include <cstdint>

bool keyPending();
void readKey();
void waitKeyOrTimeout(uint16_t ms);
void translateAltPunctuation();
void mouseShow();
void mouseHide();
uint8_t pollMouse();
void moveCursorToMouse();
void setUpMouse();
void ToggleMouse();
