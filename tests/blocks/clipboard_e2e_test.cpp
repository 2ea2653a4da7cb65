// Ctrl-Ins puts the marked block on the system clipboard as UTF-8 text before it shifts the
// block: every character as itself (a remembered dash or guillemet, not its stand-in), in texts
// of every code page; the shift goes on exactly as before. The headless runner's --clipboard
// file shows what the front-end was given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "support/iconv_text.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

const std::string NO_BLOCK_MESSAGE = "Нет помеченного блока!";

std::string inCodePage(const std::string& utf8, const char* page) { return convertText(utf8, "UTF-8", page); }
std::string fromCodePage(const std::string& bytes, const char* page) { return convertText(bytes, page, "UTF-8"); }

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string go(int line, int col = 1) {
  std::string keys = "<F4>" + std::to_string(line) + "<Enter><Home><Home>";
  for (int c = 1; c < col; c++) keys += "<Right>";
  return keys;
}
std::string markLines(int first, int last) { return go(first) + "<A-l>" + go(last) + "<A-l>"; }
std::string markRect(int firstLine, int firstCol, int lastLine, int lastCol) {
  return go(firstLine, firstCol) + "<A-b>" + go(lastLine, lastCol) + "<A-b>";
}

// Prose long enough for the code page's letter statistics to be plain.
const std::string PROSE = "Привет, это строка русского текста для проверки";

struct ClipCase {
  const char* what;
  const char* page;  // the file's code page by its iconv name; nullptr: UTF-8
  std::vector<std::string> text;  // UTF-8
  std::string keys;
  std::optional<std::string> clipboard;  // nullopt: nothing put
  std::vector<std::string> saved;        // the text after the keys and a save; empty: as it was
  std::string message = "";              // what row 2 starts with, when given
};

struct ClipRun {
  HeadlessRun run;
  std::optional<std::string> clipboard;
  std::string saved;  // UTF-8
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// save: F2 after the keys (the message line then tells of the save).
ClipRun runClip(const char* page, const std::vector<std::string>& text, const std::string& keys, bool save = true) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/t.txt", clip = dir + "/clip";
  writeFile(path, page ? inCodePage(joined(text), page) : joined(text));
  ClipRun r{runHeadless(keys + (save ? "<F2>" : ""), {"--clipboard", clip, "t.txt"}, dir), std::nullopt, ""};
  if (exists(clip)) r.clipboard = readFile(clip);
  r.saved = page ? fromCodePage(readFile(path), page) : readFile(path);
  return r;
}

void checkClip(const ClipCase& c) {
  SCOPED_TRACE(c.what);
  ClipRun r = runClip(c.page, c.text, c.keys);
  ASSERT_FALSE(r.run.dump.isNull()) << r.run.stderrText;
  EXPECT_EQ(r.clipboard, c.clipboard);
  EXPECT_EQ(r.saved, joined(c.saved.empty() ? c.text : c.saved));
  EXPECT_EQ(r.run.dump["beeps"].number, 0);
  if (!c.message.empty()) {
    const ClipRun unsaved = runClip(c.page, c.text, c.keys, false);
    EXPECT_EQ(unsaved.run.row(2).rfind(c.message, 0), 0u) << unsaved.run.row(2);
  }
}

TEST(BlockClipboard, UnicodeTexts) {
  const std::vector<std::string> text = {"x — «y» …", "б „ц“", PROSE};
  const ClipCase cases[] = {
      {"a line block: whole lines, each with its line end, and the shift done", nullptr, text, markLines(1, 2) + "<C-Ins>",
       "x — «y» …\nб „ц“\n", {" x — «y» …", " б „ц“", PROSE}},
      {"a rectangle: its columns, rows between line ends; the shift still refuses it", nullptr, text,
       markRect(1, 3, 2, 5) + "<C-Ins>", "— «\n„ц“", {}, NO_BLOCK_MESSAGE},
      {"a rectangle's blanks at a row's end are left out", nullptr, {"ab   c", "d", PROSE},
       markRect(1, 2, 2, 4) + "<C-Ins>", "b\n", {}},
      {"a character typed is there as itself", nullptr, text, go(2) + "<End><foreign:—>" + markLines(2, 2) + "<C-Ins>",
       "б „ц“—\n", {"x — «y» …", " б „ц“—", PROSE}},
      {"a plain stand-in typed over a remembered one is the plain one", nullptr, text,
       go(1, 3) + "<Ins>-" + markLines(1, 1) + "<C-Ins>", "x - «y» …\n", {" x - «y» …", "б „ц“", PROSE}},
      {"twice: the block as it was before the second shift", nullptr, text, markLines(1, 1) + "<C-Ins><C-Ins>",
       " x — «y» …\n", {"  x — «y» …", "б „ц“", PROSE}},
      {"the Scroll Lock form of the key", nullptr, text, markLines(3, 3) + "<SL-raw:00:52>", PROSE + "\n",
       {"x — «y» …", "б „ц“", " " + PROSE}},
      {"the menu's item", nullptr, text, markLines(2, 2) + "<F10>216", "б „ц“\n", {"x — «y» …", " б „ц“", PROSE}},
      {"no block: nothing is put, the shift says so", nullptr, text, "<C-Ins>", std::nullopt, {}, NO_BLOCK_MESSAGE},
      {"Ctrl-Del puts nothing", nullptr, text, markLines(1, 1) + "<C-Del>", std::nullopt,
       {" — «y» …", "б „ц“", PROSE}},
  };
  for (const ClipCase& c : cases) checkClip(c);
}

TEST(BlockClipboard, EightBitCodePagesGiveUnicode) {
  const ClipCase cases[] = {
      {"1251: its signs as themselves", "CP1251", {"«а» — б… №1 ‰", PROSE}, markLines(1, 1) + "<C-Ins>",
       "«а» — б… №1 ‰\n", {" «а» — б… №1 ‰", PROSE}},
      {"1251: a rectangle", "CP1251", {"«а» — б", "„в“ – г", PROSE}, markRect(1, 1, 2, 3) + "<C-Ins>",
       "«а»\n„в“", {}, NO_BLOCK_MESSAGE},
      {"1251: a sign typed", "CP1251", {"а", PROSE}, "<End><foreign:„>б<foreign:“>" + markLines(1, 1) + "<C-Ins>",
       "а„б“\n", {" а„б“", PROSE}},
      {"1251: signs 866 has at other codes, typed", "CP1251", {"а", PROSE}, "<End>№5 °\u00A0·" + markLines(1, 1) + "<C-Ins>",
       "а№5 °\u00A0·\n", {" а№5 °\u00A0·", PROSE}},
      {"KOI8-R: signs 866 lacks as themselves, box drawing and letters", "KOI8-R", {"≤ ≥ © ═ ж Ё", PROSE},
       markLines(1, 2) + "<C-Ins>", "≤ ≥ © ═ ж Ё\n" + PROSE + "\n", {" ≤ ≥ © ═ ж Ё", " " + PROSE}},
      {"KOI8-R: a rectangle", "KOI8-R", {"a≤b", "c©d", PROSE}, markRect(1, 2, 2, 3) + "<C-Ins>", "≤b\n©d", {},
       NO_BLOCK_MESSAGE},
      {"866: box drawing, shades and signs", "CP866", {"╔═╗ ░▒▓ √ № ° ·", PROSE}, markLines(1, 1) + "<C-Ins>",
       "╔═╗ ░▒▓ √ № ° ·\n", {" ╔═╗ ░▒▓ √ № ° ·", PROSE}},
      {"866: a rectangle", "CP866", {"а╔═╗б", "в║ ║г", PROSE}, markRect(1, 2, 2, 4) + "<C-Ins>", "╔═╗\n║ ║", {},
       NO_BLOCK_MESSAGE},
  };
  for (const ClipCase& c : cases) checkClip(c);
}

// Control characters of an 866 text (colour codes) go out as the glyphs they are shown with, a
// TAB as a TAB.
TEST(BlockClipboard, ControlsOfAn866TextAsTheirGlyphs) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/t.txt", "\x01" "a\x02\x7F \xAF\xE0\xA8\xA2\xA5\xE2\r\n");
  HeadlessRun run = runHeadless(markLines(1, 1) + "<C-Ins>", {"--clipboard", dir + "/clip", "t.txt"}, dir);
  ASSERT_FALSE(run.dump.isNull()) << run.stderrText;
  EXPECT_EQ(readFile(dir + "/clip"), "☺a☻⌂ привет\n");
}

// The key-script notation of a text pasted: characters 866 lacks as <foreign:X>, line ends as
// <Enter>.
std::string pasteOf(const std::string& utf8) {
  std::string keys = "<paste>";
  for (size_t i = 0; i < utf8.size();) {
    const size_t at = i;
    const char32_t ch = pc::cp866::decodeUtf8(utf8, i);
    const std::string bytes = utf8.substr(at, i - at);
    if (ch == '\n')
      keys += "<Enter>";
    else if (ch == '<')
      keys += "<<";
    else if (pc::cp866::fromUnicode(ch) < 0)
      keys += "<foreign:" + bytes + ">";
    else
      keys += bytes;
  }
  return keys + "</paste>";
}

// What Ctrl-Ins put, pasted back into another text of the same kind, gives the lines back with
// their real characters.
TEST(BlockClipboard, PastedBackTheCharactersAreKept) {
  struct RoundTrip {
    const char* what;
    const char* page;
    std::vector<std::string> text;
    std::vector<std::string> into;  // the text pasted into, at its start
  };
  const RoundTrip cases[] = {
      {"UTF-8", nullptr, {"«Цитата» — слово…", "“b” ‘c’ №5", PROSE}, {PROSE}},
      {"1251", "CP1251", {"«Цитата» — слово…", "„b“ – №5 ‰", PROSE}, {PROSE}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    ClipRun copied = runClip(c.page, c.text, markLines(1, 2) + "<C-Ins>");
    ASSERT_TRUE(copied.clipboard.has_value());
    EXPECT_EQ(*copied.clipboard, c.text[0] + "\n" + c.text[1] + "\n");
    ClipRun pasted = runClip(c.page, c.into, pasteOf(*copied.clipboard));
    EXPECT_EQ(pasted.saved, joined({c.text[0], c.text[1], c.into[0]}));
    EXPECT_EQ(pasted.run.dump["beeps"].number, 0);
  }
}

}  // namespace
