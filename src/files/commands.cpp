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

namespace {

constexpr uint8_t CYRILLIC_EF_CAPITAL = 0x94;  // Ф, on the key of the Latin A
constexpr uint8_t CYRILLIC_EF_SMALL = 0xE4;    // ф

// A function key, or a grey cursor key of an enhanced keyboard: no character.
bool keyHasNoCharacter() {
  return ed.keyChar == 0 || ((ed.keyChar == pc::scan::GREY_KEY || ed.keyChar == pc::scan::FILL_IN) && ed.keyScan != 0);
}

uint8_t askDriveLetter() {
  do {
    showMessage(cp("Введите букву устройства: "));
    readKey();
  } while (keyHasNoCharacter());
  clearMessageLine();
  if (ed.keyChar == CYRILLIC_EF_CAPITAL || ed.keyChar == CYRILLIC_EF_SMALL) return 'A';
  return ed.keyChar;
}

// The same name on another drive: the drive letter replaced, or put in front. Only a colon in
// the second place is a drive: a Linux name may hold one anywhere else.
std::string nameOnDrive(uint8_t letter) {
  std::string name = ed.fileName.str();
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
  ed.tickCount = 0;
  // The timer's F2 cannot ask whether a cut or changed file may be written over, nor another name
  // for a read-only one: nobody may be there to answer. The text goes to its recovery file
  // instead, and the file stays as it is.
  const bool automatic = ed.autosaveDue;
  ed.autosaveDue = 0;
  if (automatic && (overwriteRisk() != OverwriteRisk::NONE || ed.readOnlyText)) {
    saveToRecoveryFile();
    enterStage(TEXT_STAGE);
    return;
  }
  saveFile();
  // Exit code 0 promises a saved text: a save that failed leaves the status as it was.
  if (ed.failFlag == FAIL_NONE) ed.exitStatus = 0;
  enterStage(TEXT_STAGE);
}

void SaveToDrive() {
  if (ed.fileName.empty()) {
    enterStage(WAIT_STAGE);
    return;
  }
  uint8_t letter = askDriveLetter();
  ed.scratchString.assign(nameOnDrive(letter));
  writeCopy(OUT_FILE);
  enterStage(TEXT_STAGE);
}

void SaveBlock() {
  if (ed.lineBlockFirst == 0) {
    reportNoBlock();
    enterStage(TEXT_STAGE);
    return;
  }
  openTextFile(ed.blockFileName, secondaryChannel, OPEN_ASK_WRITE, true);
  if (ed.failFlag == FAIL_NONE)
    writeLines(ed.lineBlockFirst, ed.lineBlockLast, secondaryChannel, blockOutputMode(ed.blockFileName.view()));
  enterStage(TEXT_STAGE);
}
