// The commands of the key map that have no other home: typing keys, the insert toggle, the case
// keys, the last prompt answer, and the Scroll Lock keys for the frame, the TAB view and the undo
// of a file taken into the text, and the mouse switch.
#pragma once
#include <cstdint>

namespace zolten {

void TypeCharacter();              // a printable key
void typeKeyCharacter(uint8_t c);  // types c as a key does, after the key's own checks
void TypeAltPunctuation();         // Alt with [ ] ; ' , . and Alt-F10
void TypeBackslash();              // Ctrl-\ (no completion)
void SpaceKey();
void ToggleInsert();      // Ins
void LineToUpper();       // Ctrl-F5
void WordInitialUpper();  // Alt-F5
void WordInitialLower();  // Alt-F6
void InsertLastAnswer();  // Ctrl with the keypad "/"
void NoCommand();         // a key that does nothing in this kind of text

void DrawOn();   // Ctrl with the keypad "+": the keypad types box-drawing characters
void DrawOff();  // Ctrl with the keypad "-"
void FrameOn();        // Scroll Lock held and "*"
void FrameOff();       // Scroll Lock held and the space key
void ToggleTabView();  // Scroll Lock held and Tab
void UndoTakeFile();   // Scroll Lock held and Shift-F1
void ToggleMouse();    // the mouse item of the menu: the pointer off, or on again with mode 03h

}  // namespace zolten
