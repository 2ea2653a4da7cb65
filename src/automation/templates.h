// Language templates: Ctrl and Alt keys that type whole keywords in Pascal and assembler sources.
#pragma once
#include <cstdint>
#include <string_view>

namespace zolten {

constexpr uint8_t PLAIN_TEXT = 0, PASCAL_SOURCE = 2, ASSEMBLER_SOURCE = 3;

struct KeywordTemplate {
  std::string_view text;  // typed as is, trailing blank included
  bool caps;              // upper-cased while Caps Lock is on
  bool intoParentheses;   // the cursor then goes back onto the closing parenthesis
};

// The keyword that the Ctrl key with character code 1 to 31 types in a text of this kind, or null.
const KeywordTemplate* ctrlKeyTemplate(uint8_t code, uint8_t fileKind);
// Types a template at the cursor as if the user had typed it.
void typeTemplate(const KeywordTemplate& keyword);

// The Ctrl key in ed.input.keyChar types its keyword; without one for this kind it does nothing.
void CtrlKeyTemplate();
void TemplateString();  // Alt-T: "string" in a Pascal text
void TemplatePop();     // Alt-P: "pop " in an assembler text
void TemplateAssign();  // Ctrl or Alt with the space key in a Pascal text: " := "

}  // namespace zolten
