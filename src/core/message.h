// The message line (row 2): messages, questions' texts and its fill pattern.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/linestr.h"

namespace zolten {

enum MessageForm : uint8_t {
  MESSAGE_PLAIN = 0,  // stays until the message line is next cleared
  MESSAGE_ERROR = 1,  // shown until a key is pressed or ERROR_SHOW_MS have passed, then cleared
};
constexpr int ERROR_SHOW_MS = 2000;

void clearMessageLine();
void showMessage(const LineStr& text, MessageForm form = MESSAGE_PLAIN);
void showMessage(std::string_view cp866Text, MessageForm form = MESSAGE_PLAIN);

}  // namespace zolten
