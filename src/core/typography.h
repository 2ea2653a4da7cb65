// Characters that code page 866 lacks but the text's own code page has (a dash, guillemets, an
// ellipsis, read, typed or pasted) are edited as their stand-in; the real character is
// remembered for its position in the line, in the line's origin (core/line_origins.h), and a
// save writes it back. The line store keeps the remembered characters where their stand-ins go:
//   - a line stored anew keeps those of its unchanged beginning and end (where an edit began,
//     when the command says so), and drops those of the part that changed;
//   - what one command takes out of lines (a changed part, a deleted line) and puts into lines
//     (another changed part) is paired stand-in by stand-in, in the order it was taken and put:
//     a split, a join, a wrapped word, a formatted paragraph or a moved block keep their real
//     characters without code of their own. What a command copies it offers with offerCopied.
// Nothing of this runs for a text that never held a remembered character.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/line_origins.h"

namespace zolten {

// Before a command: what earlier commands took out and put in is no longer paired.
void startTypographyTurn();
// An undo of the last command: what that command took out is paired with what the undo puts
// back.
void reopenLastTurn();

// The line store's side (level: the text's nesting depth; ref: the line's storage).
// The line with storage ref goes from before to after (trailing blanks are not looked at);
// editColumn, when not 0, is where the change began.
void realignRemembered(int level, uint32_t ref, std::string_view before, std::string_view after, int editColumn);
// The line is deleted: its characters are taken out.
void takeOutLine(int level, uint32_t ref, std::string_view text);
// The line's storage moved.
void moveRemembered(int level, uint32_t from, uint32_t to);
// The remembered characters of a line copied whole to new storage.
void copyRemembered(int level, uint32_t from, uint32_t to);
// The characters from..to (1-based) of a line are offered to be put in elsewhere, as a copy.
void offerCopied(int level, uint32_t ref, std::string_view text, int from, int to);
// The next change stored for the line with storage ref begins at column col.
void hintEditColumn(uint32_t ref, int col);
// The same, where the command knows the columns before col alike before and after (it changed
// the line only from there on since it read it): they are not compared.
void hintUnchangedBefore(uint32_t ref, int col);
// The next change stored for the line with storage ref is one character inserted at column col
// into the line as it was stored, and nothing else (a character typed): its remembered
// characters follow without the line being compared.
void hintInsertedAt(uint32_t ref, int col);
// The line store's side: the change of the line with storage ref to after (editColumn: the
// leftmost column a string edit touched) is the insertion hinted, and its remembered characters
// have followed it; false when it is not (realignRemembered is asked then).
bool followInsertion(int level, uint32_t ref, std::string_view after, int editColumn);
// The next change stored for the line with storage ref leaves no more than its last tail
// characters (trailing blanks not counted) as they were: a change that cut the line's end, so
// that an alike character before the cut is not taken for the one cut off.
void hintUntouchedTail(uint32_t ref, int tail);
// The next change stored for the line with storage ref leaves its columns from..to as they were
// but delta columns further on: a command that made two changes to the line before storing it
// (a character typed, then the word that passed the margin cut off), so that alike characters
// between the two are not taken for each other.
void hintMovedRun(uint32_t ref, int from, int to, int delta);

// The commands' side.
char32_t rememberedAt(int level, uint32_t ref, int pos);
// shown: the stand-in stored at pos.
void rememberAt(int level, uint32_t ref, int pos, char32_t ch, uint8_t shown);
void forgetAt(int level, uint32_t ref, int pos);
// Bit n is set while level n holds stand-ins with remembered characters (kept by the functions
// here; read through holdsRemembered).
extern uint32_t levelsHoldingRemembered;
// Whether the level ever held a remembered character (nothing else needs a look then). Asked
// several times for every character typed: inline, one bit.
inline bool holdsRemembered(int level) {
  return level >= 0 && level < 32 && ((levelsHoldingRemembered >> level) & 1u) != 0;
}
// A text read with remembered characters: their stand-ins are paired from now on.
void rememberStandIn(int level, uint8_t shown);
void clearRemembered(int level);

// The line history keeps each copy's remembered characters beside it, slot by slot (slots
// 1..HISTORY_DEPTH of the level's history). A copy of the line with storage ref goes to slot.
void keepHistoryCopy(int level, int slot, uint32_t ref, std::string_view text);
// Slot k + 1 becomes slot k (the oldest copy is dropped).
void shiftHistoryCopies(int level);
void swapHistoryCopies(int level, int a, int b);
// The line with storage ref was just stored as the copy text of slot: it gets that copy's
// remembered characters, and only those. Nothing happens when text is not what the slot kept.
void restoreHistoryCopy(int level, int slot, uint32_t ref, std::string_view text);

// The answer of the last prompt: the characters 866 lacks typed into it, by position.
void setAnswerRemembered(std::vector<RememberedChar> marks);
const std::vector<RememberedChar>& answerRemembered();

}  // namespace zolten
