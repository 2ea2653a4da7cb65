// UTF-8 lines decoded sixteen bytes at a time give what decoding one character at a time gives,
// wherever a block begins or ends: inside a letter, before a character the blocks leave alone,
// at the 255-character limit. The detector counts the letters the blocks pass over. And a UTF-8
// channel gives the same lines whether a line lies whole in its buffer (decoded where it lies) or
// runs past it (gathered first).
#include "core/linestr.h"
#include "platform/dos.h"
#include "support/run_editor.h"
#include "text/utf8_blocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/channel.h"
#include "support/files_fixture.h"
#include "text/codepage.h"

using namespace zolten;

namespace {

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; i++) out += s;
  return out;
}

std::string hex(const std::string& bytes) {
  static const char* const digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// The two decoders agree on the text and on every fact of the line.
void expectSameDecoding(const std::string& raw, const std::string& what) {
  const DecodedLine blocks = decodeUtf8Line(raw);
  const DecodedLine single = decodeUtf8LineByCharacter(raw);
  EXPECT_EQ(hex(blocks.text.str()), hex(single.text.str())) << what;
  EXPECT_EQ(blocks.cut, single.cut) << what;
  EXPECT_EQ(blocks.standIns, single.standIns) << what;
  EXPECT_EQ(blocks.invalid, single.invalid) << what;
}

const std::string LETTERS = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё";

TEST(Utf8Decoding, BlocksAgreeOnTrickyLines) {
  const std::string cyr = "Привет";  // 12 bytes
  struct Case {
    const char* what;
    std::string raw;
  } cases[] = {
      {"empty", ""},
      {"every letter 866 has", LETTERS},
      {"ASCII of a block and one more", repeat("a", 17)},
      {"a letter across the first block's end", repeat("a", 15) + cyr + repeat("b", 20)},
      {"letters ending a block on their lead, twice", "x" + repeat(cyr, 6)},
      {"a lead at the line's last byte", repeat("a", 15) + "\xD0"},
      {"a lead at byte 16 of 32", repeat("a", 15) + "\xD0" + repeat("b", 16)},
      {"a lead then ASCII", "ab\xD0" "cdefghijklmnopqrstuvw"},
      {"a lead then a lead", repeat("Д", 7) + "\xD0\xD1\x80" + repeat("Д", 8)},
      {"a lone continuation byte inside a block", repeat("Д", 5) + "\x80" + repeat("Д", 8)},
      {"two-byte Cyrillic 866 lacks (Ђ, ѐ, ђ)", repeat("ж", 9) + "\xD0\x82\xD1\x90\xD1\x92" + repeat("ж", 9)},
      {"Є and ї after a run", repeat("ж", 16) + "Єї" + repeat("ж", 16)},
      {"a stand-in right after 16 ASCII bytes", repeat("a", 16) + "«" + repeat("b", 16)},
      {"a stand-in right after 15 letters", repeat("ю", 15) + "—" + repeat("ю", 15)},
      {"an ellipsis at the line's end", repeat("ю", 30) + "…"},
      {"invalid bytes after a run", repeat("я", 16) + "\xC0\xAF" + repeat("я", 16)},
      {"a replacement character after a run", repeat("я", 16) + "\xEF\xBF\xBD" + repeat("я", 16)},
      {"a four-byte character after a run", repeat("я", 16) + "\xF0\x9F\x98\x80" + repeat("я", 16)},
      {"a four-byte character cut off at the end", repeat("я", 16) + "\xF0\x9F\x98"},
      {"NULs among letters", repeat(std::string("\0ы", 3), 20)},
      {"255 ASCII", repeat("a", 255)},
      {"255 letters", repeat("щ", 255)},
      {"256 letters: cut", repeat("щ", 256)},
      {"300 letters and ASCII: the limit inside a block", repeat("щa", 150)},
      {"the limit one short of a block's end", repeat("a", 240) + repeat("ш", 20)},
      {"the limit with a letter across the block's end", repeat("a", 241) + repeat("ш", 20)},
      {"the limit on a letter across two blocks", "x" + repeat("ш", 300)},
      {"a stand-in as the 255th character", repeat("a", 254) + "«" + "z"},
      {"a stand-in as the 256th character", repeat("a", 255) + "«"},
      {"invalid bytes past the limit", repeat("ы", 260) + "\xFF"},
      {"invalid bytes at the limit", repeat("ы", 254) + "\xFF"},
  };
  for (const Case& c : cases) expectSameDecoding(c.raw, c.what);
}

// The same with every kind of character in random order and random lengths, each also cut at a
// random byte (so that lines end inside a character).
TEST(Utf8Decoding, BlocksAgreeOnRandomLines) {
  const std::vector<std::string> common = {"a", " ", ".", "7", "Ж", "ж", "Ё", "ё", "п", "р", "я", "А"};
  const std::vector<std::string> rare = {
      "«", "»", "—", "…", "€", "é", "中", "\xF0\x9F\x98\x80", "Є", "\xD0\x80", "\xD0\x82", "\xD1\x90", "\xD1\x92",
      std::string(1, '\0'), "\x80", "\xBF", "\xD0", "\xD1", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80",
      "\xEF\xBF\xBD", "\xFF", "\xF8"};
  std::mt19937 random(866);
  for (int n = 0; n < 20000; n++) {
    const size_t length = random() % 6 == 0 ? random() % 400 : random() % 160;
    const unsigned rareOdds = 1 + random() % 200;  // lines with many rare characters and with none
    std::string raw;
    for (size_t k = 0; k < length; k++) {
      const bool isRare = random() % 1000 < rareOdds;
      const std::vector<std::string>& from = isRare ? rare : common;
      // Runs of letters, as words are.
      const std::string& piece = from[random() % from.size()];
      raw += isRare ? piece : repeat(piece, 1 + random() % 4);
    }
    expectSameDecoding(raw, "random line " + std::to_string(n) + ": " + hex(raw));
    if (!raw.empty()) expectSameDecoding(raw.substr(0, random() % raw.size()), "cut line " + std::to_string(n));
    if (::testing::Test::HasFailure()) return;
  }
}

// What the blocks take by themselves: runs of ASCII and of the letters, up to the first other
// character or to the room there is, never a byte past the room.
TEST(Utf8Decoding, BlocksStopBeforeWhatTheyCannotTake) {
  if (!utf8BlocksInUse()) GTEST_SKIP() << "this processor decodes one character at a time";
  struct Case {
    const char* what;
    std::string raw;
    size_t room;
    size_t read, written;  // bytes read and characters written
  } cases[] = {
      {"letters and ASCII to the end", repeat("Жa", 40), 255, 120, 80},
      {"up to a stand-in", repeat("Жa", 20) + "«" + repeat("a", 20), 255, 60, 40},
      {"up to a lead without its letter", repeat("ж", 20) + "\xD0" "a", 255, 40, 20},
      {"up to a lead at the end", repeat("ж", 20) + "\xD0", 255, 40, 20},
      {"up to a letter 866 lacks", repeat("ж", 20) + "\xD1\x92", 255, 40, 20},
      {"as far as the room: letters", repeat("ж", 40), 21, 42, 21},
      {"as far as the room: ASCII", repeat("a", 40), 5, 5, 5},
      {"as far as the room: mixed", repeat("жa", 40), 17, 26, 17},
      {"as far as the room, short of 32: ASCII", repeat("a", 80), 30, 30, 30},
      {"as far as the room, short of 32: letters", repeat("ж", 40), 27, 54, 27},
      {"nothing: the first byte is no letter", "«abc", 255, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.room + 32, 0xEE);
    uint8_t* at = out.data();
    const auto* begin = reinterpret_cast<const uint8_t*>(c.raw.data());
    const uint8_t* stop = decodeCommonBlocks(begin, begin, begin + c.raw.size(), at, out.data() + c.room);
    EXPECT_EQ(static_cast<size_t>(stop - begin), c.read) << c.what;
    EXPECT_EQ(static_cast<size_t>(at - out.data()), c.written) << c.what;
    for (size_t i = c.room; i < out.size(); i++) ASSERT_EQ(out[i], 0xEE) << c.what << ": written past the room at " << i;
    const DecodedLine whole = decodeUtf8LineByCharacter(c.raw.substr(0, c.read));
    EXPECT_EQ(hex(std::string(out.begin(), out.begin() + static_cast<long>(c.written))),
              hex(whole.text.str().substr(0, c.written)))
        << c.what;
  }
}

// The detector counts the letters its blocks pass over as it counts the others: the share of
// characters a text uses decides, whatever the pieces the file is fed in.
TEST(Utf8Detection, LettersCountWhereverThePiecesEnd) {
  const std::string armenian = "\xD4\xB1";  // well-formed, but no character of Russian or Latin text
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"four letters against three others", "Жжжж " + repeat(armenian, 3), true},
      {"three letters against three others", "Жжж " + repeat(armenian, 3), false},
      {"600 letters in words against 599 others", repeat("слово ", 120) + repeat(armenian, 599), true},
      {"600 letters in words against 600 others", repeat("слово ", 120) + repeat(armenian, 600), false},
      {"Cyrillic that 866 lacks counts as text", repeat("\xD1\x92", 4) + repeat(armenian, 3), true},
      {"an invalid byte after a long run", repeat("слово ", 40) + "\xFF" + repeat("слово ", 4), false},
      {"a lead without its second byte after a long run", repeat("слово ", 40) + "\xD0 ", false},
      {"ASCII only", repeat("plain ", 40), false},
  };
  for (const Case& c : cases) {
    for (size_t piece : {c.bytes.size(), size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{16}, size_t{17}, size_t{33}}) {
      Utf8Detector detector;
      for (size_t at = 0; at < c.bytes.size(); at += piece) detector.feed(std::string_view(c.bytes).substr(at, piece));
      EXPECT_EQ(detector.isUtf8(), c.utf8) << c.what << ", in pieces of " << piece;
    }
  }
}

class Utf8Channel : public FilesTest {};

// Lines of every kind, some longer than a gathered line keeps, in a file of several buffers, so
// that lines also run past the end of a buffer: each is read as its bytes decode, and a line with
// stand-ins keeps the bytes it was read from.
TEST_F(Utf8Channel, LinesReadAsTheirBytesDecode) {
  const std::vector<std::string> pieces = {"Слово ", "word ", "«кавычки» ", "— ", "ё", "中", "\xF0\x9F\x98\x80"};
  std::mt19937 random(1251);
  std::vector<std::string> lines;
  std::string file;
  while (file.size() < 300 * 1024) {
    std::string line;
    const size_t words = random() % 8 == 0 ? 100 + random() % 200 : random() % 40;
    for (size_t k = 0; k < words; k++) line += pieces[random() % 3 == 0 ? random() % pieces.size() : random() % 2];
    lines.push_back(line);
    file += line + (random() % 2 ? "\r\n" : "\n");
  }
  writeFile(path("u.txt"), file);
  TextChannel channel;
  ASSERT_EQ(openForReading(channel, path("u.txt")), pc::dos::OK);
  channel.utf8 = true;
  TextLine line;
  for (size_t n = 0; n < lines.size(); n++) {
    ASSERT_TRUE(readTextLine(channel, line)) << n;
    const std::string kept = lines[n].substr(0, 4 * 255);
    const DecodedLine expected = decodeUtf8LineByCharacter(kept);
    ASSERT_EQ(line.text.str(), expected.text.str()) << "line " << n;
    EXPECT_EQ(line.cut, lines[n].size() > kept.size() || expected.cut) << "line " << n;
    EXPECT_EQ(line.standIns, expected.standIns) << "line " << n;
    EXPECT_FALSE(line.invalid) << "line " << n;
    if (expected.standIns > 0) {
      EXPECT_EQ(line.raw, kept) << "line " << n;
    }
  }
  EXPECT_FALSE(readTextLine(channel, line));
  closeChannel(channel);
}

}  // namespace
