#include "commands/keymap.h"

#include <array>

#include "automation/templates.h"

namespace {

struct ExtendedKey {
  uint8_t scan;
  Cmd command;
};

// By scan code.
constexpr ExtendedKey EXTENDED_KEYS[] = {
    {0x0E, Cmd::UndoLastChange},  // Alt-Backspace
    {0x2B, Cmd::UndoLastChange},  // Alt-\ .
    {0x0F, Cmd::TabBack},  // Shift-Tab
    {0x10, Cmd::FindMarker},  // Alt-Q
    {0x11, Cmd::DeleteWord},  // Alt-W
    {0x12, Cmd::MarkRectToEnd},  // Alt-E
    {0x13, Cmd::RestoreNextLine},  // Alt-R
    {0x14, Cmd::TemplateString},  // Alt-T
    {0x15, Cmd::Undo},  // Alt-Y
    {0x20, Cmd::Redo},  // Alt-D
    {0x16, Cmd::Unmark},  // Alt-U
    {0x19, Cmd::TemplatePop},  // Alt-P
    {0x1A, Cmd::TypeAltPunctuation},  // Alt-[
    {0x1B, Cmd::TypeAltPunctuation},  // Alt-]
    {0x27, Cmd::TypeAltPunctuation},  // Alt-;
    {0x28, Cmd::TypeAltPunctuation},  // Alt-'
    {0x33, Cmd::TypeAltPunctuation},  // Alt-,
    {0x34, Cmd::TypeAltPunctuation},  // Alt-.
    {0x71, Cmd::TypeAltPunctuation},  // Alt-F10: character code 0
    {0x1E, Cmd::AlignToCursor},  // Alt-A
    {0x1F, Cmd::SplitLine},  // Alt-S
    {0x21, Cmd::FillBlock},  // Alt-F
    {0x22, Cmd::DeleteBlock},  // Alt-G: deletes the block, then unmarks
    {0x3B, Cmd::Help},  // F1
    {0x23, Cmd::Help},  // Alt-H
    {0x24, Cmd::JoinLines},  // Alt-J
    {0x25, Cmd::CopyBlockKeep},  // Alt-K
    {0x2E, Cmd::CopyBlockUnmark},  // Alt-C
    {0x26, Cmd::MarkLineBlock},  // Alt-L
    {0x2D, Cmd::ExitEditor},  // Alt-X
    {0x2C, Cmd::MarkRectWordOnly},  // Alt-Z
    {0x2F, Cmd::MarkRectWord},  // Alt-V
    {0x30, Cmd::MarkRectFree},  // Alt-B
    {0x31, Cmd::MarkRectLine},  // Alt-N
    {0x32, Cmd::MoveBlock},  // Alt-M
    {0x35, Cmd::GotoBlockStart},  // Alt-/
    {0x29, Cmd::BufferRecord},  // Alt-`
    {0x3C, Cmd::SaveFile},  // F2
    {0x3D, Cmd::AddEmptyLine},  // F3
    {0x3E, Cmd::GotoLineNumber},  // F4
    {0x3F, Cmd::MakeTop},  // F5
    {0x40, Cmd::Replace},  // F6
    {0x41, Cmd::SearchNoCase},  // F7
    {0x6E, Cmd::SearchBack},  // Alt-F7
    {0x42, Cmd::DuplicateLine},  // F8
    {0x43, Cmd::ScreenBottom},  // F9
    {0xA5, Cmd::ScreenBottom},  // Alt-Tab
    {0x44, Cmd::MainMenu},  // F10
    {0x47, Cmd::LineStart},  // Home
    {0x48, Cmd::CursorUp},  // Up
    {0x49, Cmd::PageUp},  // PgUp
    {0x4B, Cmd::CursorLeft},  // Left
    {0x4D, Cmd::CursorRight},  // Right
    {0x4F, Cmd::LineEnd},  // End
    {0x50, Cmd::CursorDown},  // Down
    {0x51, Cmd::PageDown},  // PgDn
    {0x52, Cmd::ToggleInsert},  // Ins
    {0x53, Cmd::DeleteChar},  // Del
    {0x54, Cmd::TakeFile},  // Shift-F1
    {0x55, Cmd::SaveBlock},  // Shift-F2
    {0x56, Cmd::LatinToCyrillic},  // Shift-F3
    {0x57, Cmd::CyrillicToLatin},  // Shift-F4
    {0x58, Cmd::BlockToUpper},  // Shift-F5
    {0x59, Cmd::BlockToLower},  // Shift-F6
    {0x5A, Cmd::SearchCase},  // Shift-F7
    {0x5B, Cmd::ReplaceFromFile},  // Shift-F8
    {0x6F, Cmd::ReplaceFromFileReverse},  // Alt-F8
    {0x5C, Cmd::PrintFileCodes},  // Shift-F9
    {0x5D, Cmd::RestoreLine},  // Shift-F10
    {0x5E, Cmd::DosShell},  // Ctrl-F1
    {0x5F, Cmd::RunCommand},  // Ctrl-F2
    {0x60, Cmd::ReturnToPrevious},  // Ctrl-F3
    {0x62, Cmd::LineToUpper},  // Ctrl-F5
    {0x63, Cmd::VideoPage1},  // Ctrl-F6
    {0x64, Cmd::VideoPage2},  // Ctrl-F7
    {0x65, Cmd::VideoPage3},  // Ctrl-F8
    {0x66, Cmd::PrintHeaders},  // Ctrl-F9
    {0x67, Cmd::Colours},  // Ctrl-F10
    {0x68, Cmd::ShowHeader},  // Alt-F1
    {0x69, Cmd::SaveToDrive},  // Alt-F2
    {0x6A, Cmd::EditShortsFile},  // Alt-F3
    {0x6B, Cmd::EditFile},  // Alt-F4
    {0x6C, Cmd::WordInitialUpper},  // Alt-F5
    {0x6D, Cmd::WordInitialLower},  // Alt-F6
    {0x70, Cmd::PageBreaks},  // Alt-F9
    {0x73, Cmd::WordLeft},  // Ctrl-Left
    {0x74, Cmd::WordRight},  // Ctrl-Right
    {0x75, Cmd::FileBottom},  // Ctrl-End
    {0x76, Cmd::ScrollDown},  // Ctrl-PgDn
    {0x77, Cmd::FileTop},  // Ctrl-Home
    {0x78, Cmd::MarkLine1},  // Alt-1
    {0x79, Cmd::MarkLine2},  // Alt-2
    {0x7A, Cmd::MarkLine3},  // Alt-3
    {0x7B, Cmd::GotoLine1},  // Alt-4
    {0x7C, Cmd::GotoLine2},  // Alt-5
    {0x7D, Cmd::GotoLine3},  // Alt-6
    {0x7E, Cmd::MarkPos1},  // Alt-7
    {0x7F, Cmd::MarkPos2},  // Alt-8
    {0x80, Cmd::GotoPos1},  // Alt-9
    {0x81, Cmd::GotoPos2},  // Alt-0
    {0x82, Cmd::MarkColumn},  // Alt--
    {0x83, Cmd::GotoColumn},  // Alt-=
    {0x84, Cmd::ScrollUp},  // Ctrl-PgUp
    {0x8D, Cmd::FastUp},  // Ctrl-Up
    {0x91, Cmd::FastDown},  // Ctrl-Down
    {0x98, Cmd::StepUp},  // Alt-Up
    {0xA0, Cmd::StepDown},  // Alt-Down
    {0x8E, Cmd::DrawOff},  // Ctrl-keypad--
    {0x90, Cmd::DrawOn},  // Ctrl-keypad-+
    {0x92, Cmd::ShiftBlockRight},  // Ctrl-Ins
    {0x93, Cmd::ShiftBlockLeft},  // Ctrl-Del
    {0x94, Cmd::ScreenTop},  // Ctrl-Tab
    {0x95, Cmd::InsertLastAnswer},  // Ctrl-keypad-/
    {0x99, Cmd::PrevVideoMode},  // Alt-PgUp
    {0xA1, Cmd::NextVideoMode},  // Alt-PgDn
    {0x9B, Cmd::AltWordLeft},  // Alt-Left
    {0x9D, Cmd::AltWordRight},  // Alt-Right
};

constexpr std::array<Cmd, 256> buildExtendedTable() {
  std::array<Cmd, 256> table{};
  for (const ExtendedKey& key : EXTENDED_KEYS) table[key.scan] = key.command;
  return table;
}

constexpr std::array<Cmd, 256> EXTENDED_TABLE = buildExtendedTable();

constexpr int ANY_SCAN = -1;

// A control character, told apart from the key sharing its code by the scan code (ANY_SCAN: the
// row takes every scan code not listed before it) or by a Shift key held. The three commands are
// for Pascal, assembler and every other text; CtrlKeyTemplate types the keyword of that kind.
struct ControlKey {
  uint8_t ch;
  int scan;
  bool needsShift;
  Cmd pascal, assembler, plain;
};

constexpr Cmd T = Cmd::CtrlKeyTemplate;
constexpr Cmd NO_KEY = Cmd::NONE;

constexpr ControlKey CONTROL_KEYS[] = {
    {0x01, ANY_SCAN, false, T, T, T},
    {0x02, ANY_SCAN, false, T, T, T},
    {0x03, ANY_SCAN, false, T, T, Cmd::AlignCenter},
    {0x04, ANY_SCAN, false, T, T, T},
    {0x05, ANY_SCAN, false, T, T, T},
    {0x06, ANY_SCAN, false, T, Cmd::FormatJustified, Cmd::FormatJustified},
    {0x07, ANY_SCAN, false, T, T, T},
    {0x08, 0x0E, false, Cmd::DeleteCharLeft, Cmd::DeleteCharLeft, Cmd::DeleteCharLeft},  // Backspace
    {0x08, ANY_SCAN, false, T, T, T},
    {0x09, 0x0F, false, Cmd::TabForward, Cmd::TabForward, Cmd::TabForward},  // Tab
    {0x09, ANY_SCAN, false, T, T, T},
    {0x0A, 0x1C, false, Cmd::SearchAgain, Cmd::SearchAgain, Cmd::SearchAgain},  // Ctrl-Enter
    {0x0A, ANY_SCAN, false, T, T, T},
    {0x0B, ANY_SCAN, false, Cmd::DeleteToEnd, Cmd::DeleteToEnd, Cmd::DeleteToEnd},
    {0x0C, ANY_SCAN, false, Cmd::AlignLeft, T, Cmd::AlignLeft},
    {0x0D, ANY_SCAN, true, Cmd::LimitLength, Cmd::LimitLength, Cmd::LimitLength},  // Shift-Enter
    {0x0D, 0xE0, false, Cmd::BufferPlay, Cmd::BufferPlay, Cmd::BufferPlay},        // grey Enter
    {0x0D, 0x1C, false, Cmd::NextLineStart, Cmd::NextLineStart, Cmd::NextLineStart},  // Enter
    {0x0D, ANY_SCAN, false, T, T, T},
    {0x0E, ANY_SCAN, false, T, T, T},
    {0x0F, ANY_SCAN, false, T, T, T},
    {0x10, ANY_SCAN, false, T, T, T},
    {0x11, ANY_SCAN, false, T, T, T},
    {0x12, ANY_SCAN, false, T, Cmd::AlignRight, Cmd::AlignRight},
    {0x13, ANY_SCAN, false, T, T, T},
    {0x14, ANY_SCAN, false, T, T, T},
    {0x15, ANY_SCAN, false, T, T, T},
    {0x16, ANY_SCAN, false, Cmd::BlockSum, Cmd::BlockSum, Cmd::BlockSum},
    {0x17, ANY_SCAN, false, T, T, T},
    {0x18, ANY_SCAN, false, T, T, T},
    {0x19, ANY_SCAN, false, Cmd::DeleteLine, Cmd::DeleteLine, Cmd::DeleteLine},
    {0x1A, ANY_SCAN, false, Cmd::NextBlankLine, Cmd::NextBlankLine, Cmd::NextBlankLine},
    {0x1B, 0x01, false, Cmd::ExitEditor, Cmd::ExitEditor, Cmd::ExitEditor},  // Esc
    {0x1B, ANY_SCAN, false, T, T, T},
    {0x1C, ANY_SCAN, false, Cmd::TypeBackslash, Cmd::TypeBackslash, Cmd::TypeBackslash},
    {0x1D, ANY_SCAN, false, Cmd::NoCommand, Cmd::NoCommand, Cmd::NoCommand},
    {0x1E, ANY_SCAN, false, Cmd::NoCommand, Cmd::NoCommand, Cmd::NoCommand},
    {0x1F, ANY_SCAN, false, Cmd::NoCommand, Cmd::NoCommand, Cmd::NoCommand},
};

}  // namespace

Cmd extendedKeyCommand(uint8_t scan) { return EXTENDED_TABLE[scan]; }

Cmd controlKeyCommand(uint8_t ch, uint8_t scan, bool shifted, uint8_t fileKind) {
  for (const ControlKey& key : CONTROL_KEYS) {
    if (key.ch != ch || (key.scan != ANY_SCAN && key.scan != scan) || (key.needsShift && !shifted)) continue;
    return fileKind == PASCAL_SOURCE ? key.pascal : fileKind == ASSEMBLER_SOURCE ? key.assembler : key.plain;
  }
  return NO_KEY;
}
