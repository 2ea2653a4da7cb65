// How the command line is split into switches, texts and their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmdline.h"

using namespace zolten;

namespace {

// A plain copy of the fields under test, so that whole lists can be compared with one EXPECT_EQ.
struct Text {
  std::string path;  // "<stdin>" for the standard input
  // Both stay 0 when no place was given; a place without a column, such as +5, leaves column 0.
  int line = 0, column = 0;
  bool operator==(const Text&) const = default;
};

// Standard input gets a marker of its own, which keeps a lone "-" apart from the file named "-"
// that may follow "--".
std::vector<Text> textsOf(const CommandLine& line) {
  std::vector<Text> out;
  for (const TextArgument& t : line.texts) out.push_back({t.standardInput ? "<stdin>" : t.hostPath, t.line, t.column});
  return out;
}

// The cases with a leading slash depend on the machine's folders: /tmp has to exist, /J and
// /no-such-folder must not. A place waits for the next text even across a switch, as in +5 /G a.
TEST(CommandLineSplit, SwitchesTextsAndPlaces) {
  const struct {
    std::vector<std::string> params;
    std::vector<std::string> switches;
    std::vector<Text> texts;
  } cases[] = {
      {{"a.txt"}, {}, {{"a.txt"}}},
      {{"a.txt", "b.txt"}, {}, {{"a.txt"}, {"b.txt"}}},
      {{"a.txt", "-J", "b.txt"}, {"-J"}, {{"a.txt"}, {"b.txt"}}},
      {{"/J"}, {"/J"}, {}},
      {{"/J/G", "f"}, {"/J/G"}, {{"f"}}},                  // its folder /J does not exist
      {{"/tmp/x"}, {}, {{"/tmp/x"}}},                      // the last: an absolute path
      {{"/tmp/x", "/J"}, {"/tmp/x", "/J"}, {}},            // before a switch: a switch, as always
      {{"/tmp/a", "/tmp/b"}, {}, {{"/tmp/a"}, {"/tmp/b"}}},
      {{"/no-such-folder/a", "b"}, {"/no-such-folder/a"}, {{"b"}}},
      {{"+5", "a", "+3:7", "b"}, {}, {{"a", 5, 0}, {"b", 3, 7}}},
      {{"+5", "/G", "a"}, {"/G"}, {{"a", 5, 0}}},
      {{"+abc"}, {}, {{"+abc"}}},                          // no place: a name
      {{"+5:x", "a"}, {}, {{"+5:x"}, {"a"}}},
      {{"-"}, {}, {{"<stdin>"}}},
      {{"-", "a"}, {}, {{"<stdin>"}, {"a"}}},
      {{"-x"}, {"-x"}, {}},
      {{"--", "-x", "-", "+5", "/J"}, {}, {{"-x"}, {"-"}, {"+5"}, {"/J"}}},
      {{"/J", "--", "--"}, {"/J"}, {{"--"}}},
      {{""}, {""}, {}},
  };
  for (const auto& c : cases) {
    const CommandLine line = splitCommandLine(c.params);
    std::string what;
    // The brackets show where each parameter ends in a failure message and make an empty one
    // visible as [].
    for (const std::string& p : c.params) what += "[" + p + "]";
    EXPECT_EQ(line.switches, c.switches) << what;
    EXPECT_EQ(textsOf(line), c.texts) << what;
  }
}

// With no text to take it, the place ends up in the command line's own line and column instead of
// making an entry in texts.
TEST(CommandLineSplit, APlaceAfterTheLastTextIsKeptForAnUnnamedText) {
  const CommandLine alone = splitCommandLine({"+12:3"});
  EXPECT_TRUE(alone.texts.empty());
  EXPECT_EQ(alone.line, 12);
  EXPECT_EQ(alone.column, 3);
}

}  // namespace
