#include "print/print.h"

#include <string>
#include <string_view>

#include "core/linestore.h"
#include "core/linetext.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "files/channel.h"
#include "files/write.h"
#include "platform/dos.h"
#include "screen/prompt.h"
#include "text/marking.h"

namespace zolten {

namespace {

constexpr char PRN[] = "PRN";
constexpr char LPT1[] = "LPT1";
constexpr uint8_t ESC = 27;
constexpr uint8_t FORM_FEED = 12;
constexpr int NORMAL_SPACING = 36;  // 1/6 inch in 1/216 inch
// DOS takes code 26 for the end of a text, even on its way to a device.
constexpr int END_OF_TEXT = 26;
// A page needs room for a line of text besides its blank and page-number lines.
constexpr long SMALLEST_PAGE = 3;

void showPrinterNotReady() { showMessage(cp("Принтер не готов!\a"), MESSAGE_ERROR); }

enum class Answer { CANCELLED, NOT_A_NUMBER, NUMBER };

Answer askLinesPerPage(long& n) {
  showMessage(cp("Сколько строк на страницу?"));
  LineStr answer;
  ed.failFlag = FAIL_NONE;
  promptLine(answer, PROMPT_PLAIN);
  if (ed.failFlag != FAIL_NONE || answer.length() == 0) return Answer::CANCELLED;
  return parseDecimal(answer.view(), n) ? Answer::NUMBER : Answer::NOT_A_NUMBER;
}

// Lines first..last on PRN, the printer setup string first. A failed open or setup makes the
// first line fail, and writeLines reports the printer.
void printLinesOnPrn(int first, int last, uint8_t mode) {
  ed.print.mode = mode;
  ed.failFlag = FAIL_NONE;
  if (openForWriting(secondaryChannel, PRN) != pc::dos::OK) {
    showPrinterNotReady();
    ed.failFlag = FAIL_REFUSED;
    return;
  }
  if (!ed.print.setupString.empty()) writeBytes(secondaryChannel, ed.print.setupString.view());
  writeLines(first, last, secondaryChannel, mode);
}

}  // namespace

LineStr pageNumberLine(int page) {
  std::string line(31, ' ');
  line += "- " + std::to_string(page) + " -";
  line += static_cast<char>(FORM_FEED);
  return LineStr(line);
}

uint8_t fitSpacing(int lines, int pageLength) {
  if (lines <= pageLength) return NORMAL_SPACING;
  int s = pageLength * NORMAL_SPACING / lines;
  if (s == END_OF_TEXT) s = END_OF_TEXT - 1;
  // A spacing of 0 would print every line over the one before.
  if (s < 1) s = 1;
  return static_cast<uint8_t>(s);
}

void printText(uint8_t mode) { printLinesOnPrn(1, ed.lineCount, mode); }

void printBlock(uint8_t mode) {
  if (ed.blocks.lineFirst == 0) {
    reportNoBlock();
    return;
  }
  ed.print.mode = mode;
  // The unchanged codes go to LPT1, which gets the setup string; a later Save block offers it.
  ed.file.blockFileName.assign(mode == OUT_PRINTER ? LPT1 : PRN);
  openTextFile(ed.file.blockFileName, secondaryChannel, OPEN_WRITE);
  if (ed.failFlag != FAIL_NONE) return;
  const bool spacingSent = ed.print.lineSpacing.empty() || writeBytes(secondaryChannel, ed.print.lineSpacing.view());
  ed.print.lineSpacing.clear();
  if (!spacingSent) {
    closeChannel(secondaryChannel);
    showPrinterNotReady();
    ed.failFlag = FAIL_REFUSED;
    return;
  }
  writeLines(ed.blocks.lineFirst, ed.blocks.lineLast, secondaryChannel, mode);
}

void fitBlockOnPage() {
  if (ed.blocks.lineFirst == 0) {
    reportNoBlock();
    return;
  }
  const uint8_t s = fitSpacing(ed.blocks.lineLast - ed.blocks.lineFirst + 1, ed.print.pageLength);
  const char spacing[] = {static_cast<char>(ESC), '3', static_cast<char>(s)};
  ed.print.lineSpacing.assign(std::string_view(spacing, 3));
}

bool changePageLength() {
  for (;;) {
    long n = 0;
    switch (askLinesPerPage(n)) {
      case Answer::CANCELLED:
        // Esc or an empty entry ends the command, also when it was chosen from a menu.
        ed.failFlag = 1;
        return false;
      case Answer::NOT_A_NUMBER:
        continue;
      case Answer::NUMBER:
        // A page length of 0 would make every later fit squeeze a block into no room at all.
        if (n < 1 || n > 255) continue;
        ed.print.pageLength = static_cast<uint8_t>(n);
        return true;
    }
  }
}

void PrintFileCodes() { printText(OUT_PRINTER_CODES); }
void PrintFileBlanks() { printText(OUT_PRINTER_BLANKS); }
void PrintFileUnchanged() { printText(OUT_PRINTER); }
void PrintFileRemoved() { printText(OUT_PRINTER_CLEAN); }
void PrintBlockCodes() { printBlock(OUT_PRINTER_CODES); }
void PrintBlockBlanks() { printBlock(OUT_PRINTER_BLANKS); }
void PrintBlockUnchanged() { printBlock(OUT_PRINTER); }
void PrintBlockRemoved() { printBlock(OUT_PRINTER_CLEAN); }
void FitBlockOnPage() { fitBlockOnPage(); }
void SetPageLength() { changePageLength(); }

void PrintHeaders() {
  if (ed.view.headerLineCount == 0) return;
  printLinesOnPrn(1, ed.view.headerLineCount, OUT_PRINTER);
}

void PageBreaks() {
  long n = 0;
  for (;;) {
    const Answer answer = askLinesPerPage(n);
    if (answer == Answer::CANCELLED) return;
    if (answer == Answer::NUMBER && n >= SMALLEST_PAGE) break;
  }
  long p = n - 1;
  bool lastPage = false;
  for (int page = 1; !lastPage; page++, p += n) {
    if (p > ed.lineCount) {
      p = ed.lineCount + 1;
      lastPage = true;
    }
    for (int pair = 0; pair < 2; pair++) {
      int16_t at = static_cast<int16_t>(p);
      insertLine(ed.lineWidth, at);
      if (ed.failFlag != FAIL_NONE) {
        requestFullRedraw();
        return;
      }
    }
    storeLine(pageNumberLine(page), static_cast<int>(p + 1));
  }
  requestFullRedraw();
}

}  // namespace zolten
