#include "commands/keymap.h"

#include <array>

#include "automation/templates.h"
#include "commands/keycommands.h"
#include "commands/lineedit.h"
#include "commands/movement.h"
#include "core/editor.h"
#include "files/write.h"

namespace {

struct ExtendedKey {
  uint8_t scan;
  Command command;
};

// By scan code; a null command belongs to a subsystem that is not built yet.
constexpr ExtendedKey EXTENDED_KEYS[] = {
    {0x0E, UndoLastChange},      // Alt-Backspace
    {0x2B, UndoLastChange},      // Alt-\ .
    {0x0F, TabBack},             // Shift-Tab
    {0x10, nullptr},             // Alt-Q FindMarker
    {0x11, DeleteWord},          // Alt-W
    {0x12, nullptr},             // Alt-E MarkRectToEnd
    {0x13, RestoreNextLine},     // Alt-R
    {0x14, TemplateString},      // Alt-T
    {0x16, nullptr},             // Alt-U Unmark
    {0x19, TemplatePop},         // Alt-P
    {0x1A, TypeAltPunctuation},  // Alt-[
    {0x1B, TypeAltPunctuation},  // Alt-]
    {0x27, TypeAltPunctuation},  // Alt-;
    {0x28, TypeAltPunctuation},  // Alt-'
    {0x33, TypeAltPunctuation},  // Alt-,
    {0x34, TypeAltPunctuation},  // Alt-.
    {0x71, TypeAltPunctuation},  // Alt-F10: character code 0
    {0x1E, nullptr},             // Alt-A AlignToCursor
    {0x1F, SplitLine},           // Alt-S
    {0x21, nullptr},             // Alt-F FillBlock
    {0x22, nullptr},             // Alt-G DeleteBlock, then Unmark
    {0x3B, nullptr},             // F1 Help
    {0x23, nullptr},             // Alt-H Help
    {0x24, JoinLines},           // Alt-J
    {0x25, nullptr},             // Alt-K CopyBlockKeep
    {0x2E, nullptr},             // Alt-C CopyBlockUnmark
    {0x26, nullptr},             // Alt-L MarkLineBlock
    {0x2D, ExitEditor},          // Alt-X
    {0x2C, nullptr},             // Alt-Z MarkRectWordOnly
    {0x2F, nullptr},             // Alt-V MarkRectWord
    {0x30, nullptr},             // Alt-B MarkRectFree
    {0x31, nullptr},             // Alt-N MarkRectLine
    {0x32, nullptr},             // Alt-M MoveBlock
    {0x35, GotoBlockStart},      // Alt-/
    {0x29, nullptr},             // Alt-` BufferRecord
    {0x3C, SaveFile},            // F2
    {0x3D, AddEmptyLine},        // F3
    {0x3E, GotoLineNumber},      // F4
    {0x3F, MakeTop},             // F5
    {0x40, nullptr},             // F6 Replace
    {0x41, nullptr},             // F7 SearchNoCase
    {0x6E, nullptr},             // Alt-F7 SearchBack
    {0x42, DuplicateLine},       // F8
    {0x43, ScreenBottom},        // F9
    {0xA5, ScreenBottom},        // Alt-Tab
    {0x44, nullptr},             // F10 the main menu
    {0x47, LineStart},           // Home
    {0x48, CursorUp},            // Up
    {0x49, PageUp},              // PgUp
    {0x4B, CursorLeft},          // Left
    {0x4D, CursorRight},         // Right
    {0x4F, LineEnd},             // End
    {0x50, CursorDown},          // Down
    {0x51, PageDown},            // PgDn
    {0x52, ToggleInsert},        // Ins
    {0x53, DeleteChar},          // Del
    {0x54, nullptr},             // Shift-F1 TakeFile
    {0x55, SaveBlock},           // Shift-F2
    {0x56, nullptr},             // Shift-F3 LatinToCyrillic
    {0x57, nullptr},             // Shift-F4 CyrillicToLatin
    {0x58, nullptr},             // Shift-F5 BlockToUpper
    {0x59, nullptr},             // Shift-F6 BlockToLower
    {0x5A, nullptr},             // Shift-F7 SearchCase
    {0x5B, nullptr},             // Shift-F8 ReplaceFromFile
    {0x6F, nullptr},             // Alt-F8 ReplaceFromFileReverse
    {0x5C, nullptr},             // Shift-F9 PrintFileCodes
    {0x5D, RestoreLine},         // Shift-F10
    {0x5E, nullptr},             // Ctrl-F1 DosShell
    {0x5F, nullptr},             // Ctrl-F2 RunCommand
    {0x60, ReturnToPrevious},    // Ctrl-F3
    {0x62, LineToUpper},         // Ctrl-F5
    {0x63, nullptr},             // Ctrl-F6 VideoPage1
    {0x64, nullptr},             // Ctrl-F7 VideoPage2
    {0x65, nullptr},             // Ctrl-F8 VideoPage3
    {0x66, nullptr},             // Ctrl-F9 PrintHeaders
    {0x67, nullptr},             // Ctrl-F10 Colours
    {0x68, nullptr},             // Alt-F1 ShowHeader
    {0x69, SaveToDrive},         // Alt-F2
    {0x6A, nullptr},             // Alt-F3 EditShortsFile
    {0x6B, nullptr},             // Alt-F4 EditFile
    {0x6C, WordInitialUpper},    // Alt-F5
    {0x6D, WordInitialLower},    // Alt-F6
    {0x70, nullptr},             // Alt-F9 PageBreaks
    {0x73, WordLeft},            // Ctrl-Left
    {0x74, WordRight},           // Ctrl-Right
    {0x75, FileBottom},          // Ctrl-End
    {0x76, ScrollDown},          // Ctrl-PgDn
    {0x77, FileTop},             // Ctrl-Home
    {0x78, MarkLine1},           // Alt-1
    {0x79, MarkLine2},           // Alt-2
    {0x7A, MarkLine3},           // Alt-3
    {0x7B, GotoLine1},           // Alt-4
    {0x7C, GotoLine2},           // Alt-5
    {0x7D, GotoLine3},           // Alt-6
    {0x7E, MarkPos1},            // Alt-7
    {0x7F, MarkPos2},            // Alt-8
    {0x80, GotoPos1},            // Alt-9
    {0x81, GotoPos2},            // Alt-0
    {0x82, MarkColumn},          // Alt--
    {0x83, GotoColumn},          // Alt-=
    {0x84, ScrollUp},            // Ctrl-PgUp
    {0x8D, FastUp},              // Ctrl-Up
    {0x91, FastDown},            // Ctrl-Down
    {0x98, StepUp},              // Alt-Up
    {0xA0, StepDown},            // Alt-Down
    {0x8E, nullptr},             // Ctrl-keypad-- DrawOff
    {0x90, nullptr},             // Ctrl-keypad-+ DrawOn
    {0x92, nullptr},             // Ctrl-Ins ShiftBlockRight
    {0x93, nullptr},             // Ctrl-Del ShiftBlockLeft
    {0x94, ScreenTop},           // Ctrl-Tab
    {0x95, InsertLastAnswer},    // Ctrl-keypad-/
    {0x99, nullptr},             // Alt-PgUp PrevVideoMode
    {0xA1, nullptr},             // Alt-PgDn NextVideoMode
    {0x9B, AltWordLeft},         // Alt-Left
    {0x9D, AltWordRight},        // Alt-Right
};

constexpr std::array<Command, 256> buildExtendedTable() {
  std::array<Command, 256> table{};
  for (const ExtendedKey& key : EXTENDED_KEYS) table[key.scan] = key.command;
  return table;
}

constexpr std::array<Command, 256> EXTENDED_TABLE = buildExtendedTable();

constexpr int ANY_SCAN = -1;

// A control character, told apart from the key sharing its code by the scan code (ANY_SCAN: the
// row takes every scan code not listed before it) or by a Shift key held. The three commands are
// for Pascal, assembler and every other text; CtrlKeyTemplate types the keyword of that kind.
struct ControlKey {
  uint8_t ch;
  int scan;
  bool needsShift;
  Command pascal, assembler, plain;
};

constexpr Command T = CtrlKeyTemplate;

constexpr ControlKey CONTROL_KEYS[] = {
    {0x01, ANY_SCAN, false, T, T, T},
    {0x02, ANY_SCAN, false, T, T, T},
    {0x03, ANY_SCAN, false, T, T, nullptr},  // plain: AlignCenter
    {0x04, ANY_SCAN, false, T, T, T},
    {0x05, ANY_SCAN, false, T, T, T},
    {0x06, ANY_SCAN, false, T, nullptr, nullptr},  // FormatJustified
    {0x07, ANY_SCAN, false, T, T, T},
    {0x08, 0x0E, false, DeleteCharLeft, DeleteCharLeft, DeleteCharLeft},  // Backspace
    {0x08, ANY_SCAN, false, T, T, T},
    {0x09, 0x0F, false, TabForward, TabForward, TabForward},  // Tab
    {0x09, ANY_SCAN, false, T, T, T},
    {0x0A, 0x1C, false, nullptr, nullptr, nullptr},  // Ctrl-Enter SearchAgain
    {0x0A, ANY_SCAN, false, T, T, T},
    {0x0B, ANY_SCAN, false, DeleteToEnd, DeleteToEnd, DeleteToEnd},
    {0x0C, ANY_SCAN, false, nullptr, T, nullptr},                      // Pascal, plain: AlignLeft
    {0x0D, ANY_SCAN, true, nullptr, nullptr, nullptr},                 // Shift-Enter LimitLength
    {0x0D, 0xE0, false, nullptr, nullptr, nullptr},                    // grey Enter BufferPlay
    {0x0D, 0x1C, false, NextLineStart, NextLineStart, NextLineStart},  // Enter
    {0x0D, ANY_SCAN, false, T, T, T},
    {0x0E, ANY_SCAN, false, T, T, T},
    {0x0F, ANY_SCAN, false, T, T, T},
    {0x10, ANY_SCAN, false, T, T, T},
    {0x11, ANY_SCAN, false, T, T, T},
    {0x12, ANY_SCAN, false, T, nullptr, nullptr},  // AlignRight
    {0x13, ANY_SCAN, false, T, T, T},
    {0x14, ANY_SCAN, false, T, T, T},
    {0x15, ANY_SCAN, false, T, T, T},
    {0x16, ANY_SCAN, false, nullptr, nullptr, nullptr},  // BlockSum
    {0x17, ANY_SCAN, false, T, T, T},
    {0x18, ANY_SCAN, false, T, T, T},
    {0x19, ANY_SCAN, false, DeleteLine, DeleteLine, DeleteLine},
    {0x1A, ANY_SCAN, false, NextBlankLine, NextBlankLine, NextBlankLine},
    {0x1B, 0x01, false, ExitEditor, ExitEditor, ExitEditor},  // Esc
    {0x1B, ANY_SCAN, false, T, T, T},
    {0x1C, ANY_SCAN, false, TypeBackslash, TypeBackslash, TypeBackslash},
    {0x1D, ANY_SCAN, false, NoCommand, NoCommand, NoCommand},
    {0x1E, ANY_SCAN, false, NoCommand, NoCommand, NoCommand},
    {0x1F, ANY_SCAN, false, NoCommand, NoCommand, NoCommand},
};

}  // namespace

Command extendedKeyCommand(uint8_t scan) { return EXTENDED_TABLE[scan]; }

Command controlKeyCommand(uint8_t ch, uint8_t scan, bool shifted, uint8_t fileKind) {
  for (const ControlKey& key : CONTROL_KEYS) {
    if (key.ch != ch || (key.scan != ANY_SCAN && key.scan != scan) || (key.needsShift && !shifted)) continue;
    return fileKind == PASCAL_SOURCE ? key.pascal : fileKind == ASSEMBLER_SOURCE ? key.assembler : key.plain;
  }
  return nullptr;
}
