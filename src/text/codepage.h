// The code pages a text file can be in. The editor edits code page 866; a text read from code
// page 1251, KOI8-R or UTF-8 is converted for editing and written back in its own code page.
// Characters that 866 lacks are edited as a stand-in that reads like them; where the text's code
// page has them, the real character is remembered beside the line (core/typography.h) and
// written back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_origins.h"
#include "core/linestr.h"
#include "core/state.h"

namespace zolten {

enum class CodePage : uint8_t { CP866, CP1251, UTF8, KOI8R };

CodePage codePageOf(const EditorState& text);

// The character a byte of code page 1251 or KOI8-R stands for (0 where 1251 has none, at 98h).
char32_t unicodeOf1251(uint8_t byte);
char32_t unicodeOfKoi8(uint8_t byte);
// The byte of ch in code page 1251 or KOI8-R, -1 where it has none.
int byteIn1251(char32_t ch);
int byteInKoi8(char32_t ch);
// The byte a code page 866 character is written as in 1251: the letters as to1251 maps them, every
// other character at its own code in 1251 (the 866 codes of № ° · and the no-break space are
// letters there), a look-alike where 1251 lacks it.
uint8_t in1251(uint8_t ch);
// Whether a text in the code page can hold ch (a character 866 lacks is then remembered).
bool codePageHas(CodePage page, char32_t ch);
// The code page 866 character a byte of KOI8-R is edited as: the character itself where 866 has
// it, else its stand-in.
uint8_t fromKoi8(uint8_t byte);
// The same for a 1251 sign (80h-BFh), which the letter mapping of 1251 would show as a letter.
uint8_t shown1251Sign(uint8_t byte);
// The characters a line read in the code page holds that 866 lacks, by column: what the line's
// stand-ins stand for.
std::vector<RememberedChar> rememberedIn(std::string_view raw, CodePage page);


// Looks at a whole file in pieces and tells whether it is UTF-8: every byte well-formed (no
// overlong forms, no surrogates), at least one multi-byte character, and most of those
// characters ones a Russian or Latin text uses (Cyrillic, box drawing, punctuation, accented
// Latin), which code page 866 text read as UTF-8 would not give.
class Utf8Detector {
 public:
  void feed(std::string_view bytes);
  // After the last piece.
  bool isUtf8() const;
  // After a first part of a file, which may end inside a character.
  bool beginsUtf8() const;
  // False once a byte showed that the file is not UTF-8: the rest need not be fed.
  bool stillPossible() const { return valid_; }

 private:
  bool valid_ = true;
  int pending_ = 0;          // continuation bytes still due
  char32_t partial_ = 0;     // the character being put together
  int length_ = 0;           // its length in bytes
  uint64_t multiByte_ = 0, textLike_ = 0;
  void finishCharacter();
};

// The UTF-8 byte-order mark.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// What decoding a UTF-8 line met besides its characters.
struct Utf8LineFacts {
  bool cut = false;      // more characters than the line holds
  int standIns = 0;      // characters shown as a stand-in
  bool invalid = false;  // the bytes are no well-formed UTF-8 (decoding stopped there)
};
struct DecodedLine : Utf8LineFacts {
  LineStr text;  // code page 866, at most 255 characters
};
// A line of UTF-8 bytes as code page 866.
DecodedLine decodeUtf8Line(std::string_view raw);
// The same into text, which need not be cleared first: nothing is copied twice.
Utf8LineFacts decodeUtf8Into(std::string_view raw, LineStr& text);
// decodeUtf8Line one character at a time, without its sixteen-byte blocks: the same result,
// more slowly, for a comparison.
DecodedLine decodeUtf8LineByCharacter(std::string_view raw);

// The stand-in a character 866 lacks is shown as: a look-alike where one exists, else ■.
uint8_t standInFor(char32_t ch);

// Appends one code page 866 character as the code page writes it.
void encodeCharacter(uint8_t ch, CodePage page, std::string& out);
std::string encodeText(std::string_view cp866, CodePage page);
// The same appended to out.
void appendEncodedText(std::string& out, std::string_view cp866, CodePage page);
// The same into out (at least 4 bytes), without allocating; returns the bytes written.
size_t encodeCharacterInto(uint8_t ch, CodePage page, char* out);
// How many characters of a code page 866 text KOI8-R lacks (each written as "?").
int charactersKoi8Lacks(std::string_view cp866);
// A remembered character into out (at least 4 bytes) without allocating; 0 when the code page
// lacks it.
size_t encodeRememberedInto(char32_t ch, CodePage page, char* out);
// Appends bytes of a text in the code page as UTF-8: what another program reads them as. Code
// page 866 texts give their control characters (TAB aside) as the glyphs they are shown with;
// bytes that are no character of the code page (malformed UTF-8) become U+FFFD.
void appendAsUtf8(std::string& out, std::string_view bytes, CodePage page);
// The length in bytes of the character that starts at raw[i], in a line read in the code page.
size_t characterBytes(std::string_view raw, size_t i, CodePage page);

}  // namespace zolten
