// EditorState: every global of the editor in one plain record. Nested texts suspend a text by
// copying the whole record, so it holds no reference into itself; everything that belongs to a
// text lives here. Each subsystem keeps its fields in its own section below.
#pragma once
#include <cstdint>

#include "core/linestr.h"

constexpr int MAX_LINES = 12287;
constexpr int LINE_TABLE_ENTRIES = 12288;
constexpr int NESTED_LINE_LIMIT = 2000;
constexpr int HISTORY_DEPTH = 16;
constexpr int DEFAULT_LINE_WIDTH = 254;
constexpr int TAB_STOP_COUNT = 40;
constexpr int PROMPT_HISTORY_SIZE = 16;
constexpr int AUTOSAVE_TICKS_PER_UNIT = 1080;
constexpr int DEFAULT_AUTOSAVE_TICKS = 10800;
constexpr uint8_t RULER_MARK = 0xC5;
constexpr uint16_t EMS_NOT_TRIED = 0xFFFF;
constexpr uint16_t EMS_NOT_USED = 0xFFF0;
// lastMouseCol: the next press counts as a new one, wherever it is.
constexpr int16_t MOUSE_NO_CELL = 0xDE;

// Where a command re-enters the main loop.
enum Stage : uint8_t {
  LAYOUT_STAGE,
  HEADER_STAGE,
  TEXT_STAGE,
  LINE_STAGE,
  PLACE_STAGE,
  IDLE_STAGE,
  WAIT_STAGE,
};

// A string of at most N characters, length-prefixed like LineStr.
template <int N>
struct ShortStr {
  uint8_t data[N + 1] = {};
  uint8_t length() const { return data[0]; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data + 1), length()}; }
  std::string str() const { return std::string(view()); }
  void assign(std::string_view s) {
    size_t n = s.size() < size_t(N) ? s.size() : size_t(N);
    for (size_t i = 0; i < n; i++) data[i + 1] = static_cast<uint8_t>(s[i]);
    data[0] = static_cast<uint8_t>(n);
  }
  void clear() { data[0] = 0; }
  bool empty() const { return data[0] == 0; }
};

// A keystroke as the BIOS keyboard buffer holds it.
struct KeyCode {
  uint8_t ch = 0;    // character code (keyChar)
  uint8_t scan = 0;  // scan code (keyScan)
};

struct KeyUndoSlot {
  LineStr line;
  uint8_t col = 0;
};

struct MouseSavedPos {
  int16_t topLine = 0, curLine = 0, curCol = 0;
  uint8_t lineSaved = 0;
};

struct EditorState {
  // ---- core: text and cursor ----
  int16_t curLine = 1;
  int16_t curCol = 1;
  int16_t topLine = 1;
  int16_t lineCount = 0;
  uint16_t maxLines = MAX_LINES;
  uint8_t lineWidth = DEFAULT_LINE_WIDTH;
  LineStr blankLine;
  uint8_t hScroll = 0;
  int16_t cursorCol = 1, cursorRow = 3;
  int16_t drawnTopLine = 0;
  uint8_t headerLineCount = 0;
  uint8_t firstTextLine = 1;
  uint8_t firstTextRow = 3;
  uint8_t failFlag = 0;
  uint8_t modified = 0;
  uint8_t insertMode = 1;
  uint8_t lineSaved = 0;
  uint8_t historyCount = 0;
  uint8_t undoSlot = 1;
  int16_t lineBlockFirst = 0, lineBlockLast = 0;
  int16_t rectFirstLine = 0, rectLastLine = 0;
  int16_t rectFirstCol = 0, rectLastCol = 0;
  uint16_t lineMarks[3] = {};
  uint16_t posMarkLine[2] = {};
  uint16_t posMarkTop[2] = {};
  uint8_t posMarkCol[2] = {};
  ShortStr<63> fileName;
  uint8_t fileKind = 0;
  LineStr scratchString;
  LineStr lineHistory[HISTORY_DEPTH + 1];  // slots 1..16
  KeyUndoSlot keyUndo[2];
  // The line table: far references (heap offsets) to the lines; entry 0 is scratchLine.
  // It lives in the EMS page frame for the outermost text when a driver offers pages.
  uint32_t lineTableRef = 0;  // heap reference of the table, when it is on the heap
  uint8_t lineTableInEms = 0;

  // ---- core: start-up, main loop, exit ----
  uint8_t exitStatus = 2;
  int32_t autosaveTicks = 0;
  int32_t tickCount = 0;
  uint8_t timerInstalled = 0;
  uint16_t emsHandle = EMS_NOT_TRIED;
  uint8_t emsVectorSaved = 0;
  uint8_t halfScreenScroll = 1;
  uint8_t tabOffset = 2;
  uint8_t commentColor = 9;
  int8_t videoModeIndex = 1;
  ShortStr<31> printerSetupString;
  uint8_t pageLength = 60;
  uint8_t boxDrawing = 1;
  uint8_t mousePresent = 0;
  uint8_t replacePending = 0;
  uint8_t pageStep = 0;
  Stage nextStage = LAYOUT_STAGE;  // the stage the last command asked for
  uint8_t leavingText = 0;         // set by ExitEditor: the main loop of this text returns
  uint8_t depth = 0;               // number of suspended texts
  uint8_t loadKeystrokesAtStart = 0;  // switch /K

  // ---- files: loading and writing ----
  ShortStr<15> wordDelimiters;
  ShortStr<15> markerString;
  uint8_t tabStops[TAB_STOP_COUNT + 1] = {};  // entries 1..40
  uint8_t formatWidth = 0;
  uint8_t convertTo1251 = 0;
  uint8_t reloadWidth = 0;
  uint8_t lfLineEnds = 0;          // the text came with bare LF line ends and is written back so
  ShortStr<63> blockFileName;

  // ---- screen: output, message line, status line, prompts ----
  uint16_t messageFillCell = 0x07B0;
  uint8_t tabView = 0;
  uint16_t keptStatusCell = 0;
  ShortStr<53> promptHistory[PROMPT_HISTORY_SIZE];
  uint8_t promptHistoryIndex = 0;
  int8_t hiddenHeaderCount = 0;
  // The highlighted item of the menu on the screen, set by each menu's caller and left by the
  // menu on the last item highlighted. The search commands keep their direction in the same byte
  // (F0h backward), so opening a menu makes the search go forward again.
  uint8_t menuItem = 0;

  // ---- screen: keyboard and mouse ----
  uint8_t keyChar = 0;
  uint8_t keyScan = 0;
  uint8_t stuffedKeys = 0;
  int16_t lastMouseCol = MOUSE_NO_CELL, lastMouseRow = 0;
  uint16_t lastMouseButtons = 0;
  int16_t mouseTargetLine = 0;
  uint8_t edgeDelay = 200;
  MouseSavedPos mouseSavedPos;

  // ---- commands: key map, movement, typing ----
  uint8_t columnMark = 1;
  int16_t prevTop = 0, prevLine = 0;
  uint8_t prevCol = 0;
  ShortStr<5> gotoAnswer;
  uint8_t wrapShift = 0;
  int16_t lastTakenLine = 0;     // the last line TakeFile inserted; 0 when the last key was another
  uint8_t completionState = 0;   // abbreviation completion: the candidate's next position, 0 none

  // ---- search ----
  LineStr searchText;
  uint8_t searchCase = 0;
  uint8_t lastSearchCase = 0;
  uint8_t wordCrossed = 0;  // set by previousWordStart when it passed anything before the word

  // ---- nested files ----
  ShortStr<63> editFileName;  // the name Edit file offers
  uint8_t menuPositions[16] = {};
};

// The editor's state: the current text. Suspended texts are copies of it on the heap.
extern EditorState ed;
