#include "files/load.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/line_origins.h"
#include "core/linestore.h"
#include "core/message.h"
#include "core/output.h"
#include "core/state.h"
#include "core/typography.h"
#include "core/undo_history.h"
#include "files/channel.h"
#include "files/recovery_file.h"
#include "files/write.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "text/codepage.h"
#include "text/mappings.h"

namespace zolten {

namespace {

// The part of the name after its directories: a Linux path's folders would otherwise give the
// text an extension or a case it does not have.
std::string_view baseName(std::string_view name) {
  size_t cut = name.find_last_of("/\\:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::string upperCased(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(upperCase866(static_cast<uint8_t>(c)));
  return out;
}

bool hasLowerCase(std::string_view s) { return upperCased(s) != s; }

// A decimal number of one to three digits, or -1.
int decimalValue(std::string_view s) {
  if (s.empty()) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// What the header search may change, so that a text found to be in code page 1251 (whose
// capital Е is the ruler mark) can take back what a "ruler" of letters did to it.
struct HeaderSettings {
  uint8_t lineWidth, insertMode, formatWidth;
  uint8_t tabStops[TAB_STOP_COUNT + 1];

  static HeaderSettings take() {
    HeaderSettings s;
    s.lineWidth = ed.lineWidth;
    s.insertMode = ed.insertMode;
    s.formatWidth = ed.file.formatWidth;
    std::memcpy(s.tabStops, ed.file.tabStops, sizeof s.tabStops);
    return s;
  }
  void restore() const {
    ed.lineWidth = lineWidth;
    ed.view.headerLineCount = 0;
    restoreAfterConversion();
    ed.file.formatWidth = formatWidth;
  }
  // The line width stays the conversion's; the format width becomes what the load would have
  // given it without the "ruler": the one before, else the width from the name.
  void restoreAfterConversion() const {
    ed.insertMode = insertMode;
    ed.file.formatWidth = formatWidth != 0 ? formatWidth : lineWidth;
    std::memcpy(ed.file.tabStops, tabStops, sizeof tabStops);
  }
};

enum class Outcome { LOADED, EMPTY, RETRY_NAME, FAILED };

// What one pass over the file met.
struct PassResult {
  // NOT_UTF8: a text taken for UTF-8 by its beginning holds bytes that are not.
  enum Kind { DONE, MEMORY_SHORT, READ_ERROR, NOT_UTF8 } kind = DONE;
  bool tooManyLines = false;
  bool linesCut = false;
  bool rulerTaken = false;  // the header search took its settings from a ruler line
  int crLfEnds = 0, lfEnds = 0;
  int shortWidth = 0;  // the width that did not fit, for MEMORY_SHORT
};

// What the loader notes of each line read, for the lines whose bytes a save would not give back.
struct LineNote {
  uint8_t length = 0;  // the characters read (the stored line may be padded beyond)
  LineEnding end = LineEnding::NONE;
  bool cut = false;
  bool endsInBlank = false;  // its last character read is a blank
};

class Loader {
 public:
  Outcome run();
  // The text ended at a 1Ah with more text behind it.
  bool cutAtEndMark() const { return cutAtEndMark_; }

 private:
  PassResult readPass(TextChannel& ch);
  bool appendLine(const TextLine& line, int minWidth, PassResult& r);
  Outcome askAnotherName(const char* message = BAD_NAME_MESSAGE);
  void releaseLines();
  int openText(const std::string& name);
  void recordOrigins();

  pc::heap::FarRef linesMark_ = 0;
  bool cutAtEndMark_ = false;
  bool utf8_ = false;
  std::vector<LineNote> notes_;
  // The bytes of the lines that their code page would not give back (stand-ins), by number.
  std::unordered_map<int, std::string> utf8Bytes_;
};

constexpr const char* NO_READ_PERMISSION = "Нет права читать файл!\a";
constexpr const char* READ_ONLY_NOTICE = "Файл только для чтения! F2 спросит другое имя.\a";

constexpr uint8_t PLAIN_FILL = 0xB0, UTF8_FILL = UTF8_MESSAGE_FILL;  // ░ ▒

// True when a line holds a character above 7Fh: a text read byte for byte that has none is plain
// ASCII, which reads the same in every code page.
bool textHasUpperHalf() {
  for (int n = 1; n <= ed.lineCount; n++) {
    const uint8_t* s = linePtr(n);
    for (int p = 1; p <= s[0]; p++)
      if (s[p] >= 0x80) return true;
  }
  return false;
}


void showOutOfMemory() { showMessage(cp("НЕ ХВАТАЕТ ПАМЯТИ!\a"), MESSAGE_ERROR); }
void showTooManyLines() { showMessage(cp("СЛИШКОМ МНОГО СТРОК! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!\a"), MESSAGE_ERROR); }
void showLinesCut() { showMessage(cp("СТРОКИ ДЛИННЕЕ 255 СИМВОЛОВ УРЕЗАНЫ! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!\a"), MESSAGE_ERROR); }
void showTextAfterEndMark() {
  showMessage(cp("ТЕКСТ ПОСЛЕ СИМВОЛА 1Ah НЕ ЗАГРУЖЕН! НЕ ЗАПИСЫВАЙТЕ ЭТОТ ФАЙЛ!\a"), MESSAGE_ERROR);
}

// Every line loaded so far goes; the line table itself was placed below the mark.
void Loader::releaseLines() {
  pc::heap::releaseTo(linesMark_);
  ed.lineCount = 0;
  notes_.clear();
  utf8Bytes_.clear();
}

bool Loader::appendLine(const TextLine& line, int minWidth, PassResult& r) {
  if (line.invalid) {
    r.kind = PassResult::NOT_UTF8;
    return false;
  }
  if (!appendLoadedLine(line.text.data + 1, line.text.length(), minWidth)) {
    r.kind = PassResult::MEMORY_SHORT;
    r.shortWidth = std::max<int>(minWidth, line.text.length());
    return false;
  }
  if (line.cut) r.linesCut = true;
  const uint8_t length = line.text.length();
  notes_.push_back({length, line.end, line.cut, length > 0 && line.text[length] == ' '});
  if (line.standIns > 0) utf8Bytes_[ed.lineCount] = line.raw;
  if (line.end == LineEnding::CR_LF) r.crLfEnds++;
  if (line.end == LineEnding::LF) r.lfEnds++;
  return true;
}

PassResult Loader::readPass(TextChannel& ch) {
  PassResult r;
  const bool secondPass = ed.file.reloadWidth != 0;
  TextLine line;

  // The header: up to the first ruler line among the first lines.
  const int headerWidth = secondPass ? REDUCED_LINE_WIDTH : DEFAULT_LINE_WIDTH;
  bool ruler = false;
  while (ed.lineCount < HEADER_SCAN_LINES && !ruler && readTextLine(ch, line)) {
    if (!appendLine(line, headerWidth, r)) return r;
    ruler = isRulerLine(line.text);
  }
  if (ch.error != pc::dos::OK) return {PassResult::READ_ERROR};
  if (ruler && ed.lineCount < HEADER_SCAN_LINES && !atEndOfText(ch)) {
    if (line.text.length() <= ed.lineWidth) {
      ed.lineWidth = line.text.length();
      setBlankLine();
    }
    r.rulerTaken = true;
    ed.view.headerLineCount = static_cast<uint8_t>(ed.lineCount);
    if (ed.view.headerLineCount > 1 && ed.file.kind == 0) ed.insertMode = 0;
    setTabStopsFromRuler(line.text);
  }
  if (ed.file.formatWidth == 0) ed.file.formatWidth = ed.lineWidth;

  // The body.
  while (!atEndOfText(ch)) {
    if (ed.lineCount >= ed.table.maxLines) {
      r.tooManyLines = true;
      return r;
    }
    readTextLine(ch, line);
    if (ch.error != pc::dos::OK) return {PassResult::READ_ERROR};
    if (!appendLine(line, ed.lineWidth, r)) return r;
  }
  if (ch.error != pc::dos::OK) return {PassResult::READ_ERROR};
  return r;
}

Outcome Loader::askAnotherName(const char* message) {
  switch (askAnotherTextName(message)) {
    case NameAnswer::NAMED: return Outcome::RETRY_NAME;
    case NameAnswer::DECLINED: return Outcome::EMPTY;
    case NameAnswer::NO_ROOM: break;
  }
  return Outcome::FAILED;
}

// Opens the text for reading, as UTF-8 when it is that; a UTF-8 byte-order mark is kept aside.
int Loader::openText(const std::string& name) {
  if (int rc = openForReading(mainChannel, name); rc != pc::dos::OK) return rc;
  mainChannel.utf8 = utf8_;
  if (utf8_) ed.file.utf8Bom = skipUtf8Bom(mainChannel) ? 1 : 0;
  return pc::dos::OK;
}

// The lines a save would not write back as they were read keep what they were read from.
void Loader::recordOrigins() {
  clearOrigins(ed.depth);
  clearHistory(ed.depth);
  const CodePage page = codePageOf(ed);
  const LineEnding usual = ed.file.lfLineEnds ? LineEnding::LF : LineEnding::CR_LF;
  const int count = std::min<int>(ed.lineCount, static_cast<int>(notes_.size()));
  for (int n = 1; n <= count; n++) {
    const LineNote& note = notes_[n - 1];
    if (note.cut) continue;
    const auto standIns = utf8Bytes_.find(n);
    // Without a stand-in a line is written back as it was read unless its end or its trailing
    // blanks say otherwise: no need to look closer (nor to read the stored line again, which a
    // text larger than the processor's caches would fetch from memory).
    if (standIns == utf8Bytes_.end() && note.end == usual && !note.endsInBlank) continue;
    const std::string_view loaded(reinterpret_cast<const char*>(linePtr(n) + 1), note.length);
    const std::string_view trimmed = loaded.substr(0, loaded.find_last_not_of(' ') + 1);
    LineOrigin origin;
    origin.textHash = lineTextHash(trimmed.data(), trimmed.size());
    origin.trailingBlanks = static_cast<uint8_t>(loaded.size() - trimmed.size());
    origin.end = note.end;
    if (standIns != utf8Bytes_.end()) {
      // A stand-in is never written as the bytes it stands for: a line with one keeps its bytes,
      // and what each stand-in stands for.
      std::string& raw = standIns->second;
      // An 8-bit line's bytes were taken where it is stored, padded to its width.
      if (raw.size() > note.length && page != CodePage::UTF8) raw.resize(note.length);
      std::vector<RememberedChar> marks = rememberedIn(raw, page);
      if (!marks.empty()) {
        for (const RememberedChar& m : marks) rememberStandIn(ed.depth, linePtr(n)[std::min<int>(m.pos, linePtr(n)[0])]);
        origin.remembered = std::make_unique<std::vector<RememberedChar>>(std::move(marks));
      }
      origin.raw = std::make_unique<std::string>(std::move(raw));
    }
    if (!origin.raw && origin.trailingBlanks == 0 && origin.end == usual) continue;
    setOrigin(ed.depth, lineRef(n), std::move(origin));
  }
  notes_.clear();
  utf8Bytes_.clear();
}

Outcome Loader::run() {
  applyNameSettings();
  const std::string name = ed.file.name.str();
  if (const char* refusal = notATextFile(name)) return askAnotherName(refusal);
  utf8_ = !pc::config().textsIn866 && fileIsUtf8(name);
  if (const int opened = openText(name); opened != pc::dos::OK) {
    // An existing file the user may not read: the name is good, the permission is missing.
    if (opened == pc::dos::ACCESS_DENIED && pc::dos::isRegularFile(name)) return askAnotherName(NO_READ_PERMISSION);
    // Only a name that does not exist is created: an existing file that cannot be read is
    // never truncated.
    pc::dos::Handle h;
    if (!pc::dos::exists(name) && pc::dos::create(name, h) == pc::dos::OK) {
      // Creating it proves the name can be written; the empty file goes again at once, so that a
      // text the user never saves leaves nothing behind. The save creates it anew.
      pc::dos::close(h);
      pc::dos::remove(name);
      recordDiskStamp(pc::dos::stampOf(name));
      showMessage(cp("Новый файл."));
      return Outcome::EMPTY;
    }
    return askAnotherName();
  }
  // What the text is compared with before it is written back (the state read from).
  recordDiskStamp(pc::dos::stampOf(mainChannel.handle));
  if (pc::dos::isReadOnlyFile(name)) {
    // Said now, in the form that waits for a key, rather than only when a save fails.
    ed.file.readOnlyText = 1;
    showMessage(cp(READ_ONLY_NOTICE), MESSAGE_ERROR);
  }
  if (atEndOfText(mainChannel)) {
    cutAtEndMark_ = textAfterEndMark(mainChannel);
    bool readError = mainChannel.error != pc::dos::OK;
    ed.file.loadedCut = cutAtEndMark_;
    closeChannel(mainChannel);
    return readError ? askAnotherName() : Outcome::EMPTY;
  }

  const HeaderSettings beforeHeader = HeaderSettings::take();
  linesMark_ = pc::heap::mark();
  PassResult r;
  for (;;) {
    r = readPass(mainChannel);
    if (r.kind == PassResult::DONE && !(r.tooManyLines && ed.file.reloadWidth != 0)) break;
    closeChannel(mainChannel);
    releaseLines();
    if (r.kind == PassResult::READ_ERROR) return askAnotherName();
    if (r.kind == PassResult::NOT_UTF8) {
      // Read again byte for byte, as a file of code page 866 (or 1251) is.
      utf8_ = false;
      ed.file.utf8Bom = 0;
      beforeHeader.restore();
      setBlankLine();
      if (openText(name) != pc::dos::OK) return askAnotherName();
      continue;
    }
    if (ed.file.reloadWidth != 0) {
      // Even with narrow lines the text does not fit: it cannot be edited.
      if (r.tooManyLines)
        showTooManyLines();
      else
        showOutOfMemory();
      ed.failFlag = FAIL_ABORTED;
      return Outcome::FAILED;
    }
    // Short of memory: read the file again with lines padded only to a few characters. The
    // narrow padding is no margin: a shortage met before the header search ended still gives the
    // text the format width of its own line width.
    if (ed.file.formatWidth == 0 || ed.file.formatWidth > ed.lineWidth) ed.file.formatWidth = ed.lineWidth;
    ed.file.reloadWidth = static_cast<uint8_t>(std::max(r.shortWidth, 1));
    ed.lineWidth = REDUCED_LINE_WIDTH;
    setBlankLine();
    if (openText(name) != pc::dos::OK) return askAnotherName();
  }
  // A 1Ah ends the text; what stands behind it is not loaded, and saving would lose it.
  cutAtEndMark_ = textAfterEndMark(mainChannel);
  closeChannel(mainChannel);
  ed.file.lfLineEnds = r.lfEnds > r.crLfEnds ? 1 : 0;
  // A converted text keeps nothing of a "ruler" that was a line with capital Е: what the header
  // search took from it goes back. The line width is the conversion's in either case.
  // The message line's fill tells a UTF-8 text (▒) from the others (░).
  ed.view.messageFillCell = static_cast<uint16_t>((ed.view.messageFillCell & 0xFF00) | (utf8_ ? UTF8_FILL : PLAIN_FILL));
  const UpperHalfCount upper = utf8_ ? UpperHalfCount{} : upperHalfOfText();
  if (utf8_) {
    ed.file.utf8Text = 1;
  } else if (detectKoi8(upper, &utf8Bytes_) || detectCodePage1251(upper, &utf8Bytes_)) {
    if (r.rulerTaken) beforeHeader.restoreAfterConversion();
  } else if (!r.tooManyLines && !r.linesCut && !cutAtEndMark_ && upper.count == 0 && !textHasUpperHalf()) {
    // Every byte of the file was read, and none says which code page it is in.
    takeLocaleCodePage();
  }
  recordOrigins();
  ed.file.loadedCut = r.tooManyLines || r.linesCut || cutAtEndMark_;
  if (r.tooManyLines) showTooManyLines();
  if (r.linesCut) showLinesCut();
  return Outcome::LOADED;
}

}  // namespace

NameAnswer askAnotherTextName(const char* message) {
  // The text being loaded has no line yet, and the prompt's commands that take words from the
  // text (F5, F6, F8) read the current line: a blank line stands in while the user reads and
  // answers, and goes again after, so that the loader (or the caller) starts from an empty
  // store as before. Without room even for that line there is no text to ask for.
  const uint8_t modifiedBefore = ed.modified;
  int16_t first = 1;
  const bool standIn = ed.lineCount == 0 && (insertLine(ed.lineWidth, first), ed.failFlag == FAIL_NONE);
  if (ed.lineCount == 0) {
    showMessage(cp(message), MESSAGE_ERROR);
    ed.modified = modifiedBefore;
    ed.failFlag = FAIL_ABORTED;
    return NameAnswer::NO_ROOM;
  }
  // The cursor may still be where the enclosing text had it.
  if (standIn) ed.curLine = 1;
  showMessage(cp(message), MESSAGE_ERROR);
  openTextFile(ed.file.name, mainChannel, OPEN_ASK_ONLY);
  const bool named = ed.failFlag == FAIL_NONE;
  if (standIn) {
    pc::heap::release(lineRef(1), lineLength(1) + 1u);
    ed.lineCount = 0;
  }
  ed.modified = modifiedBefore;
  ed.failFlag = FAIL_NONE;
  if (!named) ed.file.name.clear();
  return named ? NameAnswer::NAMED : NameAnswer::DECLINED;
}

const char* notATextFile(std::string_view name) {
  if (pc::dos::isDirectory(name)) return BAD_NAME_MESSAGE;
  // A FIFO or a socket holds no text, and opening one could wait for ever.
  if (pc::dos::isPipe(name)) return "Это не файл!\a";
  return nullptr;
}

void takeLocaleCodePage() {
  switch (pc::config().plainTexts) {
    case pc::LocaleCodePage::UTF8:
      ed.file.utf8Text = 1;
      ed.view.messageFillCell = static_cast<uint16_t>((ed.view.messageFillCell & 0xFF00) | UTF8_MESSAGE_FILL);
      break;
    case pc::LocaleCodePage::CP1251:
      if (ed.file.convertTo1251) break;
      ed.file.convertTo1251 = 1;
      ed.view.messageFillCell ^= 0x8000;
      break;
    case pc::LocaleCodePage::KOI8R:
      ed.file.koi8Text = 1;
      ed.view.messageFillCell = static_cast<uint16_t>((ed.view.messageFillCell & 0xFF00) | UTF8_MESSAGE_FILL);
      break;
    case pc::LocaleCodePage::CP866: break;
  }
}

void applyNameSettings() {
  const std::string_view base = baseName(ed.file.name.view());
  size_t dot = base.find('.');
  if (dot != std::string_view::npos) {
    std::string_view ext = base.substr(dot + 1, 3);
    int n = decimalValue(ext);
    if (n > 0 && n < 255) {
      ed.lineWidth = static_cast<uint8_t>(n);
    } else {
      if (!hasLowerCase(ext)) ed.insertMode = 0;
      std::string upper = upperCased(ext);
      if (upper == "PAS" || upper == "INT") {
        ed.file.kind = 2;
        ed.lineWidth = 126;
        ed.file.wordDelimiters.assign("{}(,.:=?!/");
        ed.file.markerString.assign("{}");
        ed.file.tabStops[1] = 3;
      } else if (upper == "ASM") {
        ed.file.kind = 3;
        ed.lineWidth = 130;
        ed.file.markerString.assign(";;");
        ed.file.tabStops[1] = 9;
      }
    }
  }
  setBlankLine();
  if (!hasLowerCase(base) || upperCased(base).find("REP") != std::string::npos) ed.insertMode = 0;
}

bool isRulerLine(const LineStr& line) {
  int last = std::min<int>(line.length(), RULER_MARK_LAST_POS);
  for (int p = 1; p <= last; p++)
    if (line[p] == RULER_MARK) return true;
  return false;
}

void setTabStopsFromRuler(const LineStr& ruler) {
  int i = 2;
  for (int p = 1; p <= ruler.length(); p++) {
    if (ruler[p] != RULER_MARK) continue;
    if (i > TAB_STOP_COUNT) {
      // A warning the user must be able to read: the error form waits for a key.
      showMessage(cp("СЛИШКОМ МНОГО ТАБУЛЯЦИЙ!"), MESSAGE_ERROR);
      break;
    }
    ed.file.tabStops[i++] = static_cast<uint8_t>(p + ed.tabOffset);
  }
  int n = ruler.length();
  while (n > 0 && ruler[n] == ' ') n--;
  if (n > 0) ed.file.formatWidth = static_cast<uint8_t>(n < ed.lineWidth ? n : ed.lineWidth);
  for (; i <= TAB_STOP_COUNT; i++) ed.file.tabStops[i] = ed.file.formatWidth;
}

namespace {

// The ten most frequent small letters of Russian prose (о е а и н т с р в л) in each code page.
bool commonKoi8Letter(uint8_t c) {
  switch (c) {
    case 0xCF: case 0xC5: case 0xC1: case 0xC9: case 0xCE: case 0xD4: case 0xD3: case 0xD2: case 0xD7: case 0xCC:
      return true;
    default: return false;
  }
}
bool common1251Letter(uint8_t c) {
  switch (c) {
    case 0xEE: case 0xE5: case 0xE0: case 0xE8: case 0xED: case 0xF2: case 0xF1: case 0xF0: case 0xE2: case 0xEB:
      return true;
    default: return false;
  }
}
bool common866Letter(uint8_t c) {
  switch (c) {
    case 0xAE: case 0xA5: case 0xA0: case 0xA8: case 0xAD: case 0xE2: case 0xE1: case 0xE0: case 0xA2: case 0xAB:
      return true;
    default: return false;
  }
}

}  // namespace

void UpperHalfCount::add(uint8_t c) {
  if (c < 128) return;
  count++;
  sum += c;
  if (c >= 0xA0 && c <= 0xAF) lowLetters866++;
  if (c >= 0xF0) highLetters1251++;
  if (c >= 0xC0 && c <= 0xDF) smallKoi8++;
  if (commonKoi8Letter(c)) commonKoi8++;
  if (common1251Letter(c)) common1251++;
  if (common866Letter(c)) common866++;
}

bool UpperHalfCount::saysKoi8() const {
  // Small letters are most of a text's letters: in KOI8-R they are C0h-DFh, where 1251 has its
  // capitals and 866 its box drawing. The commonest of them must stand out clearly against the
  // commonest letters of the other two code pages, and make up a good part of C0h-DFh (box
  // drawing in 866 is mostly lines, ─ ═ │, not the corners that share their codes).
  if (commonKoi8 < 3) return false;
  return commonKoi8 > 2 * common1251 && commonKoi8 > 2 * common866 && commonKoi8 * 100 >= smallKoi8 * 35;
}

bool UpperHalfCount::saysCodePage1251() const {
  if (count == 0 || sum / count < static_cast<uint32_t>(CP1251_THRESHOLD)) return false;
  // The average alone takes 866 text rich in р–я (E0h–EFh) for 1251. а–п (A0h–AFh) are rare
  // signs in 1251, and 1251's р–я (F0h–FFh) rare signs in 866: whichever range is more common
  // tells the code page. Box drawing alone has neither and keeps the average's answer.
  return lowLetters866 <= highLetters1251;
}

UpperHalfCount upperHalfOfText() {
  UpperHalfCount upper;
  const int scanned = std::min<int>(ed.lineCount, CP1251_SCAN_LINES);
  for (int n = 1; n <= scanned; n++) {
    const uint8_t* s = linePtr(n);
    for (int p = 1; p <= s[0]; p++) upper.add(s[p]);
  }
  return upper;
}

namespace {

// Every loaded line converted in place to code page 866, the settings as for a converted text.
// A line holding a byte that the code page would not write back from what it is edited as
// keeps its bytes in keptBytes.
void convertLoadedText(uint8_t (*convert)(uint8_t), CodePage page, std::unordered_map<int, std::string>* keptBytes) {
  uint8_t table[256];
  bool comesBack[256];
  for (int b = 0; b < 256; b++) {
    table[b] = convert(static_cast<uint8_t>(b));
    char written[4];
    comesBack[b] = encodeCharacterInto(table[b], page, written) == 1 && static_cast<uint8_t>(written[0]) == b;
  }
  for (int n = 1; n <= ed.lineCount; n++) {
    uint8_t* s = lineForChange(n);
    bool back = true;
    for (int p = 1; p <= s[0]; p++) back = back && comesBack[s[p]];
    if (!back && keptBytes) (*keptBytes)[n] = std::string(reinterpret_cast<const char*>(s + 1), s[0]);
    for (int p = 1; p <= s[0]; p++) s[p] = table[s[p]];
  }
  ed.lineWidth = DEFAULT_LINE_WIDTH;
  setBlankLine();
  clearMessageLine();
  ed.view.headerLineCount = 0;
}

}  // namespace

bool detectCodePage1251(const UpperHalfCount& upper, std::unordered_map<int, std::string>* keptBytes) {
  if (!upper.saysCodePage1251()) return false;
  ed.file.convertTo1251 = 1;
  ed.view.messageFillCell ^= 0x8000;
  convertLoadedText(shown1251Sign, CodePage::CP1251, keptBytes);
  return true;
}

bool detectKoi8(const UpperHalfCount& upper, std::unordered_map<int, std::string>* keptBytes) {
  if (!upper.saysKoi8()) return false;
  ed.file.koi8Text = 1;
  convertLoadedText(fromKoi8, CodePage::KOI8R, keptBytes);
  // The message line's fill tells a KOI8-R text, as it does a UTF-8 one.
  ed.view.messageFillCell = static_cast<uint16_t>((ed.view.messageFillCell & 0xFF00) | UTF8_FILL);
  return true;
}

namespace {

// A recovery file newer than the file holds changes the file lacks (an earlier run that ended
// with the text unsaved): the user is told where it is.
void reportNewerRecoveryFile() {
  std::string path = newerRecoveryFile();
  if (path.empty()) return;
  const std::string text = recoveryTextPath(ed);
  const std::string folder = text.substr(0, text.find_last_of('/') + 1);
  if (!folder.empty() && path.rfind(folder, 0) == 0) path.erase(0, folder.size());
  showMessage(cp("Есть файл восстановления новее файла: ") + pc::cp866::fromUtf8(path) + "\a", MESSAGE_ERROR);
}

}  // namespace

void loadTextFile() {
  ed.failFlag = FAIL_NONE;
  ed.file.convertTo1251 = 0;
  for (;;) {
    Loader loader;
    Outcome outcome = loader.run();
    if (outcome != Outcome::FAILED && outcome != Outcome::RETRY_NAME && !ed.file.name.empty()) reportNewerRecoveryFile();
    if (outcome == Outcome::RETRY_NAME) {
      // Start again with the new name, as from a fresh text.
      ed.modified = 0;
      resetFileState();
      ed.failFlag = FAIL_NONE;
      continue;
    }
    if (outcome == Outcome::EMPTY) {
      ed.curLine = 1;
      insertLine(ed.lineWidth, ed.curLine);
      takeLocaleCodePage();
    }
    if (loader.cutAtEndMark()) showTextAfterEndMark();
    return;
  }
}

}  // namespace zolten
