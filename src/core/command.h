// The editor's commands by name. Every command the key map, the menus, the macros and the help
// can reach is listed here, whether its body is built or not; the command layer installs the
// bodies at start-up, so that code below it (the mouse gestures, the prompt line) can run a
// command without depending on it, and a subsystem lands by filling in its rows.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/state.h"

#define ZOLTEN_COMMANDS(X)                                                                          \
  /* cursor movement, scrolling and marks */                                                        \
  X(CursorUp) X(CursorDown) X(CursorRight) X(CursorLeft) X(LineStart) X(LineEnd) X(TabForward)      \
  X(TabBack) X(WordRight) X(WordLeft) X(AltWordRight) X(AltWordLeft) X(NextLineStart)               \
  X(NextBlankLine) X(FastUp) X(FastDown) X(StepUp) X(StepDown) X(ScreenTop) X(ScreenBottom)         \
  X(PageUp) X(PageDown) X(FileTop) X(FileBottom) X(ScrollUp) X(ScrollDown) X(MakeTop)               \
  X(GotoBlockStart) X(ReturnToPrevious) X(GotoLineNumber) X(MarkLine1) X(MarkLine2) X(MarkLine3)    \
  X(GotoLine1) X(GotoLine2) X(GotoLine3) X(GotoLineAbove1) X(GotoLineAbove2) X(GotoLineAbove3)      \
  X(MarkPos1) X(MarkPos2) X(GotoPos1) X(GotoPos2) X(MarkColumn) X(GotoColumn)                       \
  /* typing and line editing */                                                                     \
  X(TypeCharacter) X(TypeAltPunctuation) X(TypeBackslash) X(SpaceKey) X(ToggleInsert)               \
  X(LineToUpper) X(WordInitialUpper) X(WordInitialLower) X(InsertLastAnswer) X(NoCommand)           \
  X(DeleteChar) X(DeleteCharLeft) X(AddEmptyLine) X(DuplicateLine) X(SplitLine) X(JoinLines)        \
  X(DeleteLine) X(DeleteWord) X(DeleteWordLeft) X(DeleteToEnd) X(RestoreLine) X(RestoreNextLine)    \
  X(UndoLastChange) X(Undo) X(Redo)                                                                 \
  /* files, nested texts, leaving */                                                                \
  X(SaveFile) X(SaveToDrive) X(SaveBlock) X(ExitEditor) X(EditFile) X(Help) X(TakeFile)             \
  X(UndoTakeFile)                                                                                   \
  /* screen, menus, video */                                                                        \
  X(MainMenu) X(FrameOn) X(FrameOff) X(ToggleTabView) X(ToggleMouse) X(VideoPage1) X(VideoPage2)    \
  X(VideoPage3) X(Colours) X(ShowHeader) X(PrevVideoMode) X(NextVideoMode)                          \
  /* blocks */                                                                                      \
  X(MarkLineBlock) X(MarkRectFree) X(MarkRectWord) X(MarkRectWordOnly) X(MarkRectToEnd)             \
  X(MarkRectLine) X(Unmark) X(CopyBlockKeep) X(CopyBlockUnmark) X(MoveBlock) X(DeleteBlock)         \
  X(ShiftBlockRight) X(ShiftBlockLeft) X(LatinToCyrillic) X(CyrillicToLatin) X(BlockToUpper)        \
  X(BlockToLower) X(FillBlock)                                                                      \
  /* search, replace and format */                                                                  \
  X(SearchNoCase) X(SearchCase) X(SearchBack) X(SearchAgain) X(FindMarker) X(Replace)               \
  X(ReplaceFromFile) X(ReplaceFromFileReverse) X(AlignLeft) X(AlignRight) X(AlignCenter)            \
  X(AlignToCursor) X(FormatJustified) X(FormatRagged) X(LimitLength) X(SetFormatWidth)              \
  /* macros, keystroke buffer, abbreviations, templates */                                          \
  X(MacroPlay) X(MacroTakeWord) X(MacroReload) X(MacroSave) X(MacrosOn) X(MacrosOff)                \
  X(BufferRecord) X(BufferPlay) X(ExpandAbbrev) X(AppendWord) X(AppendLine) X(EditShortsFile)       \
  X(CtrlKeyTemplate) X(TemplateString) X(TemplatePop) X(TemplateAssign)                             \
  /* printing and tools */                                                                          \
  X(PrintFileCodes) X(PrintHeaders) X(PageBreaks) X(BlockSum) X(DrawOn) X(DrawOff) X(DosShell)      \
  X(RunCommand)                                                                                     \
  /* reached only through the menus: the keystroke buffer's file, the format width, the other */   \
  /* colour-code choices of printing and the page length */                                         \
  X(MacroTakeWordAsked) X(MacroPlayAsked) X(BufferWrite) X(BufferRead) X(PrintFileBlanks) X(PrintFileUnchanged)           \
  X(PrintFileRemoved) X(PrintBlockCodes) X(PrintBlockBlanks) X(PrintBlockUnchanged)                 \
  X(PrintBlockRemoved) X(FitBlockOnPage) X(SetPageLength)

enum class Cmd : uint8_t {
  NONE,  // no command: the key is not in the key map
#define ZOLTEN_COMMAND_ID(name) name,
  ZOLTEN_COMMANDS(ZOLTEN_COMMAND_ID)
#undef ZOLTEN_COMMAND_ID
  COUNT
};

// One built command: its body, and the stage the main loop re-enters unless the body names
// another.
struct CommandRow {
  Cmd id;
  void (*body)();
  Stage stage;
};

std::string_view commandName(Cmd id);
std::optional<Cmd> commandNamed(std::string_view name);

// Replaces every body by the given rows; commands without a row have none.
void installCommands(std::span<const CommandRow> rows);
bool commandBuilt(Cmd id);
// Runs the command's body; a command without one only enters whenMissing, as an unlisted key
// does.
void runCommand(Cmd id, Stage whenMissing);
