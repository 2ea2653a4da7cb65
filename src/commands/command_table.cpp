#include "commands/command_table.h"

#include "automation/abbreviations.h"
#include "automation/keybuffer.h"
#include "automation/macros.h"
#include "automation/templates.h"
#include "blocks/conversion.h"
#include "core/state.h"
#include "text/marking.h"
#include "blocks/operations.h"
#include "commands/colours.h"
#include "commands/keycommands.h"
#include "commands/lineedit.h"
#include "commands/movement.h"
#include "commands/undo_commands.h"
#include "commands/exit.h"
#include "nesting/nesting.h"
#include "files/commands.h"
#include "search/align.h"
#include "search/format.h"
#include "search/replace.h"
#include "search/search.h"
#include "print/print.h"
#include "tools/blocksum.h"
#include "tools/drawing.h"
#include "tools/shell.h"
#include "screen/menu_tree.h"
#include "screen/video_modes.h"

namespace {

#define ROW(name, stage) {Cmd::name, name, stage}

// Cursor movement ends by placing the cursor (or redrawing the text when the window moved);
// a change of the text redraws it.
constexpr CommandRow ROWS[] = {
    ROW(CursorUp, PLACE_STAGE),
    ROW(CursorDown, PLACE_STAGE),
    ROW(CursorRight, PLACE_STAGE),
    ROW(CursorLeft, PLACE_STAGE),
    ROW(LineStart, PLACE_STAGE),
    ROW(LineEnd, PLACE_STAGE),
    ROW(TabForward, PLACE_STAGE),
    ROW(TabBack, PLACE_STAGE),
    ROW(WordRight, PLACE_STAGE),
    ROW(WordLeft, PLACE_STAGE),
    ROW(AltWordRight, PLACE_STAGE),
    ROW(AltWordLeft, PLACE_STAGE),
    ROW(NextLineStart, PLACE_STAGE),
    ROW(NextBlankLine, PLACE_STAGE),
    ROW(FastUp, TEXT_STAGE),
    ROW(FastDown, TEXT_STAGE),
    ROW(StepUp, TEXT_STAGE),
    ROW(StepDown, TEXT_STAGE),
    ROW(ScreenTop, PLACE_STAGE),
    ROW(ScreenBottom, PLACE_STAGE),
    ROW(PageUp, TEXT_STAGE),
    ROW(PageDown, TEXT_STAGE),
    ROW(FileTop, TEXT_STAGE),
    ROW(FileBottom, TEXT_STAGE),
    ROW(ScrollUp, TEXT_STAGE),
    ROW(ScrollDown, TEXT_STAGE),
    ROW(MakeTop, TEXT_STAGE),
    ROW(GotoBlockStart, TEXT_STAGE),
    ROW(ReturnToPrevious, TEXT_STAGE),
    ROW(GotoLineNumber, TEXT_STAGE),
    ROW(MarkLine1, TEXT_STAGE),
    ROW(MarkLine2, TEXT_STAGE),
    ROW(MarkLine3, TEXT_STAGE),
    ROW(GotoLine1, TEXT_STAGE),
    ROW(GotoLine2, TEXT_STAGE),
    ROW(GotoLine3, TEXT_STAGE),
    ROW(GotoLineAbove1, TEXT_STAGE),
    ROW(GotoLineAbove2, TEXT_STAGE),
    ROW(GotoLineAbove3, TEXT_STAGE),
    ROW(MarkPos1, TEXT_STAGE),
    ROW(MarkPos2, TEXT_STAGE),
    ROW(GotoPos1, TEXT_STAGE),
    ROW(GotoPos2, TEXT_STAGE),
    ROW(MarkColumn, WAIT_STAGE),
    ROW(GotoColumn, PLACE_STAGE),

    ROW(TypeCharacter, PLACE_STAGE),
    ROW(TypeAltPunctuation, PLACE_STAGE),
    ROW(TypeBackslash, PLACE_STAGE),
    ROW(SpaceKey, PLACE_STAGE),
    ROW(ToggleInsert, WAIT_STAGE),
    ROW(LineToUpper, TEXT_STAGE),
    ROW(WordInitialUpper, LINE_STAGE),
    ROW(WordInitialLower, LINE_STAGE),
    ROW(InsertLastAnswer, TEXT_STAGE),
    ROW(NoCommand, TEXT_STAGE),
    ROW(DeleteChar, LINE_STAGE),
    ROW(DeleteCharLeft, LINE_STAGE),
    ROW(AddEmptyLine, TEXT_STAGE),
    ROW(DuplicateLine, TEXT_STAGE),
    ROW(SplitLine, TEXT_STAGE),
    ROW(JoinLines, TEXT_STAGE),
    ROW(DeleteLine, TEXT_STAGE),
    ROW(DeleteWord, LINE_STAGE),
    ROW(DeleteWordLeft, PLACE_STAGE),
    ROW(DeleteToEnd, LINE_STAGE),
    ROW(RestoreLine, LINE_STAGE),
    ROW(RestoreNextLine, TEXT_STAGE),
    ROW(UndoLastChange, LINE_STAGE),
    ROW(Undo, HEADER_STAGE),
    ROW(Redo, HEADER_STAGE),

    ROW(SaveFile, TEXT_STAGE),
    ROW(SaveToDrive, TEXT_STAGE),
    ROW(SaveBlock, TEXT_STAGE),
    ROW(ExitEditor, LAYOUT_STAGE),
    ROW(EditFile, LAYOUT_STAGE),
    ROW(Help, LAYOUT_STAGE),
    ROW(TakeFile, TEXT_STAGE),
    ROW(EditShortsFile, LAYOUT_STAGE),
    ROW(UndoTakeFile, TEXT_STAGE),

    ROW(FrameOn, WAIT_STAGE),
    ROW(FrameOff, WAIT_STAGE),
    ROW(ToggleTabView, LAYOUT_STAGE),
    ROW(ToggleMouse, LAYOUT_STAGE),
    ROW(MainMenu, IDLE_STAGE),
    ROW(PrevVideoMode, LAYOUT_STAGE),
    ROW(NextVideoMode, LAYOUT_STAGE),
    ROW(VideoPage1, WAIT_STAGE),
    ROW(VideoPage2, WAIT_STAGE),
    ROW(VideoPage3, WAIT_STAGE),
    ROW(ShowHeader, LAYOUT_STAGE),
    ROW(Colours, TEXT_STAGE),

    // Marking redraws the text (Alt-L, Alt-V, Alt-Z and Alt-U the whole screen); the operations
    // end in the stage they choose, the conversions redraw the header too.
    ROW(MarkLineBlock, LAYOUT_STAGE),
    ROW(MarkRectFree, TEXT_STAGE),
    ROW(MarkRectWord, LAYOUT_STAGE),
    ROW(MarkRectWordOnly, LAYOUT_STAGE),
    ROW(MarkRectToEnd, TEXT_STAGE),
    ROW(MarkRectLine, TEXT_STAGE),
    ROW(Unmark, LAYOUT_STAGE),
    ROW(CopyBlockUnmark, LAYOUT_STAGE),
    ROW(CopyBlockKeep, LAYOUT_STAGE),
    ROW(MoveBlock, LAYOUT_STAGE),
    ROW(DeleteBlock, LAYOUT_STAGE),
    ROW(ShiftBlockRight, LAYOUT_STAGE),
    ROW(ShiftBlockLeft, LAYOUT_STAGE),
    ROW(LatinToCyrillic, HEADER_STAGE),
    ROW(CyrillicToLatin, HEADER_STAGE),
    ROW(BlockToUpper, HEADER_STAGE),
    ROW(BlockToLower, HEADER_STAGE),
    ROW(FillBlock, TEXT_STAGE),

    ROW(CtrlKeyTemplate, TEXT_STAGE),
    ROW(TemplateString, TEXT_STAGE),
    ROW(TemplatePop, TEXT_STAGE),
    ROW(TemplateAssign, TEXT_STAGE),

    ROW(SearchNoCase, LAYOUT_STAGE),
    ROW(SearchCase, LAYOUT_STAGE),
    ROW(SearchBack, LAYOUT_STAGE),
    ROW(SearchAgain, LAYOUT_STAGE),
    ROW(FindMarker, TEXT_STAGE),
    ROW(Replace, LAYOUT_STAGE),
    ROW(ReplaceFromFile, LAYOUT_STAGE),
    ROW(ReplaceFromFileReverse, LAYOUT_STAGE),
    ROW(AlignLeft, TEXT_STAGE),
    ROW(AlignRight, TEXT_STAGE),
    ROW(AlignCenter, TEXT_STAGE),
    ROW(AlignToCursor, TEXT_STAGE),
    ROW(LimitLength, PLACE_STAGE),
    ROW(FormatJustified, TEXT_STAGE),
    ROW(FormatRagged, TEXT_STAGE),
    ROW(SetFormatWidth, TEXT_STAGE),
    ROW(MacroTakeWord, TEXT_STAGE),
    ROW(MacroPlay, LAYOUT_STAGE),
    ROW(MacroReload, TEXT_STAGE),
    ROW(MacroSave, TEXT_STAGE),
    ROW(MacrosOn, WAIT_STAGE),
    ROW(MacrosOff, WAIT_STAGE),
    // The recording's message stays on the message line until it is next cleared.
    ROW(BufferRecord, IDLE_STAGE),
    ROW(BufferPlay, WAIT_STAGE),
    ROW(ExpandAbbrev, TEXT_STAGE),
    ROW(AppendWord, TEXT_STAGE),
    ROW(AppendLine, TEXT_STAGE),
    ROW(PrintFileCodes, TEXT_STAGE),
    ROW(PrintHeaders, TEXT_STAGE),
    ROW(PageBreaks, TEXT_STAGE),
    // The sum stays on the message line, which only a new layout clears.
    ROW(BlockSum, PLACE_STAGE),
    ROW(DrawOn, WAIT_STAGE),
    ROW(DrawOff, WAIT_STAGE),
    ROW(DosShell, LAYOUT_STAGE),
    ROW(RunCommand, LAYOUT_STAGE),
    ROW(PrintFileBlanks, TEXT_STAGE),
    ROW(PrintFileUnchanged, TEXT_STAGE),
    ROW(PrintFileRemoved, TEXT_STAGE),
    ROW(PrintBlockCodes, TEXT_STAGE),
    ROW(PrintBlockBlanks, TEXT_STAGE),
    ROW(PrintBlockUnchanged, TEXT_STAGE),
    ROW(PrintBlockRemoved, TEXT_STAGE),
    ROW(FitBlockOnPage, TEXT_STAGE),
    ROW(SetPageLength, TEXT_STAGE),
    ROW(MacroTakeWordAsked, TEXT_STAGE),
    ROW(MacroPlayAsked, LAYOUT_STAGE),
    ROW(BufferWrite, TEXT_STAGE),
    ROW(BufferRead, TEXT_STAGE),
};

#undef ROW

}  // namespace

std::span<const CommandRow> editorCommands() { return ROWS; }

void installEditorCommands() { installCommands(editorCommands()); }
