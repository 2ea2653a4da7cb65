// The prompt line and questions on the message line.
#pragma once
#include <cstdint>

#include "core/linestr.h"

constexpr int PROMPT_COLUMN = 28;
constexpr int8_t ANSWER_YES = 15;
constexpr int8_t ANSWER_NO = -15;

void promptLine(LineStr& text, uint8_t mode);
int8_t ask(const LineStr& question, uint8_t cursorMode);

// The current entry of the prompt history, the answer given last; an empty entry is first filled
// from the search text of the shared search record, as the search prompt offers it.
LineStr lastPromptAnswer();
