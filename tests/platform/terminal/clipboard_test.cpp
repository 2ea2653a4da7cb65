// The terminal's way to the clipboard: OSC 52 with the text in base64, and when it is sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/terminal/term_clipboard.h"

namespace {

// The lengths cover the three remainders of a division by 3, so both paddings and no padding
// occur. The last vector has bytes above 7F, where sign extension would show: FF FE FD splits into
// 63, 63, 59, 61, which is "//79".
TEST(TerminalClipboard, Base64OfTheStandardVectors) {
  const struct {
    const char* bytes;
    const char* digits;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE\xFD", "//79"}};
  for (const auto& c : cases) EXPECT_EQ(terminal::base64(c.bytes), c.digits) << c.bytes;
  EXPECT_EQ(terminal::osc52Sequence("—"), "\x1b]52;c;4oCU\a");
}

// An empty switch counts as unset, so the terminal decides; "1" sends even on the console, and "0"
// stops what would be sent.
TEST(TerminalClipboard, SentEverywhereButTheLinuxConsoleAndADumbTerminalUnlessTheSwitchSays) {
  const struct {
    const char* term;
    bool console;       // the Linux console found by its own ioctl
    const char* osc52;  // nullptr: unset
    bool sent;
  } cases[] = {
      {"xterm-256color", false, nullptr, true}, {"tmux-256color", false, "", true},
      {"xterm-256color", false, "0", false},    {"xterm-256color", false, "1", true},
      {"linux", true, nullptr, false},          {"xterm", true, nullptr, false},
      {"linux", true, "1", true},               {"dumb", false, nullptr, false},
      {"dumb", false, "1", true},
  };
  const char* term = std::getenv("TERM");
  // A copy, because setenv may invalidate the pointer getenv returned; after the loop term only
  // tells whether TERM was set.
  const std::string saved = term ? term : "";
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    if (c.osc52) setenv("ZOLTEN_OSC52", c.osc52, 1);
    else unsetenv("ZOLTEN_OSC52");
    EXPECT_EQ(terminal::osc52Wanted(c.console), c.sent) << c.term << " " << c.console << " " << (c.osc52 ? c.osc52 : "unset");
  }
  unsetenv("ZOLTEN_OSC52");
  if (term) setenv("TERM", saved.c_str(), 1);
  else unsetenv("TERM");
}

}  // namespace
