// The line store: the table of lines and the operations that change them. Lines are heap blocks
// of exactly length + 1 bytes holding a LineStr; they never shrink.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/line_origins.h"
#include "core/linestr.h"
#include "platform/lowmem.h"

namespace zolten {

struct EditorState;
// The line table of a text, current or suspended (entries 1..lineCount are its lines' far
// references): only the outermost text keeps its table in the EMS page frame, which stays
// mapped while nested texts are open. No checks, no allocation: safe in a signal handler.
uint32_t* lineTableOf(const EditorState& text);
// The stored line n (0 = scratchLine); its byte 0 is its length (capacity).
const uint8_t* linePtr(int n);
// The same, to be changed in place: the undo history keeps the line as it was first.
uint8_t* lineForChange(int n);
// The heap reference of line n's storage, by which its origin is known.
uint32_t lineRef(int n);
inline uint8_t lineLength(int n) { return linePtr(n)[0]; }
// Character p (1-based) of line n, a blank beyond its length.
uint8_t lineChar(int n, int p);
LineStr getLine(int n);

uint8_t trimmedLength(const LineStr& s);
uint8_t trimmedLength(const uint8_t* lineStr);
// The length without the trailing blanks alone (a colour mark at the end stays): what is written.
uint8_t lengthWithoutBlanks(const uint8_t* lineStr);
uint8_t firstNonBlank(const LineStr& s);
uint8_t firstNonBlank(const uint8_t* lineStr);
void storeLine(const LineStr& text, int n);
// Gives line n a new block of width characters (its text, then blanks) when it is shorter; the
// caller makes sure the heap holds the block. storeLine grows a line only to its trimmed length,
// which would cut off blanks typed at its end.
void widenLine(int n, int width);
void insertLine(int width, int16_t& n);
void deleteLine(int16_t& n);
void deleteChars(int n, int pos, int count);
void blankToEndOfLine();
void saveLineToHistory(int n);
// Line n gets the line history's copy in slot back, with the characters its stand-ins stood for.
void storeHistoryCopy(int slot, int n);
// The two newest history copies change places: a command that saved another line keeps the
// cursor's line as the newest copy.
void swapNewestHistoryCopies();
// Appends a loaded line of at least minWidth characters (padded with blanks); false when the
// heap has no room (the caller handles the reload at a smaller width).
bool appendLoadedLine(const uint8_t* chars, int length, int minWidth);
void allocateLineTable();
void resetFileState();
// The view a text starts with: its first text line at the top, the cursor on it at the left
// margin; the text counts as unchanged.
void setStartingView();
// The view part of it, for the present number of header lines: the first text line at the top,
// the cursor there at the left margin.
void placeStartingView();
// Sets blankLine to lineWidth blanks.
void setBlankLine();
// The vector 67h found when the expanded-memory stub was installed (restored at exit).
pc::InterruptHandler& savedEmsVector();

// ---- for the undo history: the lines exactly as they were stored ----
struct StoredLine {
  std::string stored;  // the length byte, then the characters (blanks up to the length left out)
  std::optional<LineOrigin> origin;
};
// Line n takes these stored bytes (its block resized to them); with originKept, also that origin
// (none: the line has none), else its origin is kept.
void restoreStoredLine(int n, std::string_view stored, bool originKept, std::optional<LineOrigin> origin);
// The lines go in at n, in their order, with their origins (the caller made sure the table and
// the heap hold them); marks follow as with insertLine.
void insertStoredLines(int n, std::span<StoredLine> lines);
// count lines from n are taken out with their origins; the history's line stays for the header
// and the view, which the undo puts back itself.
void removeStoredLines(int n, int count);

}  // namespace zolten
