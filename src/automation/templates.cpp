/*
 * Turns a control-key code and the kind of the current text into a keyword typed at the cursor.
 * CtrlKeyTemplate looks its key up in a constant table, while the three Template commands carry a
 * fixed keyword and the one kind it belongs to. Both ways type through typeTemplate, and each
 * command enters TEXT_STAGE whether or not anything was typed.
 */
#include "automation/templates.h"

#include <algorithm>

#include "core/stages.h"
#include "core/state.h"
#include "edit/typing.h"

namespace zolten {

namespace {

// Columns of the table: Pascal, assembler, every other text.
struct TemplateRow {
  uint8_t code;
  KeywordTemplate pascal, assembler, plain;
};

// An empty text marks a column without a keyword; ctrlKeyTemplate turns it into null.
constexpr KeywordTemplate NONE{};
constexpr KeywordTemplate caps(std::string_view text) { return {text, true, false}; }
constexpr KeywordTemplate exact(std::string_view text) { return {text, false, false}; }
constexpr KeywordTemplate call(std::string_view text) { return {text, true, true}; }

// Colour code 15 in front of the debug call shows it in its own colour.
constexpr char DEBUG_CALL[] =
    "\x0F"
    "debug(); ";

// Code 0x02 gives "begin " in Pascal, "byte ptr " in assembler and nothing elsewhere. The lookup
// takes the first row with a matching code, so a second row for the same code would be ignored.
constexpr TemplateRow CTRL_TEMPLATES[] = {
    {0x01, caps("absolute "), caps("and "), caps("and ")},
    {0x02, caps("begin "), caps("byte ptr "), NONE},
    {0x03, caps("procedure "), caps("cmp "), NONE},
    {0x04, call(std::string_view(DEBUG_CALL, sizeof DEBUG_CALL - 1)), NONE, NONE},
    {0x05, caps("else "), NONE, NONE},
    {0x06, caps("function "), NONE, NONE},
    {0x07, caps("goto "), NONE, NONE},
    {0x08, caps("while "), NONE, NONE},
    {0x09, caps("integer"), caps("inc "), NONE},
    {0x0A, NONE, caps("jmp "), NONE},
    {0x0C, NONE, caps("loop "), NONE},
    {0x0D, NONE, caps("mov "), NONE},
    {0x0E, caps("end; "), NONE, NONE},
    {0x0F, NONE, caps("offset "), NONE},
    {0x10, caps("repeat "), caps("push "), NONE},
    {0x11, exact(" := "), NONE, NONE},
    {0x12, call("readln(); "), NONE, NONE},
    {0x13, call("assign(); "), caps("sub "), NONE},
    {0x14, caps("then "), exact("the "), exact("the ")},
    {0x15, caps("until "), NONE, NONE},
    {0x17, call("writeln(); "), caps("word ptr "), NONE},
    {0x18, NONE, caps("xor "), NONE},
    {0x1B, exact("(* "), NONE, NONE},
};

constexpr KeywordTemplate STRING_KEYWORD = caps("string");
constexpr KeywordTemplate POP_KEYWORD = caps("pop ");
constexpr KeywordTemplate ASSIGNMENT = exact(" := ");

void typeIfKind(uint8_t kind, const KeywordTemplate& keyword) {
  if (ed.file.kind == kind) typeTemplate(keyword);
  enterStage(TEXT_STAGE);
}

}  // namespace

// The result points into the constant table, so it stays valid and the caller frees nothing.
const KeywordTemplate* ctrlKeyTemplate(uint8_t code, uint8_t fileKind) {
  for (const TemplateRow& row : CTRL_TEMPLATES) {
    if (row.code != code) continue;
    // Kinds other than Pascal and assembler share the last column.
    const KeywordTemplate& t = fileKind == PASCAL_SOURCE      ? row.pascal
                               : fileKind == ASSEMBLER_SOURCE ? row.assembler
                                                              : row.plain;
    return t.text.empty() ? nullptr : &t;
  }
  return nullptr;
}

void typeTemplate(const KeywordTemplate& keyword) {
  typeString(keyword.text, keyword.caps);
  // Stepping back 3 relies on the text ending in "); ". Typed from column 1, "writeln(); " leaves
  // the cursor at 12, and 12 - 3 = 9 is the closing parenthesis.
  if (keyword.intoParentheses) ed.curCol = static_cast<int16_t>(std::max(ed.curCol - 3, 1));
}

void CtrlKeyTemplate() {
  if (const KeywordTemplate* t = ctrlKeyTemplate(ed.input.keyChar, ed.file.kind)) typeTemplate(*t);
  enterStage(TEXT_STAGE);
}

void TemplateString() { typeIfKind(PASCAL_SOURCE, STRING_KEYWORD); }
void TemplatePop() { typeIfKind(ASSEMBLER_SOURCE, POP_KEYWORD); }
void TemplateAssign() { typeIfKind(PASCAL_SOURCE, ASSIGNMENT); }

}  // namespace zolten
