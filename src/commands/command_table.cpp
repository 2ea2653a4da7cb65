#include "commands/command_table.h"

#include "automation/abbreviations.h"
#include "automation/keybuffer.h"
#include "automation/macros.h"
#include "automation/templates.h"
#include "blocks/conversion.h"
#include "blocks/operations.h"
#include "commands/colours.h"
#include "commands/exit.h"
#include "commands/keycommands.h"
#include "commands/lineedit.h"
#include "commands/movement.h"
#include "commands/undo_commands.h"
#include "core/state.h"
#include "files/commands.h"
#include "nesting/nesting.h"
#include "print/print.h"
#include "screen/menu_tree.h"
#include "screen/video_modes.h"
#include "search/align.h"
#include "search/format.h"
#include "search/replace.h"
#include "search/search.h"
#include "text/marking.h"
#include "tools/blocksum.h"
#include "tools/shell.h"

namespace zolten {

namespace {

// Every command's row of core/command.h with its body, the function of the same name: a command
// whose body is missing fails to build.
constexpr CommandRow ROWS[] = {
#define ZOLTEN_COMMAND_ROW(name, stage, drawing) {Cmd::name, name, stage},
    ZOLTEN_COMMANDS(ZOLTEN_COMMAND_ROW)
#undef ZOLTEN_COMMAND_ROW
};

}  // namespace

// The array converts to a span that takes its length from the array type, so a row added above is
// included with no count to update. The rows have static storage duration, which keeps the
// returned view valid for as long as the program runs, and a caller may hold on to it. The element
// type is const, so callers can read the rows but not replace a body or a stage through the view.
std::span<const CommandRow> editorCommands() { return ROWS; }

// Passes on the same view that editorCommands returns, so a caller inspecting the table and the
// code running the commands work from the same rows. Call it during start-up, before keys or mouse
// events are handled: until then the main menu's mouse event finds its command not built and
// returns false, and keys are ignored like unlisted ones.
void installEditorCommands() { installCommands(editorCommands()); }

}  // namespace zolten
