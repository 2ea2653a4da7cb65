// The marked block on the system clipboard, as UTF-8 text another program can take: every
// character in its real form, a remembered one (core/typography.h) as itself and the others as
// a save writes them in the text's code page.
#pragma once
#include <optional>
#include <string>

namespace zolten {

// The marked block as text: a line block as whole lines, each ending in "\n"; a rectangle as
// its columns, its rows separated by "\n" with none after the last. Blanks at the end of a
// rectangle's row are left out, as a save leaves them out at a line's end. nullopt with no
// block marked.
std::optional<std::string> blockAsUtf8();
// Puts the marked block on the clipboard; nothing happens with no block marked.
void putBlockOnClipboard();

}  // namespace zolten
