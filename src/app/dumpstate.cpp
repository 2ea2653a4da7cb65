#include "app/dumpstate.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "platform/cp866.h"
#include "platform/video.h"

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

class Fields {
 public:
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
  f.add("fileName", ed.fileName.view());
  f.add("fileKind", ed.fileKind);
  f.add("lineWidth", ed.lineWidth);
  f.add("formatWidth", ed.formatWidth);
  f.add("headerLineCount", ed.headerLineCount);
  f.addArray("tabStops", ed.tabStops + 1, TAB_STOP_COUNT);
  f.add("lineBlockFirst", ed.lineBlockFirst);
  f.add("lineBlockLast", ed.lineBlockLast);
  f.add("rectFirstLine", ed.rectFirstLine);
  f.add("rectLastLine", ed.rectLastLine);
  f.add("rectFirstCol", ed.rectFirstCol);
  f.add("rectLastCol", ed.rectLastCol);
  f.addArray("lineMarks", ed.lineMarks, 3);
  f.add("historyCount", ed.historyCount);
  f.add("exitStatus", ed.exitStatus);
  f.add("depth", ed.depth);
  f.add("convertTo1251", ed.convertTo1251);
  f.add("utf8Text", ed.utf8Text);
  f.add("koi8Text", ed.koi8Text);
  f.add("failFlag", ed.failFlag);
  // Further fields, useful to tests.
  f.add("hScroll", ed.hScroll);
  f.add("maxLines", ed.maxLines);
  f.add("firstTextLine", ed.firstTextLine);
  f.add("firstTextRow", ed.firstTextRow);
  f.add("lineSaved", ed.lineSaved);
  f.add("autosaveTicks", ed.autosaveTicks);
  f.add("tickCount", ed.tickCount);
  f.add("tabOffset", ed.tabOffset);
  f.add("commentColor", ed.commentColor);
  f.add("halfScreenScroll", ed.halfScreenScroll);
  f.add("boxDrawing", ed.boxDrawing);
  f.add("pageLength", ed.pageLength);
  f.add("readOnlyText", ed.readOnlyText);
  f.add("printerSetupString", ed.printerSetupString.view());
  f.add("videoModeIndex", ed.videoModeIndex);
  f.add("mousePresent", ed.mousePresent);
  f.add("emsHandle", ed.emsHandle);
  f.add("lineTableInEms", ed.lineTableInEms);
  f.add("reloadWidth", ed.reloadWidth);
  f.add("lfLineEnds", ed.lfLineEnds);
  f.add("columnMark", ed.columnMark);
  f.add("keyChar", ed.keyChar);
  f.add("keyScan", ed.keyScan);
  f.add("wordDelimiters", ed.wordDelimiters.view());
  f.add("markerString", ed.markerString.view());
  f.add("blockFileName", ed.blockFileName.view());
  f.add("messageFillCell", ed.messageFillCell);
  f.add("tabView", ed.tabView);
  f.add("searchText", ed.searchText.view());
  f.add("searchCase", ed.searchCase);
  f.add("lastSearchCase", ed.lastSearchCase);
  f.add("menuItem", ed.menuItem);
  f.add("pairMode", ed.pairMode);
  f.add("lastReplaceLine", ed.lastReplaceLine);
  f.add("lastReplaceCol", ed.lastReplaceCol);
  f.add("paragraphMode", ed.paragraphMode);
  f.add("prevTop", ed.prevTop);
  f.add("prevLine", ed.prevLine);
  f.add("prevCol", ed.prevCol);
  f.add("macrosOn", ed.macrosOn);
  f.add("macrosModified", ed.macrosModified);
  f.add("notRecording", ed.notRecording);
  f.add("stuffedKeys", ed.stuffedKeys);
  f.addArray("keyBufferImage", ed.keyBufferImage, KEY_BUFFER_IMAGE_SIZE);
  f.add("completionCount", ed.completionCount);
  f.add("replacementCount", ed.replacementCount);
  f.add("hiddenHeaderCount", ed.hiddenHeaderCount);
  f.add("pageStep", ed.pageStep);
  f.add("videoMode", pc::video::currentMode());
  f.add("border", pc::video::border());
  return f.done();
}

std::string linesJson() {
  std::string out = "[";
  if (ed.lineCount > 0 && (ed.lineTableInEms || ed.lineTableRef)) {
    for (int n = 1; n <= ed.lineCount; n++) {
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
