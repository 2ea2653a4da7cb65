// The editor's commands, one row each. Every command the key map, the menus, the macros and the
// help can reach has its row here: its name, which is also the name of its body, the stage the
// main loop re-enters after it unless the body names another, and how it draws. The command layer
// builds its table of bodies from these rows and installs it at start-up, so that code below it
// (the mouse gestures, the prompt line) can run a command without depending on it. A command
// lands by its row here, its body and its line in the key map.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/state.h"

namespace zolten {

// How a command draws. THROUGH_STAGES: only through the main loop's stages and the current
// line's redraw, and it asks nothing, so it runs while the drawing is held for keys typed ahead.
// UP_TO_DATE: it may draw over the text or wait for an answer there, so it finds the screen drawn
// up to date first.
enum class Drawing : uint8_t { THROUGH_STAGES, UP_TO_DATE };

// X(name, stage, drawing)
#define ZOLTEN_COMMANDS(X)                                                                       \
  /* cursor movement, scrolling and marks */                                                     \
  /* a move ends by placing the cursor (or redrawing the text when the window moved); */         \
  /* a change of the text redraws it */                                                          \
  X(CursorUp,               PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(CursorDown,             PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(CursorRight,            PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(CursorLeft,             PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(LineStart,              PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(LineEnd,                PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(TabForward,             PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(TabBack,                PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(WordRight,              PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(WordLeft,               PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(AltWordRight,           PLACE_STAGE,  UP_TO_DATE)                                            \
  X(AltWordLeft,            PLACE_STAGE,  UP_TO_DATE)                                            \
  X(NextLineStart,          PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(NextBlankLine,          PLACE_STAGE,  UP_TO_DATE)                                            \
  X(FastUp,                 TEXT_STAGE,   UP_TO_DATE)                                            \
  X(FastDown,               TEXT_STAGE,   UP_TO_DATE)                                            \
  X(StepUp,                 TEXT_STAGE,   UP_TO_DATE)                                            \
  X(StepDown,               TEXT_STAGE,   UP_TO_DATE)                                            \
  X(ScreenTop,              PLACE_STAGE,  UP_TO_DATE)                                            \
  X(ScreenBottom,           PLACE_STAGE,  UP_TO_DATE)                                            \
  X(PageUp,                 TEXT_STAGE,   THROUGH_STAGES)                                        \
  X(PageDown,               TEXT_STAGE,   THROUGH_STAGES)                                        \
  X(FileTop,                TEXT_STAGE,   UP_TO_DATE)                                            \
  X(FileBottom,             TEXT_STAGE,   UP_TO_DATE)                                            \
  X(ScrollUp,               TEXT_STAGE,   THROUGH_STAGES)                                        \
  X(ScrollDown,             TEXT_STAGE,   THROUGH_STAGES)                                        \
  X(MakeTop,                TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoBlockStart,         TEXT_STAGE,   UP_TO_DATE)                                            \
  X(ReturnToPrevious,       TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoLineNumber,         TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MarkLine1,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MarkLine2,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MarkLine3,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoLine1,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoLine2,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoLine3,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoLineAbove1,         TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoLineAbove2,         TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoLineAbove3,         TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MarkPos1,               TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MarkPos2,               TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoPos1,               TEXT_STAGE,   UP_TO_DATE)                                            \
  X(GotoPos2,               TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MarkColumn,             WAIT_STAGE,   UP_TO_DATE)                                            \
  X(GotoColumn,             PLACE_STAGE,  UP_TO_DATE)                                            \
  /* typing and line editing */                                                                  \
  X(TypeCharacter,          PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(TypeAltPunctuation,     PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(TypeBackslash,          PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(SpaceKey,               PLACE_STAGE,  THROUGH_STAGES)                                        \
  X(ToggleInsert,           WAIT_STAGE,   UP_TO_DATE)                                            \
  X(LineToUpper,            TEXT_STAGE,   UP_TO_DATE)                                            \
  X(WordInitialUpper,       LINE_STAGE,   UP_TO_DATE)                                            \
  X(WordInitialLower,       LINE_STAGE,   UP_TO_DATE)                                            \
  X(InsertLastAnswer,       TEXT_STAGE,   UP_TO_DATE)                                            \
  X(NoCommand,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(DeleteChar,             LINE_STAGE,   UP_TO_DATE)                                            \
  X(DeleteCharLeft,         LINE_STAGE,   THROUGH_STAGES)                                        \
  X(AddEmptyLine,           TEXT_STAGE,   THROUGH_STAGES)                                        \
  X(DuplicateLine,          TEXT_STAGE,   UP_TO_DATE)                                            \
  X(SplitLine,              TEXT_STAGE,   THROUGH_STAGES)                                        \
  X(JoinLines,              TEXT_STAGE,   THROUGH_STAGES)                                        \
  X(DeleteLine,             TEXT_STAGE,   UP_TO_DATE)                                            \
  X(DeleteWord,             LINE_STAGE,   UP_TO_DATE)                                            \
  X(DeleteWordLeft,         PLACE_STAGE,  UP_TO_DATE)                                            \
  X(DeleteToEnd,            LINE_STAGE,   UP_TO_DATE)                                            \
  X(RestoreLine,            LINE_STAGE,   UP_TO_DATE)                                            \
  X(RestoreNextLine,        TEXT_STAGE,   UP_TO_DATE)                                            \
  X(UndoLastChange,         LINE_STAGE,   UP_TO_DATE)                                            \
  X(Undo,                   HEADER_STAGE, UP_TO_DATE)                                            \
  X(Redo,                   HEADER_STAGE, UP_TO_DATE)                                            \
  /* files, nested texts, leaving */                                                             \
  X(SaveFile,               TEXT_STAGE,   UP_TO_DATE)                                            \
  X(SaveToDrive,            TEXT_STAGE,   UP_TO_DATE)                                            \
  X(SaveBlock,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(ExitEditor,             LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(EditFile,               LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(Help,                   LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(TakeFile,               TEXT_STAGE,   UP_TO_DATE)                                            \
  X(UndoTakeFile,           TEXT_STAGE,   UP_TO_DATE)                                            \
  /* screen, menus, video */                                                                     \
  X(MainMenu,               IDLE_STAGE,   UP_TO_DATE)                                            \
  X(FrameOn,                WAIT_STAGE,   UP_TO_DATE)                                            \
  X(FrameOff,               WAIT_STAGE,   UP_TO_DATE)                                            \
  X(ToggleTabView,          LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(ToggleMouse,            LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(VideoPage1,             WAIT_STAGE,   UP_TO_DATE)                                            \
  X(VideoPage2,             WAIT_STAGE,   UP_TO_DATE)                                            \
  X(VideoPage3,             WAIT_STAGE,   UP_TO_DATE)                                            \
  X(Colours,                TEXT_STAGE,   UP_TO_DATE)                                            \
  X(ShowHeader,             LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(PrevVideoMode,          LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(NextVideoMode,          LAYOUT_STAGE, UP_TO_DATE)                                            \
  /* blocks */                                                                                   \
  /* marking redraws the text (Alt-L, Alt-V, Alt-Z and Alt-U the whole screen); the */           \
  /* operations end in the stage they choose, the conversions redraw the header too */           \
  X(MarkLineBlock,          LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(MarkRectFree,           TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MarkRectWord,           LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(MarkRectWordOnly,       LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(MarkRectToEnd,          TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MarkRectLine,           TEXT_STAGE,   UP_TO_DATE)                                            \
  X(Unmark,                 LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(CopyBlockKeep,          LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(CopyBlockUnmark,        LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(MoveBlock,              LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(DeleteBlock,            LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(ShiftBlockRight,        LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(ShiftBlockLeft,         LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(LatinToCyrillic,        HEADER_STAGE, UP_TO_DATE)                                            \
  X(CyrillicToLatin,        HEADER_STAGE, UP_TO_DATE)                                            \
  X(BlockToUpper,           HEADER_STAGE, UP_TO_DATE)                                            \
  X(BlockToLower,           HEADER_STAGE, UP_TO_DATE)                                            \
  X(FillBlock,              TEXT_STAGE,   UP_TO_DATE)                                            \
  /* search, replace and format */                                                               \
  X(SearchNoCase,           LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(SearchCase,             LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(SearchBack,             LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(SearchAgain,            LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(FindMarker,             TEXT_STAGE,   UP_TO_DATE)                                            \
  X(Replace,                LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(ReplaceFromFile,        LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(ReplaceFromFileReverse, LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(AlignLeft,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(AlignRight,             TEXT_STAGE,   UP_TO_DATE)                                            \
  X(AlignCenter,            TEXT_STAGE,   UP_TO_DATE)                                            \
  X(AlignToCursor,          TEXT_STAGE,   UP_TO_DATE)                                            \
  X(FormatJustified,        TEXT_STAGE,   UP_TO_DATE)                                            \
  X(FormatRagged,           TEXT_STAGE,   UP_TO_DATE)                                            \
  X(LimitLength,            PLACE_STAGE,  UP_TO_DATE)                                            \
  X(SetFormatWidth,         TEXT_STAGE,   UP_TO_DATE)                                            \
  /* macros, keystroke buffer, abbreviations, templates */                                       \
  X(MacroPlay,              LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(MacroTakeWord,          TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MacroReload,            TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MacroSave,              TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MacrosOn,               WAIT_STAGE,   UP_TO_DATE)                                            \
  X(MacrosOff,              WAIT_STAGE,   UP_TO_DATE)                                            \
  /* the recording's message stays on the message line until it is next cleared */               \
  X(BufferRecord,           IDLE_STAGE,   UP_TO_DATE)                                            \
  X(BufferPlay,             WAIT_STAGE,   UP_TO_DATE)                                            \
  X(ExpandAbbrev,           TEXT_STAGE,   UP_TO_DATE)                                            \
  X(AppendWord,             TEXT_STAGE,   UP_TO_DATE)                                            \
  X(AppendLine,             TEXT_STAGE,   UP_TO_DATE)                                            \
  X(EditShortsFile,         LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(CtrlKeyTemplate,        TEXT_STAGE,   UP_TO_DATE)                                            \
  X(TemplateString,         TEXT_STAGE,   UP_TO_DATE)                                            \
  X(TemplatePop,            TEXT_STAGE,   UP_TO_DATE)                                            \
  X(TemplateAssign,         TEXT_STAGE,   UP_TO_DATE)                                            \
  /* printing and tools */                                                                       \
  X(PrintFileCodes,         TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PrintHeaders,           TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PageBreaks,             TEXT_STAGE,   UP_TO_DATE)                                            \
  /* the sum stays on the message line, which only a new layout clears */                        \
  X(BlockSum,               PLACE_STAGE,  UP_TO_DATE)                                            \
  X(DrawOn,                 WAIT_STAGE,   UP_TO_DATE)                                            \
  X(DrawOff,                WAIT_STAGE,   UP_TO_DATE)                                            \
  X(DosShell,               LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(RunCommand,             LAYOUT_STAGE, UP_TO_DATE)                                            \
  /* reached only through the menus: the keystroke buffer's file, the format width, the other */ \
  /* colour-code choices of printing and the page length */                                      \
  X(MacroTakeWordAsked,     TEXT_STAGE,   UP_TO_DATE)                                            \
  X(MacroPlayAsked,         LAYOUT_STAGE, UP_TO_DATE)                                            \
  X(BufferWrite,            TEXT_STAGE,   UP_TO_DATE)                                            \
  X(BufferRead,             TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PrintFileBlanks,        TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PrintFileUnchanged,     TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PrintFileRemoved,       TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PrintBlockCodes,        TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PrintBlockBlanks,       TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PrintBlockUnchanged,    TEXT_STAGE,   UP_TO_DATE)                                            \
  X(PrintBlockRemoved,      TEXT_STAGE,   UP_TO_DATE)                                            \
  X(FitBlockOnPage,         TEXT_STAGE,   UP_TO_DATE)                                            \
  X(SetPageLength,          TEXT_STAGE,   UP_TO_DATE)

enum class Cmd : uint8_t {
  NONE,  // no command: the key is not in the key map
#define ZOLTEN_COMMAND_ID(name, stage, drawing) name,
  ZOLTEN_COMMANDS(ZOLTEN_COMMAND_ID)
#undef ZOLTEN_COMMAND_ID
  COUNT
};

// One installed command: its body, and the stage the main loop re-enters unless the body names
// another (the command's own, or a test's).
struct CommandRow {
  Cmd id;
  void (*body)();
  Stage stage;
};

std::string_view commandName(Cmd id);
std::optional<Cmd> commandNamed(std::string_view name);
// The drawing of the command's row; Cmd::NONE is UP_TO_DATE, as an unlisted key finds the screen
// drawn up to date.
Drawing commandDrawing(Cmd id);

// Replaces every body by the given rows; commands without a row have none.
void installCommands(std::span<const CommandRow> rows);
bool commandBuilt(Cmd id);
// Runs the command's body; a command without one only enters whenMissing, as an unlisted key
// does.
void runCommand(Cmd id, Stage whenMissing);

}  // namespace zolten
