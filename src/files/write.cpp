#include "files/write.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/key_input.h"
#include "core/line_origins.h"
#include "core/linestore.h"
#include "core/message.h"
#include "core/output.h"
#include "screen/prompt.h"
#include "text/codepage.h"
#include "text/line_bytes.h"

namespace zolten {

void showWriteError() { showMessage(cp("Ошибка записи или файл - только для чтения!\a"), MESSAGE_ERROR); }

namespace {

constexpr size_t WRITE_BATCH_BYTES = 64 * 1024;

void showPrinterNotReady() { showMessage(cp("Принтер не готов!\a"), MESSAGE_ERROR); }
void showFileNotFound() { showMessage(cp("Файл не найден.\a"), MESSAGE_ERROR); }

// Latin upper case is enough here: the names compared with are Latin.
std::string upperLatin(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

bool isPrinterMode(uint8_t mode) { return (mode & 1) != 0; }

std::string_view withoutBlanksAround(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Lets the user edit the name on the prompt line; false when the prompt was cancelled.
bool promptForName(ShortStr<63>& name) {
  showMessage(cp("Введите имя файла или Esc:\a"));
  LineStr answer(name.view());
  ed.failFlag = FAIL_NONE;
  promptLine(answer, PROMPT_PLAIN);
  if (ed.failFlag != FAIL_NONE) return false;
  // Blanks around a name are never meant: a key that ended an error message may have gone into
  // the prompt.
  name.assign(withoutBlanksAround(answer.view()));
  return true;
}

// Sends the printer setup string ahead of the text; false when the printer did not take it.
bool sendPrinterSetup(TextChannel& channel) {
  if (ed.print.setupString.empty()) return true;
  return writeBytes(channel, ed.print.setupString.view());
}

void replaceColourCodes(LineStr& s, uint8_t mode) {
  int i = 1;
  while (i <= s.length()) {
    const uint8_t c = s[i];
    if (c >= 32) {
      i++;
      continue;
    }
    if (mode <= OUT_PRINTER_BLANKS) {
      s[i++] = ' ';
    } else if (mode <= OUT_FILE_CODES_ALT) {
      std::string code = "#" + std::to_string(c);
      std::string rebuilt(s.view().substr(0, i - 1));
      rebuilt += code;
      rebuilt += s.view().substr(i);
      s.assign(rebuilt);  // cut at 255
      i += static_cast<int>(code.size());
    } else if (i > 1 && i < s.length() && s[i - 1] > 32 && s[i + 1] > 32) {
      s[i++] = ' ';
    } else {
      std::memmove(s.data + i, s.data + i + 1, s.length() - i);
      s.setLength(s.length() - 1);
    }
  }
}

// The question before a risky overwrite. Only "1" writes: any other key (Enter too) goes back
// to the text, so that no key typed ahead writes over what the user has not seen.
bool confirmOverwrite(OverwriteRisk risk) {
  const char* question = "";
  switch (risk) {
    case OverwriteRisk::TEXT_CUT: question = "Текст прочитан не полностью! Записать поверх файла (да - 1, нет - Esc) ?\a"; break;
    case OverwriteRisk::CHANGED_ON_DISK: question = "Файл изменён другой программой! Записать поверх (да - 1, нет - Esc) ?\a"; break;
    case OverwriteRisk::GONE_FROM_DISK: question = "Файл удалён другой программой! Записать снова (да - 1, нет - Esc) ?\a"; break;
    case OverwriteRisk::NONE: return true;
  }
  showMessage(cp(question));
  placeCursor(screenCols() + 1, 1);
  readKey();
  clearMessageLine();
  return ed.input.keyChar == '1';
}

DiskStamp toDiskStamp(const pc::dos::FileStamp& stamp) {
  DiskStamp d;
  d.known = 1;
  d.device = stamp.device;
  d.inode = stamp.inode;
  d.size = stamp.size;
  d.modifiedNs = stamp.modifiedNs;
  return d;
}

bool sameStamp(const DiskStamp& a, const DiskStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

}  // namespace

OverwriteRisk overwriteRisk() {
  if (ed.file.name.empty()) return OverwriteRisk::NONE;
  if (ed.file.loadedCut) return OverwriteRisk::TEXT_CUT;
  if (!ed.file.diskStamp.known) return OverwriteRisk::NONE;
  std::optional<pc::dos::FileStamp> now = pc::dos::stampOf(ed.file.name.str());
  if (!now) return pc::dos::exists(ed.file.name.str()) ? OverwriteRisk::CHANGED_ON_DISK : OverwriteRisk::GONE_FROM_DISK;
  return sameStamp(toDiskStamp(*now), ed.file.diskStamp) ? OverwriteRisk::NONE : OverwriteRisk::CHANGED_ON_DISK;
}

void recordDiskStamp(const std::optional<pc::dos::FileStamp>& stamp) {
  ed.file.diskStamp = stamp ? toDiskStamp(*stamp) : DiskStamp{};
}

LineStr outputLine(const LineStr& line, uint8_t mode) {
  LineStr s = line;
  int len = s.length();
  while (len > 0 && s[len] == ' ') len--;
  s.setLength(len);
  if (mode >= OUT_FILE_BLANKS) replaceColourCodes(s, mode);
  if (ed.file.convertTo1251)
    for (int p = 1; p <= s.length(); p++) s[p] = in1251(s[p]);
  return s;
}

void openTextFile(ShortStr<63>& name, TextChannel& channel, uint8_t mode, bool appendRule) {
  const bool asks = mode == OPEN_ASK_READ || mode == OPEN_ASK_WRITE || mode == OPEN_ASK_ONLY;
  for (;;) {
    ed.failFlag = FAIL_NONE;
    if (asks && !promptForName(name)) break;
    if (name.empty()) {
      showFileNotFound();
      if (mode == OPEN_ASK_READ) continue;
      ed.failFlag = FAIL_REFUSED;
      break;
    }
    if (mode == OPEN_ASK_ONLY) break;
    const std::string target = name.str();
    if (mode == OPEN_ASK_WRITE || mode == OPEN_WRITE) {
      const bool append = appendRule && (pc::dos::exists(target) || pc::dos::isDirectory(target));
      int rc = append ? openForAppending(channel, target) : openForWriting(channel, target);
      if (rc != pc::dos::OK) {
        if (rc == pc::dos::PRINTER_NOT_READY)
          showPrinterNotReady();
        else
          showWriteError();
        if (mode == OPEN_ASK_WRITE) continue;
        ed.failFlag = FAIL_REFUSED;
        break;
      }
      if (upperLatin(target) == "LPT1" && !sendPrinterSetup(channel)) {
        closeChannel(channel);
        showPrinterNotReady();
        ed.failFlag = FAIL_REFUSED;
      }
      break;
    }
    if (openForReading(channel, target) != pc::dos::OK) {
      showFileNotFound();
      if (mode == OPEN_ASK_READ) continue;
      ed.failFlag = FAIL_REFUSED;
    }
    break;
  }
  clearMessageLine();
}

namespace {

// The text of line n without the blanks that pad it to its width, read where it is stored (lines
// are padded to the text's width, so the blanks are most of many a line); valid until the heap
// changes.
std::string_view storedText(int n) {
  const uint8_t* line = linePtr(n);
  return {reinterpret_cast<const char*>(line + 1), lengthWithoutBlanks(line)};
}

// Appends the bytes of line n as writeLines puts them out. A file gets the text's code page, and
// what a line kept of how it was read; a printer gets code page 866 (1251 for a text that came
// in it).
void appendOutputBytes(std::string& bytes, int n, uint8_t mode, int& lostStandIns) {
  if (mode == OUT_FILE) {
    const LineEnding usual = ed.file.lfLineEnds ? LineEnding::LF : LineEnding::CR_LF;
    lostStandIns += appendLineBytes(bytes, storedText(n), originOf(ed.depth, lineRef(n)), codePageOf(ed), usual);
    return;
  }
  const LineStr treated = outputLine(getLine(n), mode);
  const bool lf = ed.file.lfLineEnds && !isPrinterMode(mode);
  const CodePage page = codePageOf(ed);
  if ((page == CodePage::UTF8 || page == CodePage::KOI8R) && !isPrinterMode(mode))
    appendEncodedText(bytes, treated.view(), page);
  else
    bytes.append(treated.view());
  bytes += lf ? "\n" : "\r\n";
}

void reportLostStandIns(int count) {
  if (count == 0) return;
  showMessage(LineStr(cp("Символов, записанных их заменой: ") + std::to_string(count) + "\a"), MESSAGE_ERROR);
}

}  // namespace

void writeLines(int first, int last, TextChannel& channel, uint8_t mode) {
  ed.failFlag = FAIL_NONE;
  showMessage(cp("Записывается "));
  placeCursor(60, 133);
  int lostStandIns = 0;
  // A file takes the lines in large writes; a printer one line at a time, so that a printer that
  // stops taking them is known at once.
  const size_t batch = isPrinterMode(mode) ? 0 : WRITE_BATCH_BYTES;
  std::string bytes;
  bytes.reserve(batch + 1024);
  if (ed.file.utf8Bom && mode == OUT_FILE && first == 1) bytes = UTF8_BOM;
  for (int i = first; i <= last; i++) {
    appendOutputBytes(bytes, i, mode, lostStandIns);
    if (bytes.size() < batch) continue;
    if (!writeBytes(channel, bytes)) break;
    bytes.clear();
  }
  if (!bytes.empty()) writeBytes(channel, bytes);
  // A replaced file takes the old one's place only now, when every line was written.
  if (closeChannel(channel) != pc::dos::OK) {
    if (isPrinterMode(mode))
      showPrinterNotReady();
    else
      showWriteError();
    ed.failFlag = FAIL_REFUSED;
    return;
  }
  clearMessageLine();
  reportLostStandIns(lostStandIns);
}

namespace {

// A read-only text is saved under another name, never over the file it came from (by whatever
// name). The name taken is the text's from then on, and the text is the user's own.
bool openOtherThanReadOnly() {
  const std::string readOnly = ed.file.name.str();
  showWriteError();
  for (;;) {
    ShortStr<63> name = ed.file.name;
    if (!promptForName(name)) {
      ed.failFlag = FAIL_REFUSED;
      return false;
    }
    if (!name.empty() && !pc::dos::sameFile(name.str(), readOnly) && name.str() != readOnly &&
        openForWriting(mainChannel, name.str()) == pc::dos::OK) {
      ed.file.name = name;
      ed.file.readOnlyText = 0;
      ed.file.diskStamp = DiskStamp{};
      return true;
    }
    showWriteError();
  }
}

// Opens the text's own file for the save; with the user there, a name is asked for when there is
// none, when the text is read-only or when the file cannot be opened. False when the save cannot
// go on.
bool openForSave(bool attended) {
  if (ed.file.readOnlyText) return attended && openOtherThanReadOnly();
  if (ed.file.name.empty()) {
    if (!attended) return false;
    openTextFile(ed.file.name, mainChannel, OPEN_ASK_WRITE);
    return ed.failFlag == FAIL_NONE;
  }
  if (!confirmOverwrite(overwriteRisk())) return false;
  if (openForWriting(mainChannel, ed.file.name.str()) == pc::dos::OK) return true;
  showWriteError();
  if (!attended) return false;
  openTextFile(ed.file.name, mainChannel, OPEN_ASK_WRITE);
  return ed.failFlag == FAIL_NONE;
}

void saveText(bool attended) {
  ed.failFlag = FAIL_NONE;
  if (!openForSave(attended)) {
    // A name prompt broken off says so itself.
    if (ed.failFlag == FAIL_NONE) ed.failFlag = FAIL_REFUSED;
    return;
  }
  writeLines(1, ed.lineCount, mainChannel, OUT_FILE);
  const uint8_t saved = ed.failFlag;
  if (saved == 0) {
    ed.modified = 0;
    ed.history.lineSaved = 0;
    // The file now holds the whole text: it is what later saves compare with.
    ed.file.loadedCut = 0;
    recordDiskStamp(pc::dos::stampOf(ed.file.name.str()));
  }
  writeCopyIfMarked('{', OUT_FILE_BLANKS);
  writeCopyIfMarked('}', OUT_FILE_CODES);
  // The copies are extras: whether the text was saved is the main file's answer.
  ed.failFlag = saved;
}

}  // namespace

void saveFile() { saveText(true); }

void saveFileUnattended() { saveText(false); }

void writeCopy(uint8_t mode) {
  std::string name = ed.history.scratchString.str();
  for (;;) {
    if (openForWriting(secondaryChannel, name) == pc::dos::OK) {
      writeLines(1, ed.lineCount, secondaryChannel, mode);
      return;
    }
    ed.failFlag = FAIL_REFUSED;
    if (mode != OUT_FILE) {
      showWriteError();
      return;
    }
    // Another drive may lack the text's folders: drop them one by one after the drive.
    size_t sep = name.find_first_of("\\/");
    if (sep == std::string::npos || sep < 2) {
      showMessage(cp("Неверно указано устройство! \a"), MESSAGE_ERROR);
      return;
    }
    name.erase(2, sep - 1);
    ed.history.scratchString.assign(name);
  }
}

void writeCopyIfMarked(uint8_t mark, uint8_t mode) {
  std::string name = ed.file.name.str();
  size_t at = name.find(static_cast<char>(mark));
  if (at == std::string::npos) return;
  name.erase(at, 1);
  ed.history.scratchString.assign(name);
  writeCopy(mode);
}

}  // namespace zolten
