// The bytes a line is written as: in its text's code page, and for a line that keeps an origin
// (see core/line_origins.h) exactly as it was read when it was not changed, or with the bytes
// read around the part that was edited.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/line_origins.h"
#include "text/codepage.h"

namespace zolten {

std::string_view lineEndBytes(LineEnding end);
// Appends the bytes a line is written as, its line end included, to out. text: the line as
// stored (trailing blanks are not written); origin: its origin or null; usual: the text's line
// end. Returns how many characters of the origin go out as their stand-in.
int appendLineBytes(std::string& out, std::string_view text, const LineOrigin* origin, CodePage page, LineEnding usual);
// The same without the line end.
int appendLineBody(std::string& out, std::string_view text, const LineOrigin* origin, CodePage page);
// Appends columns from..to (1-based) of a line as a save writes the edited part of a line: in the
// code page, each remembered character as itself where the code page has it; blanks at the end
// of the columns are not written.
void appendColumnBytes(std::string& out, std::string_view text, int from, int to, const LineOrigin* origin, CodePage page);

}  // namespace zolten
