/*
 * Converts whole strings through iconv, giving an empty string when the conversion cannot be
 * opened or fails part way.
 */
#include "support/code_pages.h"

#include <iconv.h>

std::string convertCodePage(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Leaves room for growth: 3 bytes in get 28 out.
  std::string in = bytes, out(bytes.size() * 4 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  const size_t done = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - room);
  return out;
}

std::string inCodePage(const std::string& utf8, const char* page) {
  return page ? convertCodePage(utf8, "UTF-8", page) : utf8;
}
