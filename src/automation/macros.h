// Keyboard macros: a text of up to 255 characters bound to a key code (the key's scan code), bound
// with Ctrl + right Shift + key and typed at the cursor with Ctrl + left Shift + key. The bindings
// are kept in the macro file KEYDEF.ZLT of the current directory.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/line_origins.h"

namespace zolten {

// What macroFile does.
enum MacroFileMode : uint8_t {
  MACRO_FILE_ASK_READ = 0,   // asks for the name, then reads it (merging)
  MACRO_FILE_ASK_WRITE = 1,  // asks for the name, then writes every macro
  MACRO_FILE_READ = 2,       // reads KEYDEF.ZLT without asking, when it exists
};

// Binds a copy of text to the key (0..166), replacing its earlier text, with the characters 866
// lacks that its stand-ins stand for (marks, by position; kept beside it for the run, as the
// file holds the stand-ins). False when the heap has no room for it; the earlier text is kept
// then.
bool defineMacro(uint8_t key, std::string_view text, std::vector<RememberedChar> marks = {});
bool macroBound(uint8_t key);
std::string_view macroText(uint8_t key);  // empty when none is bound
void macroFile(uint8_t mode);

// For the nested texts: asks whether to write the macros when they were changed since they were
// last read or written ("Макросы записать в файл ...") and writes them on yes.
void offerMacroSave();
// For the nested texts, on leaving one: reads KEYDEF.ZLT again if it exists.
void reloadMacroFile();

// The key code a macro key names: Ctrl-F1 … Ctrl-F10 count as F1 … F10.
uint8_t macroKeyCode(uint8_t keyChar, uint8_t keyScan);

// Commands.
void MacroTakeWord();
void MacroPlay();
void MacroReload();
void MacroSave();
void MacrosOn();
void MacrosOff();
// The Macros menu's "Взять слово" and "Воспр.его": they ask for the key first, whatever the shift
// state it is pressed with.
void MacroTakeWordAsked();
void MacroPlayAsked();

}  // namespace zolten
