// EditorState: every global of the editor in one plain record. Nested texts suspend a text by
// copying the whole record, so it holds no reference into itself; everything that belongs to a
// text lives here. Each subsystem keeps its fields in a section of its own (ed.replace.savedTop);
// the headless dump names them as they were named when the record was flat.
#pragma once
#include <cstdint>

#include "core/failure.h"
#include "core/linestr.h"

namespace zolten {

constexpr int MAX_LINES = 12287;
constexpr int LINE_TABLE_ENTRIES = 12288;
constexpr int NESTED_LINE_LIMIT = 2000;
constexpr int MAX_FILE_DEPTH = 16;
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
// Macros: a text per key code 0..166, a key set of 21 bytes.
constexpr int MACRO_KEYS = 167;
constexpr int MACRO_KEY_SET_BYTES = 21;
// The BIOS keyboard buffer area: head, tail and 16 key words.
constexpr int KEY_BUFFER_IMAGE_SIZE = 36;
constexpr int KEY_BUFFER_SLOTS = 16;
constexpr int ABBREVIATION_LIST_SIZE = 100;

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

// A file's state on disk as the editor last saw it: size, modification time and inode.
struct DiskStamp {
  uint8_t known = 0;
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0;
};

struct EditorState {
  // The text and the cursor, and what every part of the editor reads.
  int16_t curLine = 1;
  int16_t curCol = 1;
  int16_t topLine = 1;
  int16_t lineCount = 0;
  uint8_t lineWidth = DEFAULT_LINE_WIDTH;
  uint8_t failFlag = FAIL_NONE;  // what the last operation left: FAIL_NONE, FAIL_REFUSED, FAIL_ABORTED
  uint8_t modified = 0;
  uint8_t insertMode = 1;
  uint8_t tabOffset = 2;
  uint8_t commentColor = 9;
  int8_t videoModeIndex = 1;
  uint8_t boxDrawing = 1;
  Stage nextStage = LAYOUT_STAGE;  // the stage the last command asked for
  uint8_t depth = 0;               // number of suspended texts
  uint8_t wrapShift = 0;
  int16_t lastTakenLine = 0;     // the last line TakeFile inserted; 0 when the last key was another
  uint8_t paragraphMode = 1;  // 1 justified, 7 ragged

  // The table of lines and the expanded memory it may live in.
  struct Table {
    uint16_t maxLines = MAX_LINES;
    LineStr blankLine;
    // The line table: far references (heap offsets) to the lines; entry 0 is scratchLine.
    // It lives in the EMS page frame for the outermost text when a driver offers pages.
    uint32_t lineTableRef = 0;  // heap reference of the table, when it is on the heap
    uint8_t lineTableInEms = 0;
    uint16_t emsHandle = EMS_NOT_TRIED;
    uint8_t emsVectorSaved = 0;
  } table;

  // What the screen shows of the text: the window, the cursor cell, the rows of the header.
  struct View {
    uint8_t hScroll = 0;
    int16_t cursorCol = 1, cursorRow = 3;
    int16_t drawnTopLine = 0;
    uint8_t headerLineCount = 0;
    uint8_t firstTextLine = 1;
    uint8_t firstTextRow = 3;
    uint8_t halfScreenScroll = 1;
    uint8_t pageStep = 0;
    uint16_t messageFillCell = 0x07B0;
    uint8_t tabView = 0;
    uint16_t keptStatusCell = 0;
    int8_t hiddenHeaderCount = 0;
  } view;

  // The current line as it was before its changes, the deleted lines, the last key changes.
  struct History {
    uint8_t lineSaved = 0;
    uint8_t historyCount = 0;
    uint8_t undoSlot = 1;
    LineStr scratchString;
    LineStr lineHistory[HISTORY_DEPTH + 1];  // slots 1..16
    KeyUndoSlot keyUndo[2];
  } history;

  // The marked blocks: a line block and a rectangular one.
  struct Blocks {
    int16_t lineFirst = 0, lineLast = 0;
    int16_t rectFirstLine = 0, rectLastLine = 0;
    int16_t rectFirstCol = 0, rectLastCol = 0;
  } blocks;

  // The line and position marks, the marked column, the place to return to.
  struct Marks {
    uint16_t lineMarks[3] = {};
    uint16_t posMarkLine[2] = {};
    uint16_t posMarkTop[2] = {};
    uint8_t posMarkCol[2] = {};
    uint8_t columnMark = 1;
    int16_t prevTop = 0, prevLine = 0;
    uint8_t prevCol = 0;
  } marks;

  // Start-up, the main loop, the timer and leaving.
  struct Run {
    uint8_t exitStatus = 2;
    int32_t autosaveTicks = 0;
    int32_t tickCount = 0;
    uint8_t autosaveDue = 0;  // the timer handler has asked for a save: the next F2 is automatic
    uint8_t autosaveHeld = 0;  // another program has the terminal: the timer puts in no keys
    uint8_t timerInstalled = 0;
    uint8_t leavingText = 0;         // set by ExitEditor: the main loop of this text returns
    uint8_t levelStarting = 0;       // a nested level's text is being set up: not yet a text to edit
    uint8_t loadKeystrokesAtStart = 0;  // switch /K
  } run;

  // The text's file: its name and kind, how it was read and is written back.
  struct File {
    ShortStr<63> name;
    uint8_t kind = 0;
    ShortStr<15> wordDelimiters;
    ShortStr<15> markerString;
    uint8_t tabStops[TAB_STOP_COUNT + 1] = {};  // entries 1..40
    uint8_t formatWidth = 0;
    uint8_t convertTo1251 = 0;
    uint8_t reloadWidth = 0;
    uint8_t utf8Text = 0;            // read from UTF-8 (edited as 866, written back in UTF-8)
    uint8_t utf8Bom = 0;             // and it began with the byte-order mark
    uint8_t lfLineEnds = 0;          // the text came with bare LF line ends and is written back so
    uint8_t loadedCut = 0;  // lines, or bytes after a 1Ah, were left out at load: writing back loses them
    DiskStamp diskStamp;    // fileName as loaded or last saved, to see another program's changes
    ShortStr<63> blockFileName;
    uint8_t koi8Text = 0;      // read from KOI8-R (written back in KOI8-R)
    uint8_t readOnlyText = 0;  // the help, or a file the user may not write: a save asks another name
  } file;

  // The prompt line's answers.
  struct Prompt {
    ShortStr<53> history[PROMPT_HISTORY_SIZE];
    uint8_t historyIndex = 0;
    ShortStr<5> gotoAnswer;
  } prompt;

  // The keyboard and the mouse.
  struct Input {
    uint8_t mousePresent = 0;
    uint8_t keyChar = 0;
    uint8_t keyScan = 0;
    uint8_t stuffedKeys = 0;
    int16_t lastMouseCol = MOUSE_NO_CELL, lastMouseRow = 0;
    uint16_t lastMouseButtons = 0;
    int16_t mouseTargetLine = 0;
    uint8_t edgeDelay = 200;
    MouseSavedPos mouseSavedPos;
  } input;

  // Search.
  struct Search {
    LineStr text;
    uint8_t caseRule = 0;
    uint8_t lastCaseRule = 0;
    uint8_t wordCrossed = 0;  // set by previousWordStart when it passed anything before the word
    // The menus' remembered item is the same byte as the search direction (F0h backward), so that
    // opening any menu turns the search forward again.
    uint8_t menuItem = 0;
  } search;

  // A run of replacements, from the prompt or from the pairs file.
  struct Replace {
    uint8_t pending = 0;
    int16_t lastLine = 0;  // where the last replacement of the run was made; line 0: none
    int16_t lastCol = 0;
    int16_t fromCol = 0;   // the run searches after this column of the current line
    uint8_t pairMode = 0;         // 15 during a run of Replace, 30 during one of the pairs file
    ShortStr<63> pairFileName;
    int8_t scope = 0;      // answers of the current run: whole text (yes) or line block
    int8_t confirm = 0;    // ask at each occurrence (yes)
    uint8_t reverse = 0;   // the pairs are applied second line to first
    int16_t savedTop = 0, savedLine = 0, savedCol = 0;
    uint8_t savedInsert = 0;
    LineStr from, to;  // the run's search text and replacement
  } replace;

  // Macros: texts are heap references (LineStr blocks of their exact size), each with the nesting
  // depth it was stored at: a nested text never releases a text that the texts below it still use.
  struct Macros {
    // Texts are heap references (LineStr blocks of their exact size), each with the nesting depth
    // it was stored at: a nested text never releases a text that the texts below it still use.
    uint8_t keySet[MACRO_KEY_SET_BYTES] = {};  // bit per key code 0..167: a text is bound
    uint32_t text[MACRO_KEYS] = {};
    uint8_t depth[MACRO_KEYS] = {};
    uint8_t on = 1;
    uint8_t modified = 0;
  } macros;

  // The keystroke buffer.
  struct KeyBuffer {
    // The BIOS keyboard buffer area as a recording left it: head, tail and 16 key words. At first
    // Down and Alt-=: one line down, to the marked column.
    uint8_t image[KEY_BUFFER_IMAGE_SIZE] = {0x1E, 0x00, 0x22, 0x00, 0x00, 0x50, 0xF0, 0x83};
    // The shift state each recorded key was pressed with (not part of the file); unknown after a
    // recording was read from a file.
    uint8_t shift[KEY_BUFFER_SLOTS][2] = {};
    uint8_t shiftKnown = 0;
    uint8_t notRecording = 1;  // 0 while a recording is under way
  } keyBuffer;

  // Abbreviations and the completion of words (heap references with their depths, as macros).
  struct Abbrevs {
    uint8_t completionState = 0;   // abbreviation completion: the candidate's next position, 0 none
    uint32_t completionList[ABBREVIATION_LIST_SIZE] = {};
    uint8_t completionDepth[ABBREVIATION_LIST_SIZE] = {};
    uint8_t completionCount = 0;
    uint32_t replacementList[ABBREVIATION_LIST_SIZE] = {};
    uint8_t replacementDepth[ABBREVIATION_LIST_SIZE] = {};
    uint8_t replacementCount = 0;
    LineStr completionLine;  // the line the current completion candidate was found in
  } abbrevs;

  // Printing.
  struct Print {
    ShortStr<31> setupString;
    uint8_t pageLength = 60;
    ShortStr<3> lineSpacing;  // prepared by the fit-on-page command, sent by the next block print
    uint8_t mode = 5;           // the OutputMode chosen last
  } print;

  // Nested texts.
  struct Nesting {
    ShortStr<63> editFileName;  // the name Edit file offers
    // Per depth 1..16: the heap block holding the copy of the state taken when that depth was
    // entered, and the heap mark made just before.
    uint32_t stateCopies[MAX_FILE_DEPTH + 1] = {};
    uint32_t heapMarks[MAX_FILE_DEPTH + 1] = {};
    uint8_t menuPositions[16] = {};
  } nesting;
};

// The editor's state: the current text. Suspended texts are copies of it on the heap.
extern EditorState ed;

}  // namespace zolten
