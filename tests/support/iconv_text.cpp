/*
 * Converts a whole string between code pages with one iconv call, reporting a failure both as a
 * test failure and in what it returns.
 */
#include "support/iconv_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

std::string convertText(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Room for four output bytes per input byte plus 16: 3 bytes in get 28.
  std::string in = bytes, out(bytes.size() * 4 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<size_t>(-1)) << from << " to " << to;
  iconv_close(cd);
  // iconv counts room down as it writes, so the difference is the length of the result.
  out.resize(out.size() - room);
  return out;
}
