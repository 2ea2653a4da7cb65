// The editor's part of the headless dump: its state fields and the current text's lines, as JSON.
#pragma once
#include <string>

std::string stateJson();
std::string linesJson();
