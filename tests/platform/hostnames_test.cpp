// The names that stand for host paths a DOS name cannot hold.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/dos.h"
#include "platform/hostnames.h"

namespace {

using pc::dos::boundHostPath;
using pc::dos::nameForHostPath;

// A name is bound to its path only when the name alone would not lead back to it: a character was
// replaced, the start was cut off, or DOS would read a backslash or colon as part of a path.
TEST(HostNames, APathThatFitsIsItsOwnNameAndAnyOtherGetsAShownNameBoundToIt) {
  const std::string longPath = "/" + std::string(120, 'd') + "/" + std::string(80, 'e') + "/COMMIT_EDITMSG";
  const struct {
    std::string path;
    std::string name;  // in code page 866
    bool bound;
  } cases[] = {
      {"a.txt", "a.txt", false},
      {"/home/me/письмо.txt", "/home/me/\xAF\xA8\xE1\xEC\xAC\xAE.txt", false},
      {"\u00fc.txt", "?.txt", true},                              // a letter 866 lacks
      {"x\xff.txt", "x?.txt", true},                              // a byte that is no UTF-8
      {"a\\b.txt", "a\\b.txt", true},                             // "\" would be a folder
      {"c:name", "c:name", true},                                 // "c:" would be a drive
      {std::string(63, 'n'), std::string(63, 'n'), false},
      {std::string(64, 'n'), "..." + std::string(60, 'n'), true},
      {longPath, "..." + longPath.substr(longPath.size() - 60), true},
  };
  for (const auto& c : cases) {
    const std::string name = nameForHostPath(c.path);
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_LE(name.size(), pc::dos::MAX_DOS_NAME) << c.path;
    // A name that is its own path must not be bound either, so this checks both directions.
    EXPECT_EQ(boundHostPath(name).has_value(), c.bound) << c.path;
    if (c.bound) {
      EXPECT_EQ(boundHostPath(name), c.path);
      EXPECT_EQ(pc::dos::hostPath(name), c.path) << "every DOS call reaches the whole path";
      EXPECT_EQ(pc::dos::hostArgument(name), c.path) << "and so does a program given the name";
    }
  }
}

TEST(HostNames, TwoPathsNeverShareAShownNameAndOnePathKeepsItsOwn) {
  // The shared end is 79 characters long, so the last 60 are the same for both paths and plain
  // shortening would give one name twice. The second name has to differ and still fit, while
  // keeping the file name readable.
  const std::string end = std::string(70, 'z') + "/same.txt";
  const std::string first = nameForHostPath("/one/" + end), second = nameForHostPath("/two/" + end);
  EXPECT_NE(first, second);
  EXPECT_EQ(boundHostPath(first), "/one/" + end);
  EXPECT_EQ(boundHostPath(second), "/two/" + end);
  // Asking again returns the earlier name instead of treating it as taken.
  EXPECT_EQ(nameForHostPath("/one/" + end), first);
  EXPECT_TRUE(second.ends_with("same.txt")) << second;
  EXPECT_LE(second.size(), pc::dos::MAX_DOS_NAME);
}

TEST(HostNames, NoNameStandsForWhatNoFileCanBeNamed) {
  EXPECT_EQ(nameForHostPath(""), "");
  EXPECT_EQ(nameForHostPath(std::string(PATH_MAX, 'a')), "");
  // The explicit length keeps the zero byte in the string; without it the constructor would stop
  // after the a.
  EXPECT_EQ(nameForHostPath(std::string("a\0b", 3)), "");
}

}  // namespace
