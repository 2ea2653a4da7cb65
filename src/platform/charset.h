// The character set of the terminal, as the user's locale names it (LC_ALL, LC_CTYPE, LANG):
// UTF-8, or a set of 256 characters: KOI8-R and CP1251 built in, another known through the C
// library's conversions. The screen is written in it, what is typed is read in it, and so is the usage.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

class Charset {
 public:
  // UTF-8.
  Charset();
  // The set the locale of the environment names.
  static Charset ofLocale();
  // The set of that name (as iconv knows it); UTF-8 when there is none.
  static Charset named(const std::string& codeset);

  bool utf8() const { return utf8_; }
  const std::string& name() const { return name_; }
  // For each code page 866 byte, the bytes that show its glyph (a look-alike where the set
  // lacks it).
  const std::array<std::string, 256>& glyphs() const { return glyphs_; }
  // For each byte of an 8-bit set, the character it stands for (0: none).
  const std::array<char32_t, 256>& characters() const { return characters_; }
  // UTF-8 text in the set (for the usage), look-alikes where the set lacks a character.
  std::string fromUtf8(std::string_view utf8) const;

 private:
  bool utf8_ = true;
  std::string name_ = "UTF-8";
  std::array<std::string, 256> glyphs_;
  std::array<char32_t, 256> characters_{};
  // The byte of ch in the set, or a look-alike.
  std::string bytesOf(char32_t ch) const;
};

}  // namespace pc
