#include "automation/macros.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "automation/heap_text.h"
#include "core/key_input.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/stages.h"
#include "core/text_marks.h"
#include "core/typography.h"
#include "core/state.h"
#include "edit/typing.h"
#include "files/channel.h"
#include "files/write.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/scancodes.h"
#include "screen/prompt.h"

namespace zolten {

namespace {

constexpr const char* MACRO_FILE_NAME = "KEYDEF.ZLT";
// A line holds the key code (up to three digits), a blank and a text of up to 255 characters;
// anything longer than this is not a line the editor wrote.
constexpr size_t LONGEST_MACRO_LINE = 3 + 1 + 255;
constexpr int LONGEST_KEY_NUMBER = 9;

TextChannel macroChannel;

bool inKeySet(uint8_t key) { return (ed.macros.keySet[key >> 3] >> (key & 7)) & 1; }
void addToKeySet(uint8_t key) { ed.macros.keySet[key >> 3] = static_cast<uint8_t>(ed.macros.keySet[key >> 3] | 1 << (key & 7)); }

// The heap has room for a text of this length (the same margin every other store keeps).
bool roomFor(size_t length) { return pc::heap::largestFreeBlock() > length; }

// "code text": false for a line whose code is not a number, which ends the reading.
bool parseMacroLine(std::string_view line, unsigned& code, std::string_view& text) {
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos || blank == 0 || blank > size_t(LONGEST_KEY_NUMBER)) return false;
  code = 0;
  for (size_t i = 0; i < blank; i++) {
    if (line[i] < '0' || line[i] > '9') return false;
    code = code * 10 + unsigned(line[i] - '0');
  }
  text = line.substr(blank + 1);
  if (text.size() > 255) text = text.substr(0, 255);
  return true;
}

void readMacroLines() {
  std::string line;
  while (readLongLine(macroChannel, line, LONGEST_MACRO_LINE)) {
    unsigned number = 0;
    std::string_view text;
    if (!parseMacroLine(line, number, text)) break;
    const uint8_t key = static_cast<uint8_t>(number & 0xFF);
    if (key >= MACRO_KEYS) continue;
    if (!roomFor(text.size())) break;
    defineMacro(key, text);
  }
  closeChannel(macroChannel);
}

// A text with a line end or an end-of-text mark in it (typed on the prompt with Alt and the
// keypad) cannot be a line of the file: read back, it would end the reading there and take every
// later macro with it. Such a text stays bound but is not written.
bool fitsOnALine(std::string_view text) { return text.find_first_of("\r\n\x1a") == std::string_view::npos; }

void writeMacroLines() {
  std::string bytes;
  for (int key = 1; key < MACRO_KEYS; key++) {
    if (!inKeySet(static_cast<uint8_t>(key)) || !fitsOnALine(macroText(static_cast<uint8_t>(key)))) continue;
    bytes = std::to_string(key);
    bytes += ' ';
    bytes += macroText(static_cast<uint8_t>(key));
    bytes += "\r\n";
    if (!writeBytes(macroChannel, bytes)) break;
  }
  // The file takes the old one's place only now, when every line was written.
  if (closeChannel(macroChannel) != pc::dos::OK) {
    showWriteError();
    return;
  }
  ed.macros.modified = 0;
}

// Binding, steps 2 to 5, for a key code already normalised.
void takeWordFor(uint8_t key) {
  if (ed.macros.on == 0 || key >= MACRO_KEYS) {
    enterStage(PLACE_STAGE);
    return;
  }
  LineStr text;
  ed.failFlag = FAIL_NONE;
  promptLine(text, PROMPT_MACRO_WORD);
  if (ed.failFlag != FAIL_NONE || text.length() == 0) return;
  if (!roomFor(text.length())) return;
  if (defineMacro(key, text.view(), answerRemembered())) ed.macros.modified = 1;
}

void playFor(uint8_t key) {
  if (ed.macros.on == 0) {
    enterStage(PLACE_STAGE);
    return;
  }
  if (key >= MACRO_KEYS || !inKeySet(key)) {
    showMessage(cp("Макрос не определен!\a"), MESSAGE_ERROR);
    enterStage(PLACE_STAGE);
    return;
  }
  // Copies: typing stores lines on the same heap.
  const std::string text(macroText(key));
  const std::vector<RememberedChar> marks = textMarks(MARKED_MACRO + key, text);
  typeString(text, false, marks);
  enterStage(LAYOUT_STAGE);
}

// The menu items ask for the key that names the macro.
uint8_t askMacroKey() {
  showMessage(cp("Нажмите клавишу идентификации макроса: "));
  const KeyCode key = readKey();
  clearMessageLine();
  return macroKeyCode(key.ch, key.scan);
}

}  // namespace

uint8_t macroKeyCode(uint8_t keyChar, uint8_t keyScan) {
  if (keyChar == 0 && keyScan >= pc::scan::CTRL_F1 && keyScan <= pc::scan::CTRL_F10)
    return static_cast<uint8_t>(keyScan - pc::scan::CTRL_F1 + pc::scan::F1);
  return keyScan;
}

bool defineMacro(uint8_t key, std::string_view text, std::vector<RememberedChar> marks) {
  if (key >= MACRO_KEYS) return false;
  // The new text is stored first: when the heap cannot take it, the old binding stays.
  const uint32_t ref = storeHeapText(text);
  if (ref == 0) return false;
  if (inKeySet(key)) releaseHeapText(ed.macros.text[key], ed.macros.depth[key]);
  ed.macros.text[key] = ref;
  ed.macros.depth[key] = ed.depth;
  addToKeySet(key);
  keepTextMarks(MARKED_MACRO + key, text, std::move(marks));
  return true;
}

bool macroBound(uint8_t key) { return key < MACRO_KEYS && inKeySet(key); }

std::string_view macroText(uint8_t key) { return macroBound(key) ? heapText(ed.macros.text[key]) : std::string_view(); }

void macroFile(uint8_t mode) {
  if (mode > MACRO_FILE_READ) return;
  ShortStr<63> name;
  name.assign(MACRO_FILE_NAME);
  if (mode == MACRO_FILE_READ && !pc::dos::exists(name.view())) return;
  openTextFile(name, macroChannel, mode == MACRO_FILE_READ ? uint8_t(OPEN_READ) : mode);
  if (ed.failFlag != FAIL_NONE) return;
  if (mode == MACRO_FILE_ASK_WRITE)
    writeMacroLines();
  else
    readMacroLines();
}

void offerMacroSave() {
  if (ed.macros.modified == 0) return;
  const LineStr question(cp("Макросы записать в файл (да - 1 или ВВОД, нет - 0 или Esc) ?\a"));
  if (ask(question, CURSOR_OFF_SCREEN) > 0) macroFile(MACRO_FILE_ASK_WRITE);
}

void reloadMacroFile() { macroFile(MACRO_FILE_READ); }

void MacroTakeWord() { takeWordFor(macroKeyCode(ed.input.keyChar, ed.input.keyScan)); }
void MacroPlay() { playFor(macroKeyCode(ed.input.keyChar, ed.input.keyScan)); }
void MacroTakeWordAsked() { takeWordFor(askMacroKey()); }
void MacroPlayAsked() { playFor(askMacroKey()); }
void MacroReload() { macroFile(MACRO_FILE_ASK_READ); }
void MacroSave() { macroFile(MACRO_FILE_ASK_WRITE); }
void MacrosOn() { ed.macros.on = 1; }
void MacrosOff() { ed.macros.on = 0; }

}  // namespace zolten
