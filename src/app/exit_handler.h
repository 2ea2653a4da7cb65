// The exit handler, run at every end of the program: it gives the machine back and, after a
// run-time failure, reports it and offers to save.
#pragma once

namespace zolten {

// code: the exit code of a normal end (0 to 3) or the number of a run-time failure (above 3).
// Returns the program's exit code.
int exitHandler(int code);
// The end after a failure inside the exit handler itself: only the machine is given back.
int endAfterSecondFailure(int code);

}  // namespace zolten
