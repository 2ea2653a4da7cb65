// Running another program and waiting for it (the front-ends' runProgram).
#pragma once
#include <string>
#include <vector>

namespace pc::process {

// Runs argv (argv[0] looked up on PATH when it has no "/") and waits for it to end. With
// detachedInput its standard input is /dev/null; output goes where ours goes. Returns its exit
// code (128 + signal when it was killed), or -1 when it could not be started.
int runAndWait(const std::vector<std::string>& argv, bool detachedInput);

}  // namespace pc::process
