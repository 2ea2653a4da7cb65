// Code page 866 and Unicode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::cp866 {

// The character a byte stands for in text (20h-FFh; controls map to themselves).
char32_t toUnicode(uint8_t byte);
// The glyph a screen cell shows: like toUnicode, but 00h-1Fh and 7Fh as the PC's glyphs,
// 00h and FFh as a blank.
char32_t glyph(uint8_t byte);
// The byte for a Unicode character, or -1 when code page 866 has none.
int fromUnicode(char32_t ch);

std::string toUtf8(std::string_view bytes);          // text bytes to UTF-8
std::string glyphsToUtf8(std::string_view bytes);    // screen cells to UTF-8
// UTF-8 to code page 866; characters it lacks are dropped.
std::string fromUtf8(std::string_view utf8);
void appendUtf8(std::string& out, char32_t ch);
// Decodes one UTF-8 sequence at s[i]; advances i; returns U+FFFD for malformed input.
char32_t decodeUtf8(std::string_view s, size_t& i);

}  // namespace pc::cp866
