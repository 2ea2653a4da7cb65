#include "nesting/nesting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/state.h"
#include "core/typography.h"
#include "platform/cp866.h"
#include "platform/datafolder.h"
#include "platform/dos.h"
#include "files/channel.h"
#include "files/load.h"
#include "files/write.h"
#include "nesting/filestack.h"
#include "platform/builtin_help.h"
#include "platform/datafolder.h"
#include "platform/dos.h"
#include "platform/hostnames.h"
#include "platform/lowmem.h"
#include "platform/video.h"
#include "text/codepage.h"
#include "text/mappings.h"

namespace zolten {

namespace {

constexpr std::string_view HELP_FILE = "zolten.hlp";

// Video page 1 keeps the enclosing text's screen, to be looked at from the nested one.
void keepScreenOnPageOne() {
  pc::video::selectPage(1);
  const uint16_t pageOffset = pc::peekWord(pc::bda::PAGE_OFFSET);
  pc::video::selectPage(0);
  uint8_t* memory = pc::video::memory();
  std::memmove(memory + pageOffset, memory, pageOffset);
}

void enterFile(std::string_view name) {
  // A name that holds no text is refused before the level is entered, as at start-up, but
  // without asking for another: the enclosing text stays exactly as it was.
  if (const char* refusal = notATextFile(name)) {
    showMessage(cp(refusal), MESSAGE_ERROR);
    enterStage(TEXT_STAGE);
    return;
  }
  ed.history.scratchString.assign(name);
  pushFile();
  if (ed.failFlag != FAIL_NONE) {
    enterStage(TEXT_STAGE);
    return;
  }
  startNestedText();
  enterStage(LAYOUT_STAGE);
}

// The text's name for a host path that exists: a folder deeper than a DOS name holds gets a
// shown name that stands for the whole path.
std::optional<std::string> usableName(const std::string& hostPath) {
  const std::string name = pc::dos::nameForHostPath(hostPath);
  if (name.empty() || !pc::dos::exists(name)) return std::nullopt;
  return name;
}

// The help text in the current folder, else the one the program ships, else the copy of the one
// built into the program.
std::string helpFileName() {
  TextChannel& channel = secondaryChannel;
  if (openForReading(channel, HELP_FILE) == pc::dos::OK) {
    closeChannel(channel);
    return std::string(HELP_FILE);
  }
  // A name the text cannot hold is no name to open.
  const std::optional<std::string> folder = pc::dataFolder();
  if (folder)
    if (std::optional<std::string> shipped = usableName(*folder + "/" + std::string(HELP_FILE))) return *shipped;
  if (std::optional<std::string> copy = pc::builtInHelpFile())
    if (std::optional<std::string> built = usableName(*copy)) return *built;
  return {};
}

// A line taken is UTF-8 by the rule whole files are judged by.
bool lineInUtf8(const LineStr& s) {
  Utf8Detector detector;
  detector.feed(s.view());
  return detector.isUtf8();
}

// Each line taken decides its own code page, by the rule whole texts are judged by.
bool lineIn1251(const LineStr& s) {
  UpperHalfCount upper;
  for (int p = 1; p <= s.length(); p++) upper.add(s[p]);
  return upper.saysCodePage1251();
}

// What a line taken stood for where it holds stand-ins, as far as the text's code page can hold
// it (the rest stays the stand-in).
void rememberTaken(int n, std::string_view raw, CodePage from) {
  if (from == CodePage::CP866) return;
  const CodePage page = codePageOf(ed);
  for (const RememberedChar& m : rememberedIn(raw, from))
    if (codePageHas(page, m.ch) && m.pos <= lineLength(n)) rememberAt(ed.depth, lineRef(n), m.pos, m.ch, lineChar(n, m.pos));
}

// A level whose text could not be set up is left at once. The line store's message would be
// cleared by the redraw of the enclosing text: it is shown again to wait until it is read.
void leaveFailedLevel() {
  popFile();
  showMessage(cp("НЕ ХВАТАЕТ ПАМЯТИ!\a"), MESSAGE_ERROR);
  ed.failFlag = FAIL_ABORTED;
}

}  // namespace

void startNestedText() {
  keepScreenOnPageOne();
  ed.modified = 0;
  allocateLineTable();
  if (ed.failFlag != FAIL_NONE) return leaveFailedLevel();
  resetFileState();
  // The margin is kept from the enclosing text unless the new one's ruler sets it; it never
  // passes the new text's own line width. A text read with the narrow padding keeps the margin
  // the loader gave it before the padding was narrowed.
  loadTextFile();
  if (ed.failFlag != FAIL_NONE) return leaveFailedLevel();
  if (ed.file.reloadWidth == 0 && ed.file.formatWidth > ed.lineWidth) ed.file.formatWidth = ed.lineWidth;
  setStartingView();
  ed.view.drawnTopLine = -1;
  ed.run.levelStarting = 0;
}

void EditFile() {
  openTextFile(ed.nesting.editFileName, secondaryChannel, OPEN_ASK_ONLY);
  if (ed.failFlag != FAIL_NONE) {
    enterStage(LAYOUT_STAGE);
    return;
  }
  enterFile(ed.nesting.editFileName.view());
}

void Help() {
  const std::string name = helpFileName();
  if (name.empty()) {
    showMessage(cp("Файл не найден.\a"), MESSAGE_ERROR);
    enterStage(TEXT_STAGE);
    return;
  }
  enterFile(name);
  // The help is read, not written: a save asks for another name.
  if (ed.failFlag == FAIL_NONE) ed.file.readOnlyText = 1;
}

void EditShortsFile() { enterFile("shorts.zlt"); }

void TakeFile() {
  openTextFile(ed.file.blockFileName, secondaryChannel, OPEN_ASK_READ);
  if (ed.failFlag != FAIL_NONE) {
    enterStage(LAYOUT_STAGE);
    return;
  }
  int16_t at = ed.curLine;
  TextLine line;
  while (ed.failFlag == FAIL_NONE && readTextLine(secondaryChannel, line)) {
    CodePage page = CodePage::CP866;
    const std::string raw = line.text.str();
    if (lineInUtf8(line.text)) {
      page = CodePage::UTF8;
      line.text = decodeUtf8Line(line.text.view()).text;
    } else if (lineIn1251(line.text)) {
      page = CodePage::CP1251;
      for (int p = 1; p <= line.text.length(); p++) line.text[p] = shown1251Sign(line.text[p]);
    }
    at++;
    insertLine(std::max<int>(line.text.length(), ed.lineWidth), at);
    if (ed.failFlag != FAIL_NONE) break;
    storeLine(line.text, at);
    rememberTaken(at, raw, page);
  }
  closeChannel(secondaryChannel);
  ed.lastTakenLine = at > ed.curLine ? at : 0;
  requestFullRedraw();
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
