// The editor's part of the headless dump: its state fields and the current text's lines, as JSON.
#pragma once
#include <string>

namespace zolten {

std::string stateJson();
std::string linesJson();

}  // namespace zolten
