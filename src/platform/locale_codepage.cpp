#include "platform/locale_codepage.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

namespace pc {

LocaleCodePage codePageOfCodeset(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  if (name == "UTF8") return LocaleCodePage::UTF8;
  if (name == "CP1251" || name == "WINDOWS1251" || name == "MSCP1251") return LocaleCodePage::CP1251;
  return LocaleCodePage::CP866;
}

LocaleCodePage environmentCodePage() {
  // A locale object of its own: the process's locale (which the C library's output uses) stays
  // the "C" it started with.
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return LocaleCodePage::CP866;
  const LocaleCodePage page = codePageOfCodeset(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  return page;
}

}  // namespace pc
