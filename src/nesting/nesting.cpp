#include "nesting/nesting.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
#include "platform/machine.h"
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

// The code page a taken file is in, decided for the whole file as a load decides it: UTF-8 by
// its beginning, else KOI8-R or 1251 by the upper half of its first lines. A file that says
// neither is read as 866, and there each line still decides by itself whether it is UTF-8 or
// 1251, so that a file put together from pieces of several keeps each piece readable.
CodePage takenFileCodePage(const std::vector<TextLine>& firstLines) {
  UpperHalfCount upper;
  for (const TextLine& line : firstLines)
    for (int p = 1; p <= line.text.length(); p++) upper.add(line.text[p]);
  if (upper.saysKoi8()) return CodePage::KOI8R;
  if (upper.saysCodePage1251()) return CodePage::CP1251;
  return CodePage::CP866;
}

// Turns a taken line into code page 866 from the file's code page (a UTF-8 channel has decoded
// it already); raw gets the bytes it was read from and the answer is the code page they are in.
CodePage decodeTakenLine(TextLine& line, CodePage filePage, std::string& raw) {
  if (filePage == CodePage::UTF8 && !line.invalid) {
    raw = std::move(line.raw);
    return CodePage::UTF8;
  }
  // A line that is no UTF-8 after all (beyond the part the file was judged by) is judged by
  // itself, from its bytes as read.
  if (filePage == CodePage::UTF8) {
    line.text.assign(std::string_view(line.raw).substr(0, 255));
    filePage = CodePage::CP866;
  }
  raw = line.text.str();
  if (filePage == CodePage::CP866) {
    if (lineInUtf8(line.text)) {
      line.text = decodeUtf8Line(raw).text;
      return CodePage::UTF8;
    }
    if (!lineIn1251(line.text)) return CodePage::CP866;
    filePage = CodePage::CP1251;
  }
  uint8_t (*convert)(uint8_t) = filePage == CodePage::KOI8R ? fromKoi8 : shown1251Sign;
  for (int p = 1; p <= line.text.length(); p++) line.text[p] = convert(line.text[p]);
  return filePage;
}

// How many of a line's characters that 866 has the text's code page lacks (№ in KOI8-R, box
// drawing in 1251), leaving out the columns of remembered characters: their stand-ins are counted
// by what they stand for.
int ownSignsLacking(int n, CodePage page, const std::vector<RememberedChar>& marks) {
  if (page == CodePage::CP866 || page == CodePage::UTF8) return 0;
  // By code, for 1251 and KOI8-R: a long file taken looks at every character.
  static const auto lacks = [] {
    std::array<std::array<bool, 256>, 2> t{};
    for (int b = 0x80; b < 256; b++) {
      const char32_t u = pc::cp866::toUnicode(static_cast<uint8_t>(b));
      t[0][b] = !codePageHas(CodePage::CP1251, u);
      t[1][b] = !codePageHas(CodePage::KOI8R, u);
    }
    return t;
  }();
  const std::array<bool, 256>& lacking866 = lacks[page == CodePage::KOI8R ? 1 : 0];
  int lacking = 0;
  for (int p = 1; p <= lineLength(n); p++) {
    if (!lacking866[lineChar(n, p)]) continue;
    if (std::none_of(marks.begin(), marks.end(), [p](const RememberedChar& m) { return m.pos == p; })) lacking++;
  }
  return lacking;
}

// What a line taken stood for where it holds stand-ins, as far as the text's code page can hold
// it; the rest stays as it is edited (the stand-in, or 866's own sign that the text's code page
// lacks), and the answer is how many of those there were.
int rememberTaken(int n, std::string_view raw, CodePage from) {
  const CodePage page = codePageOf(ed);
  const std::vector<RememberedChar> marks = from == CodePage::CP866 ? std::vector<RememberedChar>{} : rememberedIn(raw, from);
  int lost = ownSignsLacking(n, page, marks);
  for (const RememberedChar& m : marks) {
    if (m.pos > lineLength(n)) continue;
    if (!codePageHas(page, m.ch))
      lost++;
    else if (page != CodePage::CP866)  // an 866 text holds it as itself
      rememberAt(ed.depth, lineRef(n), m.pos, m.ch, lineChar(n, m.pos));
  }
  return lost;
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
  CodePage filePage = CodePage::UTF8;
  std::vector<TextLine> firstLines;
  secondaryChannel.utf8 = !pc::config().textsIn866 && fileIsUtf8(ed.file.blockFileName.view());
  if (secondaryChannel.utf8) {
    skipUtf8Bom(secondaryChannel);
  } else {
    for (TextLine line; firstLines.size() < size_t(CP1251_SCAN_LINES) && readTextLine(secondaryChannel, line);)
      firstLines.push_back(line);
    filePage = takenFileCodePage(firstLines);
  }
  int16_t at = ed.curLine;
  int lost = 0;
  size_t next = 0;
  TextLine line;
  auto readLine = [&] {
    if (next < firstLines.size()) return line = std::move(firstLines[next++]), true;
    return readTextLine(secondaryChannel, line);
  };
  std::string raw;
  while (ed.failFlag == FAIL_NONE && readLine()) {
    const CodePage page = decodeTakenLine(line, filePage, raw);
    at++;
    insertLine(std::max<int>(line.text.length(), ed.lineWidth), at);
    if (ed.failFlag != FAIL_NONE) break;
    storeLine(line.text, at);
    lost += rememberTaken(at, raw, page);
  }
  closeChannel(secondaryChannel);
  secondaryChannel.utf8 = false;
  ed.lastTakenLine = at > ed.curLine ? at : 0;
  requestFullRedraw();
  // Counted as a save counts what it writes as the stand-in: said once, in the error form.
  if (lost > 0 && ed.failFlag == FAIL_NONE)
    showMessage(LineStr(cp("Символов, взятых их заменой: ") + std::to_string(lost) + "\a"), MESSAGE_ERROR);
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
