// --help, --version and the documentation: every option and switch the program takes is
// described in the usage of both languages, both manual pages, the README and the help text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/options.h"
#include "platform/usage.h"
#include "support/json.h"
#include "support/run_editor.h"
#include "support/run_program.h"

namespace {

// The switches of the DOS command line, as the documentation writes them.
const char* const SWITCHES[] = {"/T", "/P", "/C", "/nn", "/J", "/G", "/K", "/L", "/D"};

// Splits on spaces outside double quotes and drops the quotes, so `"a b" c` gives `a b` and `c`.
// The flag any says that an argument has begun: a pair of quotes with nothing between them still
// yields an empty argument, while a run of spaces yields none. A quote left open reaches to the
// end of the text.
std::vector<std::string> splitArguments(const std::string& text) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

// The position moves past the inserted text, so a replacement that contains what is not searched
// again. what must not be empty: an empty string is found at every position and the loop would not
// end.
void eraseAll(std::string& text, const std::string& what, const std::string& with = "") {
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) text.replace(at, what.size(), with);
}

// A manual page's source as it reads: the alternating-font macros join their arguments, font
// changes go, "\-" is a hyphen.
std::string manualText(const std::string& source) {
  std::istringstream in(source);
  std::string line, text;
  while (std::getline(in, line)) {
    if (line.size() >= 3 && line[0] == '.' && std::string("BIR").find(line[1]) != std::string::npos &&
        std::string("BIR").find(line[2]) != std::string::npos) {
      std::string joined;
      for (const std::string& a : splitArguments(line.substr(3))) joined += a;
      // The single-font macros keep the spaces of their text, so only the three characters of the
      // macro itself are cut.
      line = joined;
    } else if (line.rfind(".B ", 0) == 0 || line.rfind(".I ", 0) == 0) {
      line = line.substr(3);
    }
    text += line + "\n";
  }
  // Escapes can stand inside an option name, so they go before anything is searched:
  // `\fB\-\-help\fR` ends up as `--help`.
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) eraseAll(text, font);
  eraseAll(text, "\\&");
  eraseAll(text, "\\-", "-");
  return text;
}

// True when name occurs in text as a whole word: "--keys" does not count inside "--keys-file".
bool mentions(const std::string& text, const std::string& name) {
  // A rejected hit does not end the search, so a name that first occurs inside a longer one is
  // still found further on.
  for (size_t at = 0; (at = text.find(name, at)) != std::string::npos; at++) {
    // Only the character after the name is tested, not the one before it. The cast matters because
    // isalnum takes no negative values and the bytes of UTF-8 Cyrillic are negative where char is
    // signed.
    size_t end = at + name.size();
    if (end == text.size() || !(std::isalnum(uint8_t(text[end])) || text[end] == '-')) return true;
  }
  return false;
}

// The name only labels failure messages; the text is what gets searched.
struct Document {
  std::string name, text;
};

// The manual pages go through manualText because their escapes and macros would hide the option
// names. The README and the help source are searched as they are stored.
std::vector<Document> documents() {
  const std::string source = ZOLTEN_SOURCE_DIR;
  pc::UsagePlaces places{"/usr/share/zolten/zolten.hlp", true, "/usr/share/doc/zolten/README.md"};
  return {
      {"--help (English)", pc::usageText(false, places)},
      {"--help (Russian)", pc::usageText(true, places)},
      {"zolten.1", manualText(readFile(source + "/docs/zolten.1"))},
      {"ru/zolten.1", manualText(readFile(source + "/docs/ru/zolten.1"))},
      {"README.md", readFile(source + "/README.md")},
      {"zolten.hlp", readFile(source + "/data/zolten.hlp.utf8")},
  };
}

// The long options come from the program's own table, so a new one fails here until all the
// documents describe it. The switches come from the SWITCHES list, so a new switch is checked only
// once it is added there.
TEST(Usage, EveryOptionAndSwitchIsDocumentedEverywhere) {
  for (const Document& d : documents()) {
    // The assertion ends the whole test at the first text of 1000 bytes or less, which reports one
    // short document in place of a failure for each option.
    ASSERT_GT(d.text.size(), 1000u) << d.name << " is missing";
    for (const pc::LongOption& o : pc::longOptions()) EXPECT_TRUE(mentions(d.text, o.name)) << o.name << " in " << d.name;
    // A switch is followed by its argument ("/Td"), so it is looked for as it begins.
    for (const char* s : SWITCHES) EXPECT_NE(d.text.find(s), std::string::npos) << s << " in " << d.name;
  }
}

// The variable of the user's defaults, with an example of it, is in the usage in both languages,
// both manual pages and the README.
TEST(Usage, TheDefaultsVariableIsDocumentedWithAnExample) {
  for (const Document& d : documents()) {
    if (d.name == "zolten.hlp") continue;
    EXPECT_NE(d.text.find("ZOLTEN=\"--largest-mode /T4\""), std::string::npos) << d.name;
  }
}

// Name and value must stand next to each other with one space between them. The Russian page is
// held to the same valueName, so the value's name is not translated there.
TEST(Usage, ManualPageValuesAreTheUsagesValues) {
  // An option that takes a value is documented with the value's name in the manual pages.
  for (const char* page : {"/docs/zolten.1", "/docs/ru/zolten.1"}) {
    std::string text = manualText(readFile(std::string(ZOLTEN_SOURCE_DIR) + page));
    for (const pc::LongOption& o : pc::longOptions()) {
      // A null valueName marks an option that takes no value.
      if (!o.valueName) continue;
      EXPECT_NE(text.find(std::string(o.name) + " " + o.valueName), std::string::npos) << o.name << " in " << page;
    }
  }
}

TEST(Usage, TheManualPagesCarryTheProgramsVersion) {
  for (const char* page : {"/docs/zolten.1", "/docs/ru/zolten.1"}) {
    std::string text = readFile(std::string(ZOLTEN_SOURCE_DIR) + page);
    // Cuts out the title line from ".TH " up to its line end. The closing quote is part of what is
    // looked for, so a program version 1.2 does not match a page that says 1.20.
    std::string th = text.substr(text.find(".TH "), text.find('\n', text.find(".TH ")) - text.find(".TH "));
    EXPECT_NE(th.find("\"zolten " ZOLTEN_VERSION "\""), std::string::npos) << page << ": " << th;
  }
}

TEST(Usage, TheUsageFitsAnEightyColumnTerminal) {
  // The short paths keep the measurement on the fixed wording of the usage, not on the length of a
  // folder name.
  pc::UsagePlaces places{"/h", true, "/r"};
  for (bool russian : {false, true}) {
    std::istringstream in(pc::usageText(russian, places));
    std::string line;
    while (std::getline(in, line)) {
      size_t columns = 0;
      // Counts characters, not bytes, since a Cyrillic letter takes two bytes in UTF-8. decodeUtf8
      // moves i forward itself, which is why the loop header only counts columns.
      for (size_t i = 0; i < line.size(); columns++) pc::cp866::decodeUtf8(line, i);
      EXPECT_LE(columns, 79u) << line;
    }
  }
}

// The three values are passed as arguments, so the test does not depend on the environment it runs
// in. The first variable that is neither null nor empty decides, and only its language part
// counts: ru_UA.KOI8-U is Russian, uk_UA.UTF-8 is not.
TEST(Usage, RussianWhenTheLocaleThatCountsIsRussian) {
  struct Case {
    const char *lcAll, *lcMessages, *lang;
    bool russian;
  } cases[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", true},
      {nullptr, nullptr, "en_US.UTF-8", false},
      {nullptr, nullptr, nullptr, false},
      {"C", nullptr, "ru_RU.UTF-8", false},       // LC_ALL overrides LANG
      {"", "ru_RU.UTF-8", "en_US.UTF-8", true},   // an empty variable counts as unset
      {nullptr, "en_GB", "ru_RU", false},         // LC_MESSAGES before LANG
      {"ru_UA.KOI8-U", "en_GB", nullptr, true},
      {nullptr, nullptr, "uk_UA.UTF-8", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::russianLocale(c.lcAll, c.lcMessages, c.lang), c.russian)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(ProgramOptions, HelpIsInTheUsersLanguageAndEndsTheProgram) {
  struct Case {
    const char* lang;
    const char* expected;
  } cases[] = {{"LANG=ru_RU.UTF-8", "Вызов: zolten"}, {"LANG=de_DE.UTF-8", "Usage: zolten"}};
  for (const Case& c : cases) {
    // LC_ALL and LC_MESSAGES are passed empty, which counts as unset, so LANG decides whatever the
    // tests' own environment holds.
    ProgramRun run = runProgram({ZOLTEN_BINARY, "--help"}, "", {"LC_ALL=", "LC_MESSAGES=", c.lang});
    EXPECT_EQ(run.exitCode, 0) << c.lang;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST(ProgramOptions, FromTheBuildTreeHelpNamesTheBuildsDataFolder) {
  // LC_ALL=C selects the English text, which the "(F1 in the editor)" below depends on.
  ProgramRun run = runProgram({ZOLTEN_BINARY, "--help"}, makeTempDir(), {"LC_ALL=C"});
  // canonical() resolves symbolic links, so the expected path is the real one even when the build
  // folder is reached through a link.
  std::string dataFolder = std::filesystem::canonical(ZOLTEN_BUILD_DIR).string() + "/data";
  EXPECT_NE(run.out.find(": " + dataFolder + "/zolten.hlp (F1 in the editor)"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dataFolder + "/zolten.hlp"));
}

TEST(ProgramOptions, VersionPrintsTheVersion) {
  ProgramRun run = runProgram({ZOLTEN_BINARY, "--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "zolten " ZOLTEN_VERSION "\n");
}

TEST(ProgramOptions, AnUnknownOptionNamesTheKnownOnes) {
  // The bad option ends the run although a file name follows it, and the complaint goes to stderr
  // with nothing on stdout.
  ProgramRun run = runProgram({ZOLTEN_BINARY, "--hepl", "text.txt"});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("unknown option --hepl"), std::string::npos) << run.err;
  for (const pc::LongOption& o : pc::longOptions())
    EXPECT_TRUE(mentions(run.err, o.name)) << o.name << " in " << run.err;
}

TEST(ProgramOptions, DashHAndSlashQuestionMarkAreIgnoredSwitches) {
  // They are switch letters the editor does not know: it starts as without them.
  std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "text\r\n");
  struct Case {
    std::vector<std::string> args;
    const char* fileName;
    std::vector<std::string> lines;
  } cases[] = {
      {{"-h"}, "", {""}},
      {{"/?"}, "", {""}},
      {{"-h", "t.txt"}, "t.txt", {"text"}},
      {{"/?", "t.txt"}, "t.txt", {"text"}},
  };
  // Without a file name the editor holds one empty line and no name; with one it loads the file,
  // so neither "-h" nor "/?" is mistaken for a file.
  for (const Case& c : cases) {
    HeadlessRun run = runHeadless("", c.args, dir);
    EXPECT_EQ(run.exitCode, 124) << c.args[0] << run.stderrText;
    EXPECT_EQ(run.state()["fileName"].string, c.fileName);
    EXPECT_EQ(run.lines(), c.lines);
  }
}

}  // namespace
