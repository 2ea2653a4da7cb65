// Random keys through the whole editor: whatever the character/scan pair and shift state, the
// cursor stays on a line of the text, the text keeps at least one line, and nothing fails
// (run under the sanitizers too). Keys that leave the editor or write files are left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "app/run.h"
#include "core/linestore.h"
#include "core/linestr.h"
#include "core/state.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "support/fake_frontend.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

// Checks the invariants every time the editor asks for a key.
class CheckingFrontEnd : public FakeFrontEnd {
 public:
  int checks = 0;
  std::string broken;

  void pollInput() override {
    check();
    FakeFrontEnd::pollInput();
  }

 private:
  void check() {
    checks++;
    if (!broken.empty()) return;
    // A nested level whose text is still being set up (its loader waiting on a message) is no
    // text to edit yet; it is left again if the text cannot be set up.
    if (ed.run.levelStarting) return;
    if (ed.lineCount < 1 || ed.lineCount > ed.table.maxLines)
      broken = "lineCount " + std::to_string(ed.lineCount);
    else if (ed.curLine < 1 || ed.curLine > ed.lineCount)
      broken = "curLine " + std::to_string(ed.curLine) + " of " + std::to_string(ed.lineCount);
    else if (ed.curCol < 1)
      broken = "curCol " + std::to_string(ed.curCol);
    else if (screenShowsFailure())
      broken = "a run-time failure";
  }

  static bool screenShowsFailure() {
    const uint16_t* cells = pc::video::pageCells(0);
    std::string row;
    for (int c = 0; c < pc::video::columns(); c++)
      row += static_cast<char>(cells[11 * pc::video::rowStride() + c] & 0xFF);
    return row.find(cp("ОШИБКА ВО ВРЕМЯ ВЫПОЛНЕНИЯ")) != std::string::npos;
  }
};

// Esc and Alt-X leave the editor; F2, Shift-F2, Alt-F2 and Ctrl-F2 (which saves before it runs
// RUN) write files, also over the help text that F1 opens.
bool leavesOrWrites(uint8_t ch, uint8_t scan) {
  if (ch == 0x1B && scan == 0x01) return true;
  const bool extended = ch == 0 || ch == 0xE0 || ch == 0xF0;
  return extended && (scan == 0x2D || scan == 0x3C || scan == 0x55 || scan == 0x69 || scan == 0x5F);
}

// Keys as a keyboard gives them most of the time (letters, blanks, the cursor block, Ctrl and
// Alt keys), mixed with any pair and any shift state.
pc::kbd::Key randomKey(std::mt19937& rng) {
  using namespace pc::kbd;
  static const uint8_t shifts[] = {0,   LEFT_SHIFT,  RIGHT_SHIFT,        CTRL,
                                   ALT, CTRL | ALT,  CTRL | LEFT_SHIFT,  CAPS_ON};
  static const char* text = "abc de fgh  ij.,() 12) * xyz";
  pc::kbd::Key key;
  for (;;) {
    int kind = static_cast<int>(rng() % 10);
    if (kind < 4) {
      key.ch = static_cast<uint8_t>(text[rng() % 28]);
      key.scan = 0x1E;
    } else if (kind < 6) {
      key.ch = rng() % 2 ? 0 : 0xE0;
      key.scan = static_cast<uint8_t>(0x47 + rng() % 13);
    } else if (kind < 8) {
      key.ch = static_cast<uint8_t>(rng() % 2 ? 0 : 1 + rng() % 31);
      key.scan = static_cast<uint8_t>(rng() % 0xA6);
    } else {
      key.ch = static_cast<uint8_t>(rng());
      key.scan = static_cast<uint8_t>(rng());
    }
    key.shift = static_cast<uint8_t>(pc::kbd::NUM_ON | shifts[rng() % 8]);
    key.shift2 = rng() % 16 == 0 ? pc::kbd::SCROLL_HELD : 0;
    if (!leavesOrWrites(key.ch, key.scan)) return key;
  }
}

TEST(KeyFuzz, RandomKeysKeepTheTextSound) {
  std::string dir = makeTempDir();
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  writeFile("t.20", "aaaa bbbb cccc dddd\r\n1) eeee ffff\r\n\r\n        gggg hhhh iiii\r\n* jj kk\r\n");
  // F1 opens this one, not the help text the program ships, which random keys could save over.
  writeFile("zolten.hlp", "help\r\n");
  for (unsigned seed = 1; seed <= 8; seed++) {
    CheckingFrontEnd fe;
    pc::MachineConfig config;
    config.persistSearchRecord = false;
    config.heapKB = seed == 8 ? 64 : 9000;  // the last run also meets a short heap
    pc::boot(config, &fe);
    ed = EditorState{};
    std::mt19937 rng(seed);
    for (int i = 0; i < 5000; i++) {
      pc::kbd::Key key = randomKey(rng);
      fe.key(key.ch, key.scan, key.shift, key.shift2);
    }
    try {
      runEditor({"t.20"});
      ADD_FAILURE() << "seed " << seed << ": the editor ended before the keys did";
    } catch (const pc::MachineHalt&) {
    }
    pc::shutdown();
    EXPECT_EQ(fe.broken, "") << "seed " << seed;
    EXPECT_GT(fe.checks, 4000) << "seed " << seed;
  }
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
