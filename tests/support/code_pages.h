// Texts in the code pages the editor reads and writes, converted by the C library's own tables,
// so that a test states its texts in UTF-8 and compares bytes written in another code page.
#pragma once
#include <string>

// bytes from one code page to another ("UTF-8", "CP866", "CP1251", "KOI8-R"); empty when iconv
// cannot convert them.
std::string convertCodePage(const std::string& bytes, const char* from, const char* to);
// A UTF-8 text in the code page; a null page is UTF-8 itself.
std::string inCodePage(const std::string& utf8, const char* page);
