// When the terminal goes away nothing typed may be lost: every modified text is written to a
// recovery file beside its file, never over the original.
#include "core/recovery.h"

#include "blocks/mappings.h"
#include "core/recovery.h"
#include "core/linestore.h"
#include "core/state.h"
#include "dos.h"

namespace {

void writeRecoveryFile(const EditorState& text) {
  if (!text.modified || text.lineCount < 1) return;
  std::string name = text.fileName.empty() ? std::string("zolten.save") : text.fileName.str() + ".save";
  pc::dos::Handle h;
  if (pc::dos::create(name, h) != pc::dos::OK) return;
  std::string out;
  for (int n = 1; n <= text.lineCount; n++) {
    const uint8_t* p = linePtr(n);
    int len = trimmedLength(p);
    for (int i = 1; i <= len; i++) out += static_cast<char>(text.convertTo1251 ? to1251(p[i]) : p[i]);
    out += text.lfLineEnds ? "\n" : "\r\n";
  }
  pc::dos::write(h, out.data(), out.size());
  pc::dos::close(h);
}

}  // namespace

void emergencySave() {
  // Suspended texts are kept by the file stack; the current text is in ed.
  writeRecoveryFile(ed);
}
