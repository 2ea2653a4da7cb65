/*
 * Turns UTF-8 text into code page 866 bytes by delegating to `pc::cp866::fromUtf8`.
 */
#include "core/linestr.h"

#include "platform/cp866.h"

std::string cp(std::string_view utf8) { return pc::cp866::fromUtf8(utf8); }
