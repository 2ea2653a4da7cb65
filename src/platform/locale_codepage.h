// The code page the user's locale writes texts in: what a text that shows none of its own takes
// (a file of plain ASCII, an empty or a new one).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

enum class LocaleCodePage : uint8_t { CP866, CP1251, UTF8, KOI8R };

// The code page of a character set as nl_langinfo(CODESET) names it ("UTF-8", "CP1251",
// "IBM866" ...): UTF-8, 1251 and KOI8-R by any of their spellings, 866 for every other.
LocaleCodePage codePageOfCodeset(std::string_view codeset);

// The code page of the environment's locale for characters (the first of LC_ALL, LC_CTYPE and
// LANG that is set): the character set its name carries ("ru_RU.UTF-8"), else the one
// nl_langinfo(CODESET) gives for it; 866 when neither names UTF-8 or 1251.
LocaleCodePage environmentCodePage();
// The character set itself, as named there.
std::string environmentCodeset();

}  // namespace pc
