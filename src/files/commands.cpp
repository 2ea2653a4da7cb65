#include "files/commands.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/key_input.h"
#include "core/linestr.h"
#include "core/message.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "files/channel.h"
#include "files/recovery_file.h"
#include "files/write.h"
#include "platform/scancodes.h"
#include "text/marking.h"

namespace zolten {

namespace {

constexpr uint8_t CYRILLIC_EF_CAPITAL = 0x94;  // Ф, on the key of the Latin A
constexpr uint8_t CYRILLIC_EF_SMALL = 0xE4;    // ф

// A function key, or a grey cursor key of an enhanced keyboard: no character.
bool keyHasNoCharacter() {
  return ed.input.keyChar == 0 || ((ed.input.keyChar == pc::scan::GREY_KEY || ed.input.keyChar == pc::scan::FILL_IN) && ed.input.keyScan != 0);
}

uint8_t askDriveLetter() {
  do {
    showMessage(cp("Введите букву устройства: "));
    readKey();
  } while (keyHasNoCharacter());
  clearMessageLine();
  if (ed.input.keyChar == CYRILLIC_EF_CAPITAL || ed.input.keyChar == CYRILLIC_EF_SMALL) return 'A';
  return ed.input.keyChar;
}

// The same name on another drive: the drive letter replaced, or put in front. Only a colon in
// the second place is a drive: a Linux name may hold one anywhere else.
std::string nameOnDrive(uint8_t letter) {
  std::string name = ed.file.name.str();
  if (name.size() >= 2 && name[1] == ':')
    name[0] = static_cast<char>(letter);
  else
    name = std::string(1, static_cast<char>(letter)) + ":" + name;
  return name;
}

uint8_t blockOutputMode(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (upper == "PRN") return OUT_PRINTER_CODES;
  if (upper == "LPT1") return OUT_PRINTER;
  if (upper.find('{') != std::string::npos) return OUT_FILE_BLANKS;
  if (upper.find('}') != std::string::npos) return OUT_FILE_CODES;
  return OUT_FILE;
}

}  // namespace

void SaveFile() {
  ed.run.tickCount = 0;
  // The timer's F2 cannot ask whether a cut or changed file may be written over, nor another name
  // for a read-only one: nobody may be there to answer. The text goes to its recovery file
  // instead, and the file stays as it is.
  const bool automatic = ed.run.autosaveDue;
  ed.run.autosaveDue = 0;
  // Nor can it ask for the name of a text that has none: such a text goes to its recovery file too.
  if (automatic && (ed.file.name.empty() || overwriteRisk() != OverwriteRisk::NONE || ed.file.readOnlyText)) {
    saveToRecoveryFile();
    enterStage(TEXT_STAGE);
    return;
  }
  // A file it cannot write is said once; the next interval tries again (the counter starts
  // anew above), and meanwhile the keys typed go to the text, never to a name prompt.
  if (automatic)
    saveFileUnattended();
  else
    saveFile();
  // Exit code 0 promises a saved text: a save that failed leaves the status as it was.
  if (ed.failFlag == FAIL_NONE) ed.run.exitStatus = 0;
  enterStage(TEXT_STAGE);
}

void SaveToDrive() {
  if (ed.file.name.empty()) {
    enterStage(WAIT_STAGE);
    return;
  }
  uint8_t letter = askDriveLetter();
  ed.history.scratchString.assign(nameOnDrive(letter));
  writeCopy(OUT_FILE);
  enterStage(TEXT_STAGE);
}

void SaveBlock() {
  if (ed.blocks.lineFirst == 0) {
    reportNoBlock();
    enterStage(TEXT_STAGE);
    return;
  }
  openTextFile(ed.file.blockFileName, secondaryChannel, OPEN_ASK_WRITE, true);
  if (ed.failFlag == FAIL_NONE)
    writeLines(ed.blocks.lineFirst, ed.blocks.lineLast, secondaryChannel, blockOutputMode(ed.file.blockFileName.view()));
  enterStage(TEXT_STAGE);
}

}  // namespace zolten
