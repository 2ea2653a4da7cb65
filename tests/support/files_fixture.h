// A booted machine with a fresh outermost text, for the loader and writer tests: files live in a
// temporary folder; every message the editor showed while it waited is recorded.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/linestore.h"
#include "core/state.h"
#include "platform/video.h"
#include "support/fake_frontend.h"
#include "support/fresh_text.h"
#include "support/run_editor.h"

using namespace zolten;

// Row 2 of the shown page (code page 866), without the blanks or the fill pattern after the text.
inline std::string messageRow() {
  std::string out;
  const uint16_t* cells = pc::video::pageCells(pc::video::activePage());
  for (int c = 0; c < pc::video::columns(); c++) out += static_cast<char>(cells[pc::video::rowStride() + c] & 0xFF);
  const char fill = static_cast<char>(ed.view.messageFillCell & 0xFF);
  while (!out.empty() && (out.back() == ' ' || out.back() == fill)) out.pop_back();
  return out;
}

class RecordingFrontEnd : public FakeFrontEnd {
 public:
  std::vector<std::string> messages;  // row 2 each time the editor asked for input
  void pollInput() override {
    record();
    FakeFrontEnd::pollInput();
  }
  void waitInput(std::optional<uint64_t> deadlineMs) override {
    record();
    FakeFrontEnd::waitInput(deadlineMs);
  }
  void record() {
    std::string row = messageRow();
    if (!row.empty() && (messages.empty() || messages.back() != row)) messages.push_back(row);
  }
  bool saw(const std::string& cp866Text) const {
    for (const auto& m : messages)
      if (m.find(cp866Text) != std::string::npos) return true;
    return false;
  }
};

class FilesTest : public ::testing::Test {
 protected:
  RecordingFrontEnd fe;
  std::string dir = makeTempDir();

  explicit FilesTest(uint32_t heapKB = 9000) { startFreshText(&fe, heapKB); }
  ~FilesTest() override { pc::shutdown(); }

  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int n = 1; n <= ed.lineCount; n++) {
      std::string s = getLine(n).str();
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out.push_back(s);
    }
    return out;
  }
};
