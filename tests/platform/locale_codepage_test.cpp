// The code page of the user's locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/locale_codepage.h"

namespace {

using pc::LocaleCodePage;

// Case and dashes do not matter in these spellings. The empty name and ANSI_X3.4-1968, the C
// library's name for plain ASCII, both give CP866.
TEST(LocaleCodePage, CharacterSetsByAnyOfTheirSpellings) {
  const struct {
    const char* codeset;
    LocaleCodePage page;
  } cases[] = {
      {"UTF-8", LocaleCodePage::UTF8},          {"utf8", LocaleCodePage::UTF8},
      {"CP1251", LocaleCodePage::CP1251},       {"cp1251", LocaleCodePage::CP1251},
      {"WINDOWS-1251", LocaleCodePage::CP1251}, {"IBM866", LocaleCodePage::CP866},
      {"CP866", LocaleCodePage::CP866},         {"ANSI_X3.4-1968", LocaleCodePage::CP866},
      {"KOI8-R", LocaleCodePage::KOI8R},        {"koi8r", LocaleCodePage::KOI8R},
      {"", LocaleCodePage::CP866},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::codePageOfCodeset(c.codeset), c.page) << c.codeset;
}

// Sets the three variables for the test's time and gives the old values back.
class LocaleVariables {
 public:
  LocaleVariables(const char* all, const char* ctype, const char* lang) {
    set("LC_ALL", all, 0);
    set("LC_CTYPE", ctype, 1);
    set("LANG", lang, 2);
  }
  ~LocaleVariables() {
    // The order must match the indexes the constructor passes to set, or a value would go back to
    // the wrong variable.
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (int i = 0; i < 3; i++) {
      if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
      else unsetenv(names[i]);
    }
  }

 private:
  void set(const char* name, const char* value, int i) {
    // The old value is copied into a string before setenv runs, since a later change of the
    // environment may invalidate getenv's pointer.
    if (const char* old = std::getenv(name)) saved_[i] = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Empty means the variable was not set, so the destructor removes it; a variable that was set
  // but empty gets its empty value back.
  std::optional<std::string> saved_[3];
};

// LC_ALL comes before LC_CTYPE, and that before LANG. A "C" in LC_ALL therefore gives CP866
// although LANG names UTF-8. In "ru_RU.utf8@euro" the part after the @ does not count.
TEST(LocaleCodePage, TheFirstVariableSetChoosesAsTheCLibraryDoes) {
  const struct {
    const char *all, *ctype, *lang;
    LocaleCodePage page;
  } cases[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", LocaleCodePage::UTF8},
      {nullptr, nullptr, "C.UTF-8", LocaleCodePage::UTF8},
      {nullptr, "ru_RU.CP1251", "C.UTF-8", LocaleCodePage::CP1251},
      {"C", "ru_RU.CP1251", "ru_RU.UTF-8", LocaleCodePage::CP866},
      {"", "ru_RU.utf8@euro", nullptr, LocaleCodePage::UTF8},  // an empty one counts as unset
      {nullptr, nullptr, "ru_RU.KOI8-R", LocaleCodePage::KOI8R},
      {nullptr, nullptr, nullptr, LocaleCodePage::CP866},
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so each row starts from the variables the test found.
    LocaleVariables variables(c.all, c.ctype, c.lang);
    EXPECT_EQ(pc::environmentCodePage(), c.page)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
