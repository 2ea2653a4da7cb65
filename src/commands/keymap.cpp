/*
 * Turns a key, given by its character code, scan code and Shift state, into the command it stands
 * for, without running it. There are four maps, and the caller picks one by the modifiers and the
 * character: extended keys, control characters, Ctrl with Alt, and Scroll Lock. The extended map
 * is expanded into an array indexed by scan code. The other three are searched from the top and
 * the first fitting row wins, so the order of their rows is part of their meaning.
 */
#include "commands/keymap.h"

#include <array>

#include "automation/templates.h"
#include "platform/scancodes.h"

namespace zolten {

namespace {

namespace scan = pc::scan;

// One row of the extended map. The character code is not kept, since these keys are told apart by
// the scan code alone.
struct ExtendedKey {
  uint8_t scan;
  Cmd command;
};

// By scan code: keys that give character code 0 (or a grey key's marker) with their scan code.
constexpr ExtendedKey EXTENDED_KEYS[] = {
    {scan::BACKSPACE, Cmd::UndoLastChange},  // Alt-Backspace
    {scan::BACKSLASH, Cmd::UndoLastChange},  // Alt-\ .
    {scan::TAB, Cmd::TabBack},  // Shift-Tab
    {scan::Q, Cmd::FindMarker},  // Alt-Q
    {scan::W, Cmd::DeleteWord},  // Alt-W
    {scan::E, Cmd::MarkRectToEnd},  // Alt-E
    {scan::R, Cmd::RestoreNextLine},  // Alt-R
    {scan::T, Cmd::TemplateString},  // Alt-T
    {scan::Y, Cmd::Undo},  // Alt-Y
    {scan::D, Cmd::Redo},  // Alt-D
    {scan::U, Cmd::Unmark},  // Alt-U
    {scan::P, Cmd::TemplatePop},  // Alt-P
    {scan::LEFT_BRACKET, Cmd::TypeAltPunctuation},  // Alt-[
    {scan::RIGHT_BRACKET, Cmd::TypeAltPunctuation},  // Alt-]
    {scan::SEMICOLON, Cmd::TypeAltPunctuation},  // Alt-;
    {scan::QUOTE, Cmd::TypeAltPunctuation},  // Alt-'
    {scan::COMMA, Cmd::TypeAltPunctuation},  // Alt-,
    {scan::PERIOD, Cmd::TypeAltPunctuation},  // Alt-.
    {scan::ALT_F10, Cmd::TypeAltPunctuation},  // Alt-F10: character code 0
    {scan::A, Cmd::AlignToCursor},  // Alt-A
    {scan::S, Cmd::SplitLine},  // Alt-S
    {scan::F, Cmd::FillBlock},  // Alt-F
    {scan::G, Cmd::DeleteBlock},  // Alt-G: deletes the block, then unmarks
    {scan::F1, Cmd::Help},
    {scan::H, Cmd::Help},  // Alt-H
    {scan::J, Cmd::JoinLines},  // Alt-J
    {scan::K, Cmd::CopyBlockKeep},  // Alt-K
    {scan::C, Cmd::CopyBlockUnmark},  // Alt-C
    {scan::L, Cmd::MarkLineBlock},  // Alt-L
    {scan::X, Cmd::ExitEditor},  // Alt-X
    {scan::Z, Cmd::MarkRectWordOnly},  // Alt-Z
    {scan::V, Cmd::MarkRectWord},  // Alt-V
    {scan::B, Cmd::MarkRectFree},  // Alt-B
    {scan::N, Cmd::MarkRectLine},  // Alt-N
    {scan::M, Cmd::MoveBlock},  // Alt-M
    {scan::SLASH, Cmd::GotoBlockStart},  // Alt-/
    {scan::GRAVE, Cmd::BufferRecord},  // Alt-`
    {scan::F2, Cmd::SaveFile},
    {scan::F3, Cmd::AddEmptyLine},
    {scan::F4, Cmd::GotoLineNumber},
    {scan::F5, Cmd::MakeTop},
    {scan::F6, Cmd::Replace},
    {scan::F7, Cmd::SearchNoCase},
    {scan::ALT_F7, Cmd::SearchBack},
    {scan::F8, Cmd::DuplicateLine},
    {scan::F9, Cmd::ScreenBottom},
    {scan::ALT_TAB, Cmd::ScreenBottom},
    {scan::F10, Cmd::MainMenu},
    {scan::HOME, Cmd::LineStart},
    {scan::UP, Cmd::CursorUp},
    {scan::PGUP, Cmd::PageUp},
    {scan::LEFT, Cmd::CursorLeft},
    {scan::RIGHT, Cmd::CursorRight},
    {scan::END, Cmd::LineEnd},
    {scan::DOWN, Cmd::CursorDown},
    {scan::PGDN, Cmd::PageDown},
    {scan::INS, Cmd::ToggleInsert},
    {scan::DEL, Cmd::DeleteChar},
    {scan::SHIFT_F1, Cmd::TakeFile},
    {scan::SHIFT_F2, Cmd::SaveBlock},
    {scan::SHIFT_F3, Cmd::LatinToCyrillic},
    {scan::SHIFT_F4, Cmd::CyrillicToLatin},
    {scan::SHIFT_F5, Cmd::BlockToUpper},
    {scan::SHIFT_F6, Cmd::BlockToLower},
    {scan::SHIFT_F7, Cmd::SearchCase},
    {scan::SHIFT_F8, Cmd::ReplaceFromFile},
    {scan::ALT_F8, Cmd::ReplaceFromFileReverse},
    {scan::SHIFT_F9, Cmd::PrintFileCodes},
    {scan::SHIFT_F10, Cmd::RestoreLine},
    {scan::CTRL_F1, Cmd::DosShell},
    {scan::CTRL_F2, Cmd::RunCommand},
    {scan::CTRL_F3, Cmd::ReturnToPrevious},
    {scan::CTRL_F5, Cmd::LineToUpper},
    {scan::CTRL_F6, Cmd::VideoPage1},
    {scan::CTRL_F7, Cmd::VideoPage2},
    {scan::CTRL_F8, Cmd::VideoPage3},
    {scan::CTRL_F9, Cmd::PrintHeaders},
    {scan::CTRL_F10, Cmd::Colours},
    {scan::ALT_F1, Cmd::ShowHeader},
    {scan::ALT_F2, Cmd::SaveToDrive},
    {scan::ALT_F3, Cmd::EditShortsFile},
    {scan::ALT_F4, Cmd::EditFile},
    {scan::ALT_F5, Cmd::WordInitialUpper},
    {scan::ALT_F6, Cmd::WordInitialLower},
    {scan::ALT_F9, Cmd::PageBreaks},
    {scan::CTRL_LEFT, Cmd::WordLeft},
    {scan::CTRL_RIGHT, Cmd::WordRight},
    {scan::CTRL_END, Cmd::FileBottom},
    {scan::CTRL_PGDN, Cmd::ScrollDown},
    {scan::CTRL_HOME, Cmd::FileTop},
    {scan::ALT_1, Cmd::MarkLine1},
    {scan::ALT_2, Cmd::MarkLine2},
    {scan::ALT_3, Cmd::MarkLine3},
    {scan::ALT_4, Cmd::GotoLine1},
    {scan::ALT_5, Cmd::GotoLine2},
    {scan::ALT_6, Cmd::GotoLine3},
    {scan::ALT_7, Cmd::MarkPos1},
    {scan::ALT_8, Cmd::MarkPos2},
    {scan::ALT_9, Cmd::GotoPos1},
    {scan::ALT_0, Cmd::GotoPos2},
    {scan::ALT_MINUS, Cmd::MarkColumn},  // Alt--
    {scan::ALT_EQUALS, Cmd::GotoColumn},  // Alt-=
    {scan::CTRL_PGUP, Cmd::ScrollUp},
    {scan::CTRL_UP, Cmd::FastUp},
    {scan::CTRL_DOWN, Cmd::FastDown},
    {scan::ALT_UP, Cmd::StepUp},
    {scan::ALT_DOWN, Cmd::StepDown},
    {scan::CTRL_KP_MINUS, Cmd::DrawOff},  // Ctrl-keypad--
    {scan::CTRL_KP_PLUS, Cmd::DrawOn},  // Ctrl-keypad-+
    {scan::CTRL_INS, Cmd::ShiftBlockRight},
    {scan::CTRL_DEL, Cmd::ShiftBlockLeft},
    {scan::CTRL_TAB, Cmd::ScreenTop},
    {scan::CTRL_KP_SLASH, Cmd::InsertLastAnswer},  // Ctrl-keypad-/
    {scan::ALT_PGUP, Cmd::PrevVideoMode},
    {scan::ALT_PGDN, Cmd::NextVideoMode},
    {scan::ALT_LEFT, Cmd::AltWordLeft},
    {scan::ALT_RIGHT, Cmd::AltWordRight},
};

// Spreads the rows over all 256 scan codes. A scan code without a row keeps the zero value of Cmd,
// and one listed twice would silently take its later row, the opposite of the searched tables
// below, where the earlier row wins.
constexpr std::array<Cmd, 256> buildExtendedTable() {
  std::array<Cmd, 256> table{};
  for (const ExtendedKey& key : EXTENDED_KEYS) table[key.scan] = key.command;
  return table;
}

// Built at compile time from the rows above, so a new key needs a new row there and no change
// here.
constexpr std::array<Cmd, 256> EXTENDED_TABLE = buildExtendedTable();

// Lies outside the range of uint8_t, so it can't be mistaken for a real scan code. The scan fields
// of the searched tables are int to hold it.
constexpr int ANY_SCAN = -1;

// A control character, told apart from the key sharing its code by the scan code (ANY_SCAN: the
// row takes every scan code not listed before it) or by a Shift key held. The three commands are
// for Pascal, assembler and every other text; CtrlKeyTemplate types the keyword of that kind.
struct ControlKey {
  uint8_t ch;
  int scan;
  // True demands a held Shift. False does not demand that Shift is up: such a row also takes the
  // shifted key, unless an earlier row has caught it.
  bool needsShift;
  Cmd pascal, assembler, plain;
};

// Short name that keeps the table below readable; the template command itself finds out which key
// was pressed.
constexpr Cmd T = Cmd::CtrlKeyTemplate;
// The answer of the searched maps when no row fits.
constexpr Cmd NO_KEY = Cmd::NONE;

// Rows with the same code go from the particular to the general, because an ANY_SCAN row hides
// everything after it that has the same code and needs no more than it does. For 0x0D the Shift
// row comes first, so Shift with either Enter key gives LimitLength; then come keypad Enter and
// Enter by scan code, and what is left, such as Ctrl-M, falls to the template. Each code from 0x01
// to 0x1F ends in an ANY_SCAN row without Shift, so none of them goes unanswered.
constexpr ControlKey CONTROL_KEYS[] = {
    {0x01, ANY_SCAN, false, T, T, T},
    {0x02, ANY_SCAN, false, T, T, T},
    {0x03, ANY_SCAN, false, T, T, Cmd::AlignCenter},
    {0x04, ANY_SCAN, false, T, T, T},
    {0x05, ANY_SCAN, false, T, T, T},
    {0x06, ANY_SCAN, false, T, Cmd::FormatJustified, Cmd::FormatJustified},
    {0x07, ANY_SCAN, false, T, T, T},
    {0x08, scan::BACKSPACE, false, Cmd::DeleteCharLeft, Cmd::DeleteCharLeft, Cmd::DeleteCharLeft},  // Backspace
    {0x08, ANY_SCAN, false, T, T, T},
    {0x09, scan::TAB, false, Cmd::TabForward, Cmd::TabForward, Cmd::TabForward},  // Tab
    {0x09, ANY_SCAN, false, T, T, T},
    {0x0A, scan::ENTER, false, Cmd::SearchAgain, Cmd::SearchAgain, Cmd::SearchAgain},  // Ctrl-Enter
    {0x0A, ANY_SCAN, false, T, T, T},
    {0x0B, ANY_SCAN, false, Cmd::DeleteToEnd, Cmd::DeleteToEnd, Cmd::DeleteToEnd},
    {0x0C, ANY_SCAN, false, Cmd::AlignLeft, T, Cmd::AlignLeft},
    {0x0D, ANY_SCAN, true, Cmd::LimitLength, Cmd::LimitLength, Cmd::LimitLength},  // Shift-Enter
    {0x0D, scan::GREY_KEYPAD, false, Cmd::BufferPlay, Cmd::BufferPlay, Cmd::BufferPlay},  // keypad Enter
    {0x0D, scan::ENTER, false, Cmd::NextLineStart, Cmd::NextLineStart, Cmd::NextLineStart},  // Enter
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
    {0x1B, scan::ESC, false, Cmd::ExitEditor, Cmd::ExitEditor, Cmd::ExitEditor},  // Esc
    {0x1B, ANY_SCAN, false, T, T, T},
    {0x1C, ANY_SCAN, false, Cmd::TypeBackslash, Cmd::TypeBackslash, Cmd::TypeBackslash},
    {0x1D, ANY_SCAN, false, Cmd::NoCommand, Cmd::NoCommand, Cmd::NoCommand},
    {0x1E, ANY_SCAN, false, Cmd::NoCommand, Cmd::NoCommand, Cmd::NoCommand},
    {0x1F, ANY_SCAN, false, Cmd::NoCommand, Cmd::NoCommand, Cmd::NoCommand},
};

// With Ctrl and Alt held the BIOS stores a key's Alt word. A row that needs Shift comes before the
// key's row without.
struct CtrlAltKey {
  uint8_t scan;
  bool needsShift;
  Cmd command;
};

// Shift with the backslash key reaches AppendLine only because its row stands first; in the other
// order the row without Shift would take both cases. The digit rows have no shifted partner, so
// Shift makes no difference to them.
constexpr CtrlAltKey CTRL_ALT_KEYS[] = {
    {scan::ALT_4, false, Cmd::GotoLineAbove1},
    {scan::ALT_5, false, Cmd::GotoLineAbove2},
    {scan::ALT_6, false, Cmd::GotoLineAbove3},
    {scan::BACKSLASH, true, Cmd::AppendLine},
    {scan::BACKSLASH, false, Cmd::AppendWord},
};

// Negative for the same reason as ANY_SCAN. Zero could not serve, because 0 is the real character
// code of the function keys and is matched as such below.
constexpr int ANY_CHAR = -1;

// With Scroll Lock on: a key by its character, its scan code, or both (ANY_CHAR, ANY_SCAN: any).
struct ScrollLockKey {
  int ch;
  int scan;
  Cmd command;
};

// The character rows take any key that gives the character, so Ctrl-I switches the TAB view just
// as Tab does. The rows with character 0 need the scan code to tell the keys apart. The last row
// goes by the scan code alone, because F gives a different character with Ctrl, with Alt and on
// its own.
constexpr ScrollLockKey SCROLL_LOCK_KEYS[] = {
    {'*', ANY_SCAN, Cmd::FrameOn},
    {' ', ANY_SCAN, Cmd::FrameOff},
    {'\t', ANY_SCAN, Cmd::ToggleTabView},
    {0, scan::INS, Cmd::ShiftBlockRight},
    {0, scan::DEL, Cmd::ShiftBlockLeft},
    {0, scan::F1, Cmd::MacroReload},
    {0, scan::F2, Cmd::MacroSave},
    {0, scan::SHIFT_F1, Cmd::UndoTakeFile},
    {'+', ANY_SCAN, Cmd::MacrosOn},
    {'-', ANY_SCAN, Cmd::MacrosOff},
    {ANY_CHAR, scan::F, Cmd::FormatRagged},  // F, Ctrl-F, Alt-F
};

}  // namespace

// Needs no range check, as a uint8_t can't index past the 256 entries. It also serves the grey
// keys, which come with a marker in place of character 0 but with a scan code from the same map.
Cmd extendedKeyCommand(uint8_t scan) { return EXTENDED_TABLE[scan]; }

// Finds the row by code, scan code and Shift, and only then looks at the kind of text. Ctrl-L,
// code 0x0C, thus meets one row in every text, but gives the template in assembler and AlignLeft
// elsewhere.
Cmd controlKeyCommand(uint8_t ch, uint8_t scan, bool shifted, uint8_t fileKind) {
  for (const ControlKey& key : CONTROL_KEYS) {
    // Any one mismatch passes over the row. Enter without Shift, 0x0D with scan::ENTER, fails the
    // first 0x0D row on Shift and the second on the scan code, and stops at the third,
    // NextLineStart.
    if (key.ch != ch || (key.scan != ANY_SCAN && key.scan != scan) || (key.needsShift && !shifted)) continue;
    // Any file kind other than these two takes the plain column.
    return fileKind == PASCAL_SOURCE ? key.pascal : fileKind == ASSEMBLER_SOURCE ? key.assembler : key.plain;
  }
  // Reached only for code 0 or a code from 0x20 up, since the table covers all the others.
  return NO_KEY;
}

// The scan code decides alone, with Shift as the only refinement.
Cmd ctrlAltKeyCommand(uint8_t scan, bool shifted) {
  for (const CtrlAltKey& key : CTRL_ALT_KEYS)
    if (key.scan == scan && (shifted || !key.needsShift)) return key.command;
  // The dispatch tests for this value and goes back to waiting without releasing the held drawing,
  // so an unlisted key must not return some harmless command instead.
  return NO_KEY;
}

// Both halves of a row must fit. Ctrl-F comes as 0x06 with scan::F: the rows above fail on the
// character, and the last one accepts it by its scan code.
Cmd scrollLockKeyCommand(uint8_t ch, uint8_t scan) {
  for (const ScrollLockKey& key : SCROLL_LOCK_KEYS)
    if ((key.ch == ANY_CHAR || key.ch == ch) && (key.scan == ANY_SCAN || key.scan == scan)) return key.command;
  // An unlisted key does not fall back to the ordinary maps: while Scroll Lock is on, the dispatch
  // asks this map alone, apart from the Ctrl-Alt and Ctrl-Shift keys it handles earlier.
  return NO_KEY;
}

}  // namespace zolten
