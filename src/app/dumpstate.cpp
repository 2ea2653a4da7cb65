/*
 * Renders the editor's state as JSON text for the headless dump. stateJson collects the values
 * through Fields, which supplies names, commas and braces, while linesJson lists the lines of the
 * text. Both pass strings through appendJsonString, so code page 866 bytes come out as escaped
 * UTF-8. The dump covers the text now held in ed, not the ones suspended around it.
 */
#include "app/dumpstate.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "platform/cp866.h"
#include "platform/video.h"

namespace zolten {

namespace {

void appendJsonString(std::string& out, std::string_view cp866Text) {
  out += '"';
  for (unsigned char c : cp866Text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      pc::cp866::appendUtf8(out, pc::cp866::toUnicode(c));
    }
  }
  out += '"';
}

// Holds the members without the braces, so an empty out_ means that no comma is due yet. Names go
// in unescaped and must therefore contain no quotes, backslashes or control characters.
class Fields {
 public:
  // Narrow integers widen to long here, so a byte field prints as a number and not as a character.
  void add(const char* name, long value) {
    sep();
    out_ += '"';
    out_ += name;
    out_ += "\": ";
    out_ += std::to_string(value);
  }
  void add(const char* name, std::string_view text) {
    sep();
    out_ += '"';
    out_ += name;
    out_ += "\": ";
    appendJsonString(out_, text);
  }
  // Elements may have any integer width, since std::to_string writes them as numbers. The values 4
  // and 8 give "[4, 8]", and a count of 0 gives "[]".
  template <typename T>
  void addArray(const char* name, const T* values, int count) {
    sep();
    out_ += '"';
    out_ += name;
    out_ += "\": [";
    for (int i = 0; i < count; i++) {
      if (i) out_ += ", ";
      out_ += std::to_string(values[i]);
    }
    out_ += ']';
  }
  std::string done() { return "{" + out_ + "}"; }

 private:
  void sep() {
    if (!out_.empty()) out_ += ", ";
  }
  std::string out_;
};

}  // namespace

std::string stateJson() {
  Fields f;
  f.add("curLine", ed.curLine);
  f.add("curCol", ed.curCol);
  f.add("topLine", ed.topLine);
  f.add("lineCount", ed.lineCount);
  f.add("modified", ed.modified);
  f.add("insertMode", ed.insertMode);
  f.add("fileName", ed.file.name.view());
  f.add("fileKind", ed.file.kind);
  f.add("lineWidth", ed.lineWidth);
  f.add("formatWidth", ed.file.formatWidth);
  f.add("headerLineCount", ed.view.headerLineCount);
  // Element 0 is left out: the values come from indexes 1 to TAB_STOP_COUNT.
  f.addArray("tabStops", ed.file.tabStops + 1, TAB_STOP_COUNT);
  f.add("lineBlockFirst", ed.blocks.lineFirst);
  f.add("lineBlockLast", ed.blocks.lineLast);
  f.add("rectFirstLine", ed.blocks.rectFirstLine);
  f.add("rectLastLine", ed.blocks.rectLastLine);
  f.add("rectFirstCol", ed.blocks.rectFirstCol);
  f.add("rectLastCol", ed.blocks.rectLastCol);
  f.addArray("lineMarks", ed.marks.lineMarks, 3);
  f.add("historyCount", ed.history.historyCount);
  f.add("exitStatus", ed.run.exitStatus);
  f.add("depth", ed.depth);
  f.add("convertTo1251", ed.file.convertTo1251);
  f.add("utf8Text", ed.file.utf8Text);
  f.add("koi8Text", ed.file.koi8Text);
  f.add("failFlag", ed.failFlag);
  // Further fields, useful to tests.
  f.add("hScroll", ed.view.hScroll);
  f.add("maxLines", ed.table.maxLines);
  f.add("firstTextLine", ed.view.firstTextLine);
  f.add("firstTextRow", ed.view.firstTextRow);
  f.add("lineSaved", ed.history.lineSaved);
  f.add("autosaveTicks", ed.run.autosaveTicks);
  f.add("tickCount", ed.run.tickCount);
  f.add("tabOffset", ed.tabOffset);
  f.add("commentColor", ed.commentColor);
  f.add("halfScreenScroll", ed.view.halfScreenScroll);
  f.add("boxDrawing", ed.boxDrawing);
  f.add("pageLength", ed.print.pageLength);
  f.add("readOnlyText", ed.file.readOnlyText);
  f.add("printerSetupString", ed.print.setupString.view());
  f.add("videoModeIndex", ed.videoModeIndex);
  f.add("mousePresent", ed.input.mousePresent);
  f.add("emsHandle", ed.table.emsHandle);
  f.add("lineTableInEms", ed.table.lineTableInEms);
  f.add("reloadWidth", ed.file.reloadWidth);
  f.add("lfLineEnds", ed.file.lfLineEnds);
  f.add("columnMark", ed.marks.columnMark);
  f.add("keyChar", ed.input.keyChar);
  f.add("keyScan", ed.input.keyScan);
  f.add("wordDelimiters", ed.file.wordDelimiters.view());
  f.add("markerString", ed.file.markerString.view());
  f.add("blockFileName", ed.file.blockFileName.view());
  f.add("messageFillCell", ed.view.messageFillCell);
  f.add("tabView", ed.view.tabView);
  f.add("searchText", ed.search.text.view());
  f.add("searchCase", ed.search.caseRule);
  f.add("lastSearchCase", ed.search.lastCaseRule);
  f.add("menuItem", ed.search.menuItem);
  f.add("pairMode", ed.replace.pairMode);
  f.add("lastReplaceLine", ed.replace.lastLine);
  f.add("lastReplaceCol", ed.replace.lastCol);
  f.add("paragraphMode", ed.paragraphMode);
  f.add("prevTop", ed.marks.prevTop);
  f.add("prevLine", ed.marks.prevLine);
  f.add("prevCol", ed.marks.prevCol);
  f.add("macrosOn", ed.macros.on);
  f.add("macrosModified", ed.macros.modified);
  f.add("notRecording", ed.keyBuffer.notRecording);
  f.add("stuffedKeys", ed.input.stuffedKeys);
  f.addArray("keyBufferImage", ed.keyBuffer.image, KEY_BUFFER_IMAGE_SIZE);
  f.add("completionCount", ed.abbrevs.completionCount);
  f.add("replacementCount", ed.abbrevs.replacementCount);
  f.add("hiddenHeaderCount", ed.view.hiddenHeaderCount);
  f.add("pageStep", ed.view.pageStep);
  // Asked of the video layer, not read from ed: videoModeIndex above is a position in
  // VideoModeTable, while this is the mode number itself.
  f.add("videoMode", pc::video::currentMode());
  f.add("border", pc::video::border());
  return f.done();
}

std::string linesJson() {
  std::string out = "[";
  // A line count alone is not enough: linePtr is called only when a line table exists, in EMS or
  // by reference. Otherwise the result is "[]".
  if (ed.lineCount > 0 && (ed.table.lineTableInEms || ed.table.lineTableRef)) {
    for (int n = 1; n <= ed.lineCount; n++) {
      // A line is a length byte followed by its text, so p[len] is its last character. Trailing
      // blanks are dropped: "ab" and two blanks, length 4, shrinks to 2, and an all-blank line
      // gives an empty string. The pointer is fetched anew for each line and used up before the
      // next linePtr call.
      const uint8_t* p = linePtr(n);
      int len = p[0];
      while (len > 0 && p[len] == ' ') len--;
      if (n > 1) out += ", ";
      appendJsonString(out, std::string_view(reinterpret_cast<const char*>(p + 1), len));
    }
  }
  out += "]";
  return out;
}

}  // namespace zolten
