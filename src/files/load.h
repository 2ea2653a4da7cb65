// Loading a text file into the line store.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/linestr.h"

namespace zolten {

constexpr int HEADER_SCAN_LINES = 23;  // the ruler must be one of the first 22 lines
constexpr int RULER_MARK_LAST_POS = 39;
constexpr int CP1251_SCAN_LINES = 25;
constexpr int CP1251_THRESHOLD = 192;
constexpr int REDUCED_LINE_WIDTH = 7;
constexpr uint8_t UTF8_MESSAGE_FILL = 0xB1;  // ▒: the message line of a text written in UTF-8

// Loads ed.file.name into the (reset) line store and derives the text's settings from its name and
// first lines. Re-asks for an invalid name itself. failFlag not FAIL_NONE when the text could not be
// loaded at all (start-up then ends the program).
void loadTextFile();

// The message that refuses a name which is there but holds no text (a folder, a FIFO, a
// socket), as UTF-8 for cp(); nullptr for any other name.
inline constexpr const char* BAD_NAME_MESSAGE = "Неверное имя файла!\a";
const char* notATextFile(std::string_view name);
// Shows the message as an error and asks for another name for the text (into ed.file.name) while
// the line store is still empty. DECLINED after Esc, with the name cleared; NO_ROOM (failFlag 15,
// nothing asked) when the heap cannot hold even the blank line the text is while it is asked.
enum class NameAnswer { NAMED, DECLINED, NO_ROOM };
NameAnswer askAnotherTextName(const char* message);
// A text that shows no code page of its own (plain ASCII, empty, new or unnamed) takes the
// locale's: the characters typed into it are written as the user's other programs read them.
// The message line's fill tells which it got, as for a text found to be in that code page.
void takeLocaleCodePage();

// Settings taken from the file's name: kind, line width, insert mode, delimiters, first tab stop.
void applyNameSettings();
// True when the line holds RULER_MARK at a position from 1 to 39.
bool isRulerLine(const LineStr& line);
// Tab stops 2.. and the format width from a ruler line.
void setTabStopsFromRuler(const LineStr& ruler);
// The upper-half characters of a text or a line, for the decision whether it is in code page 1251.
struct UpperHalfCount {
  uint32_t count = 0, sum = 0;
  uint32_t lowLetters866 = 0;     // A0h-AFh: а-п in 866
  uint32_t highLetters1251 = 0;   // F0h-FFh: р-я in 1251
  uint32_t smallKoi8 = 0;         // C0h-DFh: the small letters of KOI8-R
  // о е а и н т с р в л, the commonest small letters, in KOI8-R, 1251 and 866.
  uint32_t commonKoi8 = 0, common1251 = 0, common866 = 0;
  void add(uint8_t c);
  // The small letters, and the commonest of them, say KOI8-R clearly.
  bool saysKoi8() const;
  // An average code of CP1251_THRESHOLD or more, unless 866's а-п outnumber 1251's р-я.
  bool saysCodePage1251() const;
};
// The upper-half characters of the loaded text's first lines, which tell its code page.
UpperHalfCount upperHalfOfText();
// Converts the loaded text from code page 1251 when its upper-half characters say it is in it;
// true when it converted.
// A line whose bytes the code page would not give back keeps them in keptBytes (by number).
bool detectCodePage1251(const UpperHalfCount& upper, std::unordered_map<int, std::string>* keptBytes = nullptr);
// The same for KOI8-R, looked at first: a text it says is KOI8-R is none of the others.
bool detectKoi8(const UpperHalfCount& upper, std::unordered_map<int, std::string>* keptBytes = nullptr);

}  // namespace zolten
