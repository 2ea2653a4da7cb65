// A booted machine with an empty text, and readers for the screen cells.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/command.h"
#include "core/linestore.h"
#include "core/output.h"
#include "core/state.h"
#include "platform/video.h"
#include "support/empty_store.h"
#include "support/fake_frontend.h"

using namespace zolten;

class ScreenTest : public ::testing::Test {
 protected:
  BootedMachine machine;
  FakeFrontEnd& fe = machine.fe;

  void SetUp() override {
    startEmptyStore();
    ASSERT_EQ(ed.failFlag, FAIL_NONE);
    installCommands({});
  }
  void TearDown() override { installCommands({}); }

  // A text of these lines (code page 866 bytes), stored as given.
  void load(std::initializer_list<std::string_view> lines) {
    for (auto l : lines)
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), 0));
  }
  void loadNumbered(int count) {
    for (int i = 1; i <= count; i++) {
      std::string l = "line " + std::to_string(i);
      ASSERT_TRUE(appendLoadedLine(reinterpret_cast<const uint8_t*>(l.data()), int(l.size()), 0));
    }
  }

  uint16_t cell(int row, int col) { return *screenCell(row, col); }
  uint8_t attr(int row, int col) { return static_cast<uint8_t>(cell(row, col) >> 8); }
  uint8_t ch(int row, int col) { return static_cast<uint8_t>(cell(row, col)); }
  // The characters of columns from..to of a row.
  std::string text(int row, int from, int to) {
    std::string s;
    for (int c = from; c <= to; c++) s += static_cast<char>(ch(row, c));
    return s;
  }
  void fillScreen(uint16_t value) {
    for (int r = 1; r <= screenRows(); r++) fillRow(r, value);
  }
};
