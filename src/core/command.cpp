/*
 * Expands the command list into name and drawing tables indexed by Cmd, and keeps the installed
 * bodies in a third table with the same index. Running a command looks up its row there, so
 * nothing runs until the rows have been installed.
 */
#include "core/command.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>

#include "core/stages.h"

namespace zolten {

namespace {

constexpr std::string_view COMMAND_NAMES[] = {
    "",
#define ZOLTEN_COMMAND_NAME(name, stage, drawing) #name,
    ZOLTEN_COMMANDS(ZOLTEN_COMMAND_NAME)
#undef ZOLTEN_COMMAND_NAME
};
// Entry 0 stands for Cmd::NONE, so CursorUp, the first row, is index 1 in the enum and the tables.
static_assert(std::size(COMMAND_NAMES) == static_cast<size_t>(Cmd::COUNT));

constexpr Drawing COMMAND_DRAWINGS[] = {
    Drawing::UP_TO_DATE,
#define ZOLTEN_COMMAND_DRAWING(name, stage, drawing) Drawing::drawing,
    ZOLTEN_COMMANDS(ZOLTEN_COMMAND_DRAWING)
#undef ZOLTEN_COMMAND_DRAWING
};

constexpr size_t index(Cmd id) { return static_cast<size_t>(id); }

std::array<CommandRow, index(Cmd::COUNT)> installed{};

}  // namespace

std::string_view commandName(Cmd id) { return id < Cmd::COUNT ? COMMAND_NAMES[index(id)] : ""; }

Drawing commandDrawing(Cmd id) { return id < Cmd::COUNT ? COMMAND_DRAWINGS[index(id)] : Drawing::UP_TO_DATE; }

std::optional<Cmd> commandNamed(std::string_view name) {
  // Starts at 1 so that an empty name gives nullopt, not Cmd::NONE.
  for (size_t i = 1; i < std::size(COMMAND_NAMES); i++)
    if (COMMAND_NAMES[i] == name) return static_cast<Cmd>(i);
  return std::nullopt;
}

void installCommands(std::span<const CommandRow> rows) {
  installed = {};
  // Of two rows with the same id the later wins.
  for (const CommandRow& row : rows)
    if (row.id > Cmd::NONE && row.id < Cmd::COUNT) installed[index(row.id)] = row;
}

bool commandBuilt(Cmd id) { return id > Cmd::NONE && id < Cmd::COUNT && installed[index(id)].body != nullptr; }

void runCommand(Cmd id, Stage whenMissing) {
  if (!commandBuilt(id)) {
    enterStage(whenMissing);
    return;
  }
  const CommandRow& row = installed[index(id)];
  // The stage is entered before the body runs, so that a stage the body enters itself replaces it.
  enterStage(row.stage);
  row.body();
}

}  // namespace zolten
