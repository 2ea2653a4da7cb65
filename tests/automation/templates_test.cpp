// Language templates: the keywords of the Ctrl and Alt keys in Pascal, assembler and plain texts.
// A Pascal text starts at column 3, an assembler text at column 9. With Caps Lock on, the script
// names Ctrl-letters in capitals: a small letter would then be typed with Shift.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "support/edit_run.h"
#include "support/json.h"
#include "support/run_editor.h"

namespace {

TEST(Templates, KeywordsByFileKind) {
  const EditCase cases[] = {
      {"Pascal Ctrl-B", "p.pas", {""}, "<C-b>", {"  begin"}, 1, 9},
      {"Pascal Ctrl-B with Caps Lock", "p.pas", {""}, "<caps:on><C-B>", {"  BEGIN"}, 1, 9},
      {"Pascal Ctrl-Q ignores Caps Lock", "p.pas", {""}, "<caps:on><C-Q>", {"   :="}, 1, 7},
      {"Pascal Ctrl-W puts the cursor between the parentheses", "p.pas", {""}, "<C-w>ab", {"  writeln(ab);"},
       1, 13},
      {"Pascal Ctrl-D starts with colour code 15", "p.pas", {""}, "<C-d>", {"  \x0f" "debug();"}, 1, 10},
      {"Pascal Ctrl-H is a keyword, Backspace is not", "p.pas", {""}, "<C-h>", {"  while"}, 1, 9},
      {"Pascal Ctrl-[ opens a comment", "p.pas", {""}, "<C-[>", {"  (*"}, 1, 6},
      {"Pascal Ctrl-Space assigns", "p.pas", {""}, "x<C-Space>1", {"  x := 1"}, 1, 9},
      {"Pascal Alt-T", "p.pas", {""}, "<A-t>", {"  string"}, 1, 9},
      {"Pascal Ctrl-M has no keyword", "p.pas", {""}, "<C-m>", {""}, 1, 3},
      {"assembler Ctrl-C", "a.asm", {""}, "<C-c>", {"        cmp"}, 1, 13},
      {"assembler Ctrl-L", "a.asm", {""}, "<C-l>", {"        loop"}, 1, 14},
      {"assembler Ctrl-T ignores Caps Lock", "a.asm", {""}, "<caps:on><C-T>", {"        the"}, 1, 13},
      {"assembler Alt-P", "a.asm", {""}, "<A-p>", {"        pop"}, 1, 13},
      {"assembler Alt-T has no keyword", "a.asm", {""}, "<A-t>", {""}, 1, 9},
      {"plain Ctrl-T", "t.txt", {""}, "<C-t>", {"the"}, 1, 5},
      {"plain Ctrl-A with Caps Lock", "t.txt", {""}, "<caps:on><C-A>", {"AND"}, 1, 5},
      {"plain Ctrl-B has no keyword", "t.txt", {""}, "<C-b>", {""}, 1, 1},
      {"a template overwrites in overwrite mode", "P.PAS", {"  xxxxxxxxxx"}, "<C-b>", {"  begin xxxx"}, 1, 9},
  };
  for (const auto& c : cases) checkEdit(c);
}

// Every template key of each file kind, one per line (Enter on the last line adds the next), once
// with Caps Lock off and once on. Keys whose cell in this kind is a command of another subsystem
// (alignment, format) are left out of that kind's run.
TEST(Templates, EveryKeyOfEveryKind) {
  struct KindCase {
    const char* file;
    std::string indent;  // the left margin of the kind
    std::vector<std::pair<const char*, const char*>> keys;  // key (letter in small), what it types
  };
  const KindCase kinds[] = {
      {"p.pas",
       "  ",
       {{"a", "absolute"}, {"b", "begin"},      {"c", "procedure"}, {"d", "\x0f" "debug();"},
        {"e", "else"},     {"f", "function"},   {"g", "goto"},      {"h", "while"},
        {"i", "integer"},  {"j", ""},           {"m", ""},          {"n", "end;"},
        {"o", ""},         {"p", "repeat"},     {"q", " :="},       {"r", "readln();"},
        {"s", "assign();"}, {"t", "then"},      {"u", "until"},     {"w", "writeln();"},
        {"x", ""},         {"[", "(*"},         {"Space", " :="},   {"A-t", "string"},
        {"A-p", ""}}},
      {"a.asm",
       "        ",
       {{"a", "and"}, {"b", "byte ptr"}, {"c", "cmp"},      {"d", ""},    {"e", ""},    {"g", ""},
        {"h", ""},    {"i", "inc"},      {"j", "jmp"},      {"l", "loop"}, {"m", "mov"}, {"n", ""},
        {"o", "offset"}, {"p", "push"},  {"q", ""},         {"s", "sub"}, {"t", "the"}, {"u", ""},
        {"w", "word ptr"}, {"x", "xor"}, {"[", ""},         {"A-t", ""},  {"A-p", "pop"}}},
      {"t.txt",
       "",
       {{"a", "and"}, {"b", ""}, {"d", ""}, {"e", ""}, {"g", ""}, {"h", ""},   {"i", ""},   {"j", ""},
        {"m", ""},    {"n", ""}, {"o", ""}, {"p", ""}, {"q", ""}, {"s", ""},   {"t", "the"}, {"u", ""},
        {"w", ""},    {"x", ""}, {"[", ""}, {"A-t", ""}, {"A-p", ""}}},
  };
  // Upper case as Caps Lock gives it, except the templates typed as they are.
  auto capitals = [](std::string text) {
    if (text == " :=" || text == "(*" || text == "the") return text;
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
  };
  for (const KindCase& kind : kinds) {
    for (bool caps : {false, true}) {
      std::string keys = caps ? "<caps:on>" : "";
      std::vector<std::string> lines;
      for (const auto& [key, typed] : kind.keys) {
        std::string name = key;
        if (caps && name.size() == 1) name = capitals(name);
        if (caps && name == "A-t") name = "A-T";
        if (caps && name == "A-p") name = "A-P";
        keys += (name.rfind("A-", 0) == 0 ? "<" : "<C-") + name + "><Enter>";
        std::string text = caps ? capitals(typed) : typed;
        lines.push_back(text.empty() ? "" : kind.indent + text);
      }
      lines.push_back("");
      HeadlessRun run = runEdit(kind.file, {""}, keys);
      ASSERT_FALSE(run.dump.isNull()) << kind.file;
      EXPECT_EQ(run.lines(), lines) << kind.file << (caps ? " with Caps Lock" : "");
    }
  }
}

}  // namespace
