#include "commands/command_table.h"

#include "automation/templates.h"
#include "commands/colours.h"
#include "commands/keycommands.h"
#include "commands/lineedit.h"
#include "commands/movement.h"
#include "core/exit.h"
#include "files/commands.h"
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

    ROW(SaveFile, TEXT_STAGE),
    ROW(SaveToDrive, TEXT_STAGE),
    ROW(SaveBlock, TEXT_STAGE),
    ROW(ExitEditor, LAYOUT_STAGE),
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

    ROW(CtrlKeyTemplate, TEXT_STAGE),
    ROW(TemplateString, TEXT_STAGE),
    ROW(TemplatePop, TEXT_STAGE),
    ROW(TemplateAssign, TEXT_STAGE),
};

#undef ROW

}  // namespace

std::span<const CommandRow> editorCommands() { return ROWS; }

void installEditorCommands() { installCommands(editorCommands()); }
