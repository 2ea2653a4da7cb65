// Printing: the whole text, the header lines or the line block on PRN/LPT1, the line spacing
// that fits a block on a page, the page length, and page breaks with page numbers in the text.
#pragma once
#include <cstdint>

#include "core/linestr.h"

namespace zolten {

// The page-number line of page k: 31 blanks, "- k -" and a form feed.
LineStr pageNumberLine(int page);
// The line spacing (in 1/216 inch) that makes a block of `lines` lines take the height of
// `pageLength` lines of the normal 1/6 inch.
uint8_t fitSpacing(int lines, int pageLength);

// Prints lines 1..lineCount on PRN with the OutputMode mode (a printer mode), after the printer
// setup string.
void printText(uint8_t mode);
// Prints the line block with the OutputMode mode: to PRN, or to LPT1 (with the setup string)
// for the unchanged codes; the line spacing prepared by fitBlockOnPage goes first, once.
void printBlock(uint8_t mode);
// Prepares the line spacing that fits the line block on one page; failFlag FAIL_REFUSED without a block.
void fitBlockOnPage();
// Asks for the page length; true when a new one was set.
bool changePageLength();

void PrintFileCodes();
// The menu's other colour-code choices for the text and the block, the fitting of a block on a
// page and the page length.
void PrintFileBlanks();
void PrintFileUnchanged();
void PrintFileRemoved();
void PrintBlockCodes();
void PrintBlockBlanks();
void PrintBlockUnchanged();
void PrintBlockRemoved();
void FitBlockOnPage();
void SetPageLength();
void PrintHeaders();
void PageBreaks();

}  // namespace zolten
