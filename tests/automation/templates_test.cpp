// Language templates: the keywords of the Ctrl and Alt keys in Pascal, assembler and plain texts.
// A Pascal text starts at column 3, an assembler text at column 9. With Caps Lock on, the script
// names Ctrl-letters in capitals: a small letter would then be typed with Shift.
#include <gtest/gtest.h>

#include "commands/edit_run.h"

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

}  // namespace
