#include "platform/locale_codepage.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

namespace pc {
namespace {

// The locale for characters as the C library chooses it: the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty.
std::string_view characterLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return {};
}

// The character set a locale name carries: "ru_RU.UTF-8@x" gives "UTF-8"; empty when it names
// none.
std::string_view codesetInName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

// What the C library says of a locale whose name carries no character set ("ru_RU").
std::string libraryCodeset() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return {};
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

}  // namespace

LocaleCodePage codePageOfCodeset(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  if (name == "UTF8") return LocaleCodePage::UTF8;
  if (name == "CP1251" || name == "WINDOWS1251" || name == "MSCP1251") return LocaleCodePage::CP1251;
  if (name == "KOI8R") return LocaleCodePage::KOI8R;
  return LocaleCodePage::CP866;
}

LocaleCodePage environmentCodePage() { return codePageOfCodeset(environmentCodeset()); }

std::string environmentCodeset() {
  // The name's own character set first: a statically linked C library knows only the locales
  // built into it, and answers "ANSI_X3.4-1968" for every other (C.UTF-8 among them).
  const std::string_view named = codesetInName(characterLocaleName());
  if (!named.empty()) return std::string(named);
  return libraryCodeset();
}

}  // namespace pc
