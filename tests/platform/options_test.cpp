/*
 * Checks how the command line is split between the platform and the editor. parsePlatformOptions
 * takes out the platform's own options, keeps the other words in params and reports a bad value in
 * error. machineConfigFor then turns the result into a machine's settings, and splitDefaults cuts
 * a line of defaults into words that can be parsed ahead of the command line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/options.h"

namespace {

using pc::parsePlatformOptions;

// A value may follow its option as the next word or after an equals sign. "--odd-name" is no known
// option, but behind the "--" it is kept as a parameter and gives no error.
TEST(PlatformOptions, PlatformOptionsAreTakenOutAndTheRestKeptInOrder) {
  pc::PlatformOptions o = parsePlatformOptions(
      {"/T", "--keys", "ab<F2>", "--dump=out.json", "--screen", "100x40", "--heap", "512", "--no-ems",
       "--no-mouse", "--esc-delay", "30", "--bright-background", "/P", "file.txt", "--", "--odd-name"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.params, (std::vector<std::string>{"/T", "/P", "file.txt", "--", "--odd-name"}))
      << "the \"--\" stays: the editor's command line reads what follows as names";
  EXPECT_EQ(o.keys, "ab<F2>");
  EXPECT_EQ(o.dumpFile, "out.json");
  EXPECT_TRUE(o.headless());
  EXPECT_EQ(o.heapKB, 512u);
  EXPECT_EQ(o.escDelayMs, 30);
  EXPECT_TRUE(o.brightBackground);
  pc::MachineConfig c = pc::machineConfigFor(o);
  EXPECT_EQ(c.displayCols, 100);
  EXPECT_EQ(c.displayRows, 40);
  EXPECT_EQ(c.heapKB, 512u);
  EXPECT_FALSE(c.ems);
  EXPECT_FALSE(c.mouse);

  // The two numbers are the display size used when no --screen is given.
  pc::MachineConfig defaults = pc::machineConfigFor(parsePlatformOptions({"a.txt"}), 120, 30);
  EXPECT_EQ(defaults.displayCols, 120);
  EXPECT_EQ(defaults.heapKB, 9000u);
  EXPECT_TRUE(defaults.ems);
}

TEST(PlatformOptions, BadValuesAreReported) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // a part of the message
  } cases[] = {
      {{"--screen", "80"}, "--screen wants COLSxROWS"},
      {{"--screen", "60x20"}, "at least 80x25"},
      {{"--heap", "lots"}, "--heap wants a size"},
      {{"--heap", "0"}, "--heap wants a size"},
      {{"--esc-delay", "-5"}, "--esc-delay wants"},
      {{"--keys"}, "--keys needs a value"},
      {{"--keys", "a", "--keys-file", "f"}, "cannot both"},
      {{"--dump", "f"}, "--dump needs --keys"},
      {{"--clipboard", "f"}, "--clipboard needs --keys"},
      {{"--window", "--scale", "9"}, "--scale wants a whole number from 1 to 8"},
      {{"--window", "--scale", "0"}, "--scale wants"},
      {{"--scale", "2"}, "--scale needs --window"},
      {{"--window", "--keys", "a"}, "--window and --keys cannot both"},
      {{"--no-ems=1"}, "takes no value"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--frobnicate"}, "--bright-background, --plain-exit, --help, --version"},
      {{"--help=yes"}, "takes no value"},
  };
  for (const Case& c : cases) {
    pc::PlatformOptions o = parsePlatformOptions(c.args);
    // A part of the message is enough, so two rows can check different pieces of the same one, as
    // the --frobnicate rows do.
    EXPECT_NE(o.error.find(c.error), std::string::npos) << c.args[0] << ": " << o.error;
  }
}

// Neither flag ends the parsing: /T4 between them and a.txt after them are still kept.
TEST(PlatformOptions, HelpAndVersionAreFlagsThatLeaveTheRestAlone) {
  pc::PlatformOptions o = parsePlatformOptions({"--version", "/T4", "--help", "a.txt"});
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
  EXPECT_EQ(o.params, (std::vector<std::string>{"/T4", "a.txt"}));
  pc::PlatformOptions plain = parsePlatformOptions({"a.txt"});
  EXPECT_FALSE(plain.help || plain.version);
}

// The words of $ZOLTEN, as a shell would split a simple line: blanks between, quotes around blanks.
TEST(PlatformOptions, TheDefaultsAreSplitAtBlanksAndQuotesHoldThem) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"--largest-mode /T4", {"--largest-mode", "/T4"}},
      {" \t/J\n/G  ", {"/J", "/G"}},
      {"\"/PAB C\" /L72", {"/PAB C", "/L72"}},
      {"/P\"a b\"c", {"/Pa bc"}},
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::splitDefaults(c.text), c.words) << c.text;
}

// The defaults' settings give way to the command line's; their switches come apart from its own.
TEST(PlatformOptions, TheCommandLineWinsOverTheDefaults) {
  // The defaults are the first list and the command line the second. The delay of 5 replaces 100,
  // and --no-mouse stays because nothing on the command line speaks against it.
  pc::PlatformOptions o = pc::parsePlatformOptions({"--esc-delay=100", "--no-mouse", "/T4"}, {"--esc-delay", "5", "/T2", "f"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.escDelayMs, 5);
  EXPECT_TRUE(o.noMouse);
  EXPECT_EQ(o.defaultSwitches, std::vector<std::string>{"/T4"});
  EXPECT_EQ(o.params, (std::vector<std::string>{"/T2", "f"}));
  // rfind with position 0 can match only at the start, so this checks that the message begins by
  // naming $ZOLTEN as the source. --dump and --clipboard are refused among the defaults.
  EXPECT_EQ(pc::parsePlatformOptions({"--dump=x"}, {}).error.rfind("$ZOLTEN: ", 0), 0u);
  EXPECT_EQ(pc::parsePlatformOptions({"--clipboard=x"}, {}).error.rfind("$ZOLTEN: ", 0), 0u);
}

}  // namespace
