#include "blocks/block_clipboard.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "core/line_origins.h"
#include "core/linestore.h"
#include "core/state.h"
#include "platform/clipboard.h"
#include "text/codepage.h"
#include "text/line_bytes.h"
#include "text/marking.h"

namespace zolten {

namespace {

std::string_view textOf(int n) {
  const uint8_t* line = linePtr(n);
  return {reinterpret_cast<const char*>(line + 1), line[0]};
}

const LineOrigin* lineOrigin(int n) { return originOf(ed.depth, lineRef(n)); }

// Each line as the save writes it (an unchanged one as it was read), without its line end.
std::string lineBlockText(CodePage page) {
  std::string out, bytes;
  for (int n = ed.blocks.lineFirst; n <= ed.blocks.lineLast; n++) {
    bytes.clear();
    appendLineBody(bytes, textOf(n), lineOrigin(n), page);
    appendAsUtf8(out, bytes, page);
    out += '\n';
  }
  return out;
}

std::string rectText(CodePage page) {
  std::string out, bytes;
  for (int n = ed.blocks.rectFirstLine; n <= ed.blocks.rectLastLine; n++) {
    if (n > ed.blocks.rectFirstLine) out += '\n';
    // A rectangle may reach past the last line: those rows are empty.
    if (n > ed.lineCount) continue;
    bytes.clear();
    appendColumnBytes(bytes, textOf(n), ed.blocks.rectFirstCol, ed.blocks.rectLastCol, lineOrigin(n), page);
    appendAsUtf8(out, bytes, page);
  }
  return out;
}

}  // namespace

std::optional<std::string> blockAsUtf8() {
  const CodePage page = codePageOf(ed);
  if (lineBlockMarked()) return lineBlockText(page);
  if (rectBlockMarked()) return rectText(page);
  return std::nullopt;
}

void putBlockOnClipboard() {
  if (std::optional<std::string> text = blockAsUtf8()) pc::clipboard::put(std::move(*text));
}

}  // namespace zolten
