/*
 * Turns command-line words and the user's defaults from the environment into one PlatformOptions,
 * and that into the machine's configuration. A table-driven Parser walks the words, stores option
 * values and passes the rest through as parameters; problems are reported in the error text. With
 * defaults there are two passes: the first result, once checked, is the starting point of the
 * second, so later values replace earlier ones.
 */
#include "platform/options.h"

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace pc {
namespace {

constexpr uint32_t MIN_HEAP_KB = 16, MAX_HEAP_KB = 1024 * 1024;
constexpr int MIN_COLS = 80, MIN_ROWS = 25, MAX_SIDE = 999;
constexpr int MAX_ESC_DELAY_MS = 10000;

// Accepts a decimal number only when it fills the whole text: "80" passes, while "80k", "+80" and
// a number too large for long long fail. After a failure value must not be used, as it may be
// unset.
bool parseNumber(const std::string& text, long long& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// For "132x60" the x is at index 3, leaving "132" and "60". A second x makes the rows fail to
// parse. cols and rows are written only on success.
bool parseScreen(const std::string& text, int& cols, int& rows) {
  size_t x = text.find_first_of("xX");
  long long c, r;
  if (x == std::string::npos || !parseNumber(text.substr(0, x), c) || !parseNumber(text.substr(x + 1), r))
    return false;
  if (c < MIN_COLS || r < MIN_ROWS || c > MAX_SIDE || r > MAX_SIDE) return false;
  cols = int(c);
  rows = int(r);
  return true;
}

// One pass over args, held by reference, so they must outlive it. out may already hold the results
// of an earlier pass.
struct Parser {
  const std::vector<std::string>& args;
  PlatformOptions out;
  size_t i = 0;

  void fail(const std::string& message) {
    // Keeps the first error; parsing goes on, and later ones are dropped.
    if (out.error.empty()) out.error = message;
  }

  // The value of an option: after "=", or the next argument.
  std::optional<std::string> value(const std::string& name, const std::optional<std::string>& inline_) {
    if (inline_) return inline_;
    // Moving i makes the loop in run() skip the value. The next word is taken whatever it looks
    // like: "--keys --help" makes "--help" the script.
    if (i + 1 < args.size()) return args[++i];
    fail("option " + name + " needs a value");
    return std::nullopt;
  }

  // What an option does with its value (an empty one for a flag).
  using Apply = void (Parser::*)(const std::string& value);

  void setKeys(const std::string& v) { out.keys = v; }
  void setKeysFile(const std::string& v) { out.keysFile = v; }
  void setDump(const std::string& v) { out.dumpFile = v; }
  void setClipboard(const std::string& v) { out.clipboardFile = v; }
  void setScreen(const std::string& v) {
    int cols, rows;
    if (parseScreen(v, cols, rows)) {
      out.screenCols = cols;
      out.screenRows = rows;
    } else {
      fail("--screen wants COLSxROWS, at least 80x25 and at most 999x999: \"" + v + "\"");
    }
  }
  void setHeap(const std::string& v) {
    long long number;
    // The limits widen to long long in these comparisons, so a negative number stays negative and
    // is refused.
    if (parseNumber(v, number) && number >= MIN_HEAP_KB && number <= MAX_HEAP_KB)
      out.heapKB = uint32_t(number);
    else
      fail("--heap wants a size in K from " + std::to_string(MIN_HEAP_KB) + " to " + std::to_string(MAX_HEAP_KB) +
           ": \"" + v + "\"");
  }
  void setEscDelay(const std::string& v) {
    long long number;
    // 0 is accepted and differs from an option not given, which leaves escDelayMs empty.
    if (parseNumber(v, number) && number >= 0 && number <= MAX_ESC_DELAY_MS) out.escDelayMs = int(number);
    else fail("--esc-delay wants milliseconds from 0 to " + std::to_string(MAX_ESC_DELAY_MS) + ": \"" + v + "\"");
  }
  void setScale(const std::string& v) {
    long long number;
    if (parseNumber(v, number) && number >= 1 && number <= MAX_SCALE) out.scale = int(number);
    else fail("--scale wants a whole number from 1 to " + std::to_string(MAX_SCALE) + ": \"" + v + "\"");
  }
  void setWindow(const std::string&) { out.window = true; }
  void setNoEms(const std::string&) { out.noEms = true; }
  void setNoMouse(const std::string&) { out.noMouse = true; }
  void setCp866(const std::string&) { out.cp866 = true; }
  void setLargestMode(const std::string&) { out.largestMode = true; }
  void setBrightBackground(const std::string&) { out.brightBackground = true; }
  void setPlainExit(const std::string&) { out.plainExit = true; }
  void setHelp(const std::string&) { out.help = true; }
  void setVersion(const std::string&) { out.version = true; }

  struct Entry {
    LongOption option;
    Apply apply;
  };
  // The one list of the long options: the parser, the message for an unknown one and longOptions()
  // all read it, so an option cannot be accepted without being listed.
  static constexpr Entry TABLE[] = {
      {{"--keys", "SCRIPT"}, &Parser::setKeys},
      {{"--keys-file", "FILE"}, &Parser::setKeysFile},
      {{"--dump", "FILE"}, &Parser::setDump},
      {{"--clipboard", "FILE"}, &Parser::setClipboard},
      {{"--screen", "COLSxROWS"}, &Parser::setScreen},
      {{"--heap", "K"}, &Parser::setHeap},
      {{"--no-ems", nullptr}, &Parser::setNoEms},
      {{"--no-mouse", nullptr}, &Parser::setNoMouse},
      {{"--cp866", nullptr}, &Parser::setCp866},
      {{"--largest-mode", nullptr}, &Parser::setLargestMode},
      {{"--window", nullptr}, &Parser::setWindow},
      {{"--scale", "N"}, &Parser::setScale},
      {{"--esc-delay", "MS"}, &Parser::setEscDelay},
      {{"--bright-background", nullptr}, &Parser::setBrightBackground},
      {{"--plain-exit", nullptr}, &Parser::setPlainExit},
      {{"--help", nullptr}, &Parser::setHelp},
      {{"--version", nullptr}, &Parser::setVersion},
  };

  static std::string knownNames() {
    std::string names;
    for (const Entry& e : TABLE) names += (names.empty() ? "" : ", ") + std::string(e.option.name);
    return names;
  }

  // Finds the name by exact match, so an abbreviation is an unknown option. The entry's valueName
  // decides whether a value is fetched or refused.
  void option(const std::string& name, const std::optional<std::string>& inline_) {
    for (const Entry& e : TABLE) {
      if (name != e.option.name) continue;
      if (!e.option.valueName) {
        // Even an empty value counts: "--no-ems=" is refused.
        if (inline_) fail("option " + name + " takes no value");
        else (this->*e.apply)("");
      } else if (auto v = value(name, inline_)) {
        (this->*e.apply)(*v);
      }
      return;
    }
    fail("unknown option " + name + "; the options are " + knownNames() + " (see --help)");
  }

  // Walks the words once, then checks the combinations, which has to wait for the end because
  // options may come in any order.
  PlatformOptions run() {
    bool optionsEnded = false;
    for (; i < args.size(); i++) {
      const std::string& arg = args[i];
      if (optionsEnded || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
        // The "--" stays for the editor's own command line: names after it are names whatever
        // they begin with.
        if (arg == "--" && !optionsEnded) optionsEnded = true;
        out.params.push_back(arg);
        continue;
      }
      // Only the first = splits, so "--keys=a=b" gives the value "a=b".
      size_t eq = arg.find('=');
      if (eq == std::string::npos) option(arg, std::nullopt);
      else option(arg.substr(0, eq), arg.substr(eq + 1));
    }
    // These checks run in each pass, so the defaults must be consistent by themselves: "--scale 2"
    // there needs "--window" there too.
    if (out.keys && out.keysFile) fail("--keys and --keys-file cannot both be given");
    if (out.dumpFile && !out.headless()) fail("--dump needs --keys or --keys-file");
    if (out.clipboardFile && !out.headless()) fail("--clipboard needs --keys or --keys-file");
    if (out.window && out.headless()) fail("--window and --keys cannot both be given");
    if (out.scale && !out.window) fail("--scale needs --window");
    return out;
  }
};

}  // namespace

PlatformOptions parsePlatformOptions(const std::vector<std::string>& args) { return Parser{args, {}}.run(); }

namespace {

// What the defaults may not hold: a run of its own (a key script, a dump, the usage, the
// version) or a file, which belongs to each start.
std::string refusedInDefaults(const PlatformOptions& d) {
  if (d.headless() || d.dumpFile) return "--keys, --keys-file and --dump belong on the command line";
  if (d.help || d.version) return "--help and --version belong on the command line";
  // Judged by the first character alone: "/T4" passes, "notes.txt" does not.
  for (const std::string& p : d.params)
    if (p.empty() || (p[0] != '/' && p[0] != '-')) return "only options and switches, no file: \"" + p + "\"";
  return {};
}

}  // namespace

PlatformOptions parsePlatformOptions(const std::vector<std::string>& defaults, const std::vector<std::string>& args) {
  PlatformOptions base = Parser{defaults, {}}.run();
  if (base.error.empty()) base.error = refusedInDefaults(base);
  // An error in the defaults ends the work before args is read; the prefix tells the user where it
  // came from.
  if (!base.error.empty()) {
    base.error = "$ZOLTEN: " + base.error;
    return base;
  }
  // Kept apart so that params ends up with only the command line's own words; clear() makes sure
  // the moved-from vector is empty.
  base.defaultSwitches = std::move(base.params);
  base.params.clear();
  // The command line's options come after the defaults', and so win.
  return Parser{args, std::move(base)}.run();
}

// Quotes switch splitting at blanks off and on and are dropped themselves: /T4 "a b"c gives the
// words /T4 and a bc. An unclosed quote runs to the end of the text, and a word cannot contain a
// quote character.
std::vector<std::string> splitDefaults(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      // Set by the quote itself, so that a pair of quotes with nothing inside still yields an
      // empty word.
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::vector<std::string> environmentDefaults() {
  const char* value = std::getenv("ZOLTEN");
  return value ? splitDefaults(value) : std::vector<std::string>{};
}

// The copied entries point at string literals, so they stay valid for the whole run.
std::vector<LongOption> longOptions() {
  std::vector<LongOption> options;
  for (const Parser::Entry& e : Parser::TABLE) options.push_back(e.option);
  return options;
}

bool plainExitWanted(const PlatformOptions& options) {
  // The variable counts only when it is exactly 1, and no value of it cancels the option.
  const char* variable = std::getenv("ZOLTEN_PLAIN_EXIT");
  return options.plainExit || (variable && std::string_view(variable) == "1");
}

MachineConfig machineConfigFor(const PlatformOptions& options, int displayCols, int displayRows) {
  MachineConfig config;
  config.heapKB = options.heapKB;
  config.ems = !options.noEms;
  config.mouse = !options.noMouse;
  config.textsIn866 = options.cp866;
  // --cp866 settles the code page without asking the environment.
  config.plainTexts = options.cp866 ? LocaleCodePage::CP866 : environmentCodePage();
  // screenCols and screenRows are set together by setScreen, so a size never mixes --screen with
  // the display's own.
  config.displayCols = options.screenCols.value_or(displayCols);
  config.displayRows = options.screenRows.value_or(displayRows);
  return config;
}

}  // namespace pc
