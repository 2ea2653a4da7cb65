// Keys that arrive faster than the screen is drawn (a burst of typing, a paste) are each handled
// as typed, but the text window and the status line are drawn once, when the input runs dry:
// the screen then is the one the same keys give typed one by one, and it did not change while
// the keys were waiting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

struct Screen {
  std::vector<uint16_t> cells;
  int cursorRow = 0, cursorCol = 0;
  bool operator==(const Screen&) const = default;
};

Screen shownScreen() {
  Screen s;
  const uint16_t* cells = pc::video::pageCells(0);
  for (int r = 0; r < pc::video::rows(); r++)
    for (int c = 0; c < pc::video::columns(); c++) s.cells.push_back(cells[r * pc::video::rowStride() + c]);
  pc::video::getCursorPos(0, s.cursorRow, s.cursorCol);
  return s;
}

// Queued keys are input waiting, as the terminal's are during a paste; the screen is kept as it
// stood whenever a key went into the BIOS buffer, and at every frame the editor asked for.
class TypeAheadFrontEnd : public FakeFrontEnd {
 public:
  int frameEvery = 0;  // a frame falls due at every frameEvery-th question (0: never)
  std::vector<Screen> atDelivery;
  std::vector<std::pair<Screen, size_t>> frames;  // and the keys handled before each

  bool inputWaiting() override { return !queue.empty() && queue.front().kind == Input::KEY; }
  bool frameDue() override { return frameEvery > 0 && ++asked_ % frameEvery == 0; }
  // Asked for after a key is taken, before it is handled.
  void showFrame() override { frames.emplace_back(shownScreen(), atDelivery.size() - 1); }
  void pollInput() override {
    if (!queue.empty() && !pc::kbd::bufferHasKey()) atDelivery.push_back(shownScreen());
    FakeFrontEnd::pollInput();
  }

 private:
  int asked_ = 0;
};

struct Result {
  Screen screen;
  std::vector<std::string> lines;
};

pc::kbd::Key typed(uint8_t ch, uint8_t scan, uint8_t shift = 0) {
  return {ch, scan, static_cast<uint8_t>(pc::kbd::NUM_ON | shift), 0};
}

// The keys a terminal's paste gives: characters with scan code 0, a line end as Alt-S, Enter.
std::vector<pc::kbd::Key> pasted(const std::string& text) {
  std::vector<pc::kbd::Key> keys;
  for (unsigned char c : text) {
    if (c == '\n') {
      keys.push_back(typed(0x00, 0x1F, pc::kbd::ALT));
      keys.push_back(typed(0x0D, 0x1C));
    } else {
      keys.push_back(typed(c, 0));
    }
  }
  return keys;
}

// Letters typed on the keyboard, with the scan code of their key.
std::vector<pc::kbd::Key> letters(const std::string& text) {
  std::vector<pc::kbd::Key> keys;
  for (unsigned char c : text) keys.push_back(typed(c, c == ' ' ? 0x39 : 0x1E));
  return keys;
}

Result runKeys(FakeFrontEnd& fe, const std::string& file, const std::vector<pc::kbd::Key>& keys) {
  pc::MachineConfig config;
  config.persistSearchRecord = false;
  config.displayCols = 80;
  config.displayRows = 25;
  pc::boot(config, &fe);
  ed = EditorState{};
  for (const pc::kbd::Key& k : keys) fe.key(k.ch, k.scan, k.shift, k.shift2);
  try {
    runEditor({file});
    ADD_FAILURE() << "the editor ended before the keys did";
  } catch (const pc::MachineHalt&) {
  }
  Result r{shownScreen(), {}};
  for (int n = 1; n <= ed.lineCount; n++) r.lines.push_back(getLine(n).str());
  pc::shutdown();
  return r;
}

struct Case {
  const char* name;
  const char* file;  // the extension sets the width: a number gives word wrap at it
  std::string text;
  std::vector<pc::kbd::Key> keys;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string manyLines(int count) {
  std::string s;
  for (int i = 1; i <= count; i++) s += "line " + std::to_string(i) + "\tcolumn\tend\n";
  return s;
}

std::string longText() {
  const std::string r = "one two three four five six seven eight nine ten ";
  return r + r + r + r + r + r + r + r;
}

std::string lettersPastTheEdge() {
  std::string s;
  for (int i = 0; i < 190; i++) s += static_cast<char>('a' + (i * 7) % 26);
  return s;
}

class BatchedDrawing : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(cwd_), 0); }

  std::string dir_;
  char cwd_[4096];
};

const Case CASES[] = {
    {"BurstPastTheRightEdge", "t.txt", "first line\r\nsecond line\r\n", letters(lettersPastTheEdge())},
    {"PasteWithLineEndsAndTabs", "t.txt", "above\r\nbelow\r\n", pasted(manyLines(40))},
    {"PasteThatWrapsWords", "t.30", "start\r\n", pasted(longText() + "\n" + longText())},
};

TEST_P(BatchedDrawing, TheScreenIsTheOneTypedKeyByKeyAndStillWhileKeysWait) {
  const Case& c = GetParam();
  writeFile(c.file, c.text);
  FakeFrontEnd oneByOne;
  const Result typed = runKeys(oneByOne, c.file, c.keys);

  writeFile(c.file, c.text);
  TypeAheadFrontEnd ahead;
  const Result batched = runKeys(ahead, c.file, c.keys);

  EXPECT_EQ(batched.lines, typed.lines);
  EXPECT_TRUE(batched.screen == typed.screen);
  // The first key is taken with the start-up screen shown; from the second on, every key waited
  // behind another, so no cell was drawn until the last one was handled (the cursor is placed
  // for each key: that costs no drawing).
  ASSERT_GT(ahead.atDelivery.size(), 2u);
  for (size_t i = 2; i < ahead.atDelivery.size(); i++)
    ASSERT_TRUE(ahead.atDelivery[i].cells == ahead.atDelivery[1].cells) << "the screen changed before key " << i + 1;
  EXPECT_FALSE(batched.screen.cells == ahead.atDelivery[1].cells);
}

INSTANTIATE_TEST_SUITE_P(Keys, BatchedDrawing, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A long paste still shows its progress: a frame that falls due is drawn whole for the keys
// handled so far, as they leave the screen typed one by one.
TEST_F(BatchedDrawing, AFrameThatFallsDueShowsTheKeysHandledSoFar) {
  writeFile("t.txt", "text\r\n");
  TypeAheadFrontEnd ahead;
  ahead.frameEvery = 100;
  const std::vector<pc::kbd::Key> keys = pasted(manyLines(30));
  const Result batched = runKeys(ahead, "t.txt", keys);
  ASSERT_GE(ahead.frames.size(), 2u);

  for (size_t f = 0; f < 2; f++) {
    const auto& [shown, handled] = ahead.frames[f];
    ASSERT_GT(handled, 0u);
    writeFile("t.txt", "text\r\n");
    FakeFrontEnd oneByOne;
    const std::vector<pc::kbd::Key> firstKeys(keys.begin(), keys.begin() + static_cast<long>(handled));
    EXPECT_TRUE(runKeys(oneByOne, "t.txt", firstKeys).screen == shown) << "frame " << f + 1;
  }
  writeFile("t.txt", "text\r\n");
  FakeFrontEnd oneByOne;
  EXPECT_TRUE(runKeys(oneByOne, "t.txt", keys).screen == batched.screen);
}

}  // namespace
