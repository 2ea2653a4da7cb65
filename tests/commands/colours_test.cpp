#include "commands/colours.h"

#include <gtest/gtest.h>

#include <string>

using namespace zolten;

namespace {

// The attribute the line renderer reads from a mark: (G * 16 + F) mod 256 for three characters,
// F for two, an attribute of exactly 1 read as 0Dh.
int renderedAttribute(const std::string& mark) {
  const int f = static_cast<uint8_t>(mark[1]);
  const int attr = mark.size() == 3 ? (static_cast<uint8_t>(mark[2]) * 16 + f) % 256 : f;
  return attr == 1 ? 0x0D : attr;
}

// Every colour pair the dialog can choose: no character of the mark is 13 (a line cannot hold
// it), and the renderer reads back the chosen colours, except blue on black, which the renderer
// would read as light magenta and the dialog writes as dark grey.
TEST(ColourMark, EveryPairReadsBackWithoutACarriageReturn) {
  for (int g = 0; g < 16; g++) {
    for (int f = 0; f < 16; f++) {
      SCOPED_TRACE("foreground " + std::to_string(f) + ", background " + std::to_string(g));
      const std::string mark = colourMark(SCOPE_TO_END, static_cast<uint8_t>(f), static_cast<uint8_t>(g));
      EXPECT_EQ(mark.find('\r'), std::string::npos);
      EXPECT_EQ(mark.size(), g > 0 ? 3u : 2u);
      EXPECT_EQ(renderedAttribute(mark), f == 1 && g == 0 ? 0x08 : g * 16 + f);
    }
  }
}

TEST(ColourMark, TheIntroducerTellsTheScope) {
  struct Case {
    ColourScope scope;
    uint8_t f, g;
    std::string mark;
  };
  using namespace std::string_literals;
  for (const Case& c : {Case{SCOPE_WORD, 4, 2, "\x02\x04\x02"}, Case{SCOPE_LINE, 14, 1, "\x00\x0E\x01"s},
                        Case{SCOPE_TO_END, 13, 0, "\x00\x01"s}, Case{SCOPE_TO_END, 1, 0, "\x00\x08"s},
                        Case{SCOPE_TO_END, 13, 13, "\x00\x1D\x1C"s}, Case{SCOPE_LINE, 13, 14, "\x00\x1D\x1D"s},
                        Case{SCOPE_WORD, 2, 13, "\x02\x02\x1D"}}) {
    EXPECT_EQ(colourMark(c.scope, c.f, c.g), c.mark);
  }
}

}  // namespace
