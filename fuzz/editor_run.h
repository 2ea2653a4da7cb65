// A whole headless run of the editor inside the fuzz target's process, for the targets that give
// it a data file: in a folder of its own (the current directory, the state folder inside it), on
// a key script the target fixes. A run-time failure of the editor is a finding: it aborts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_run {

// Makes the folder and goes there; once, before the first run.
void enterFolder();

// A file of the folder.
void put(const std::string& name, const uint8_t* data, size_t size);
void put(const std::string& name, const std::string& bytes);
std::string get(const std::string& name);

// Runs the editor with the parameters (switches, then the text's name) on the script, to its end
// or to the end of the script; its exit code. Aborts, saying which, on a run-time failure.
int runEditor(const std::string& script, const std::vector<std::string>& params, uint32_t heapKB = 9000);

}  // namespace fuzz_run
