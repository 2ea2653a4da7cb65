// The whole run of the editor: start-up, the main loop and the exit handler.
#pragma once
#include <string>
#include <vector>

namespace zolten {

// How the run's exit code tells what became of the texts.
enum class ExitStatuses {
  // 0 saved with F2 and unchanged since, 1 saved on leaving, 2 never changed, 3 changes
  // discarded; a run-time failure's number above 3.
  DETAILED,
  // For programs that take any status but 0 as the editor's failure (git, crontab, sudoedit):
  // 0 whenever the editor ended normally, whatever became of the text by the user's choice; the
  // failure's number when a failure ended it, 1 when a text could not even be set up.
  PLAIN,
};

// Runs the editor on a command line (parameters after the program name as the shell gave them,
// in UTF-8; the platform's long options already removed): each text it names in its turn, the
// next when the previous is left, each with the user's default switches (no file among them)
// and then the command line's. The exit code is the
// worst (the highest) of the texts'; a failure ends the whole run. Runs the exit handler at the
// end of every text.
int runEditor(const std::vector<std::string>& params, const std::vector<std::string>& defaultSwitches = {},
              ExitStatuses statuses = ExitStatuses::DETAILED);

}  // namespace zolten
