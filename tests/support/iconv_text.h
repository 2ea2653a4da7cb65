// Text in another code page by the C library's own conversion tables, for fixtures and for
// reading back what a save wrote.
#pragma once
#include <string>

// bytes in code page from, as code page to (iconv names); a failed conversion is a test failure.
std::string convertText(const std::string& bytes, const char* from, const char* to);
