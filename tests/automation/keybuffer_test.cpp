// The keystroke buffer: recording through the BIOS keyboard buffer, the saved 36-byte image, the
// replay with the keypad Enter, KBDBUFER.ZLT read at start with /K; and in process the file
// written and read by the "Буфер" menu's items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/keybuffer.h"
#include "core/state.h"
#include "support/data_folder.h"
#include "support/json.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

// The dump gives the image as a JSON array with one number per byte, so the result is indexed by
// byte, not by key word.
std::vector<int> imageOf(const HeadlessRun& run) {
  std::vector<int> image;
  for (const auto& b : run.state()["keyBufferImage"].array) image.push_back(b.asInt());
  return image;
}

// Low byte first, as the PC stores words: bytes 0x61, 0x1E give 0x1E61. Nothing checks the index,
// so at + 1 must lie inside the image.
int wordAt(const std::vector<int>& image, int at) { return image[at] | image[at + 1] << 8; }

const std::vector<std::string> TEXT = {"line one", "line two", "line three", "line four"};

struct ReplayCase {
  const char* what;
  std::string keydef;
  std::string keys;
  std::vector<std::string> lines;
  // Both count from 1: two Rights from the start of a line give column 3.
  int curLine, curCol;
};

TEST(KeyBuffer, RecordedKeysAreReplayed) {
  const ReplayCase cases[] = {
      {"without a recording: one line down, to the marked column", "", "<Right><Right><A-->", TEXT, 1, 3},
      {"", "", "<Right><Right><A--><KPEnter>", TEXT, 2, 3},
      {"", "", "<Right><Right><A--><KPEnter><KPEnter>", TEXT, 3, 3},
      {"three keys", "", "<A-`>ab<Down><A-`><KPEnter>", {"abline one", "liabne two", "line three", "line four"}, 3, 5},
      {"keys typed after a replay come behind it", "", "<A-`>a<A-`><KPEnter>b", {"aabline one", "line two", "line three", "line four"}, 1, 4},
      // 17 keys and the ending one: the 16 slots wrap, only the last key before the end remains.
      {"a recording that wrapped keeps the keys after the wrap", "", "<A-`>abcdefghijklmnopq<A-`><KPEnter>",
       {"abcdefghijklmnopqqline one", "line two", "line three", "line four"}, 1, 19},
      {"the letter Ё replays as a letter", "", "<A-`>Ё<A-`><KPEnter>", {"ЁЁline one", "line two", "line three", "line four"}, 1, 3},
      {"a keypad Enter inside the recording neither replays nor repeats", "", "<A-`>a<KPEnter>b<A-`><KPEnter>",
       {"ababline one", "line two", "line three", "line four"}, 1, 5},
      {"keys keep the shift state they were recorded with", "30 xy\r\n", "<A-`><C-S-a><A-`><KPEnter>",
       {"xyxyline one", "line two", "line three", "line four"}, 1, 5},
      // A replay the replayed keys ask for once started the same keys again for ever.
      {"the menu's replay inside the recording replays nothing more", "", "<A-`>a<F10>422<A-`><KPEnter>",
       {"aaline one", "line two", "line three", "line four"}, 1, 3},
  };
  for (const ReplayCase& c : cases) {
    // A new folder for each case keeps one case's KEYDEF.ZLT from binding macros in the next.
    DataFolder folder;
    if (!c.keydef.empty()) folder.put("KEYDEF.ZLT", c.keydef);
    HeadlessRun run = folder.run(c.keys, TEXT);
    // These scripts do not leave the editor, and 124 is the exit code of such a run. A failure
    // here ends the whole test, so later cases are not tried.
    ASSERT_EQ(run.exitCode, 124) << c.what << ": " << run.stderrText;
    EXPECT_EQ(run.lines(), c.lines) << c.what << " " << c.keys;
    EXPECT_EQ(run.state()["curLine"].asInt(), c.curLine) << c.what << " " << c.keys;
    EXPECT_EQ(run.state()["curCol"].asInt(), c.curCol) << c.what << " " << c.keys;
  }
}

TEST(KeyBuffer, TheImageHoldsHeadTailAndTheKeyWords) {
  DataFolder folder;
  HeadlessRun run = folder.run("<A-`>ab<Down><A-`>", TEXT);
  const std::vector<int> image = imageOf(run);
  // This has to stop the test, since wordAt reads without a bounds check.
  ASSERT_EQ(image.size(), 36u);
  EXPECT_EQ(wordAt(image, 0), 0x1E);
  // The tail is one past the last key: 0x1E + 3 keys * 2 bytes = 0x24. The Alt-` that ends the
  // recording is not counted.
  EXPECT_EQ(wordAt(image, 2), 0x24);
  EXPECT_EQ(wordAt(image, 4), 0x1E61);  // a
  EXPECT_EQ(wordAt(image, 6), 0x3062);  // b
  // The low byte 0xE0 marks a grey key; the keypad's own arrow has 0 there.
  EXPECT_EQ(wordAt(image, 8), 0x50E0);  // the grey Down
  EXPECT_EQ(run.state()["notRecording"].asInt(), 1);

  HeadlessRun fresh = folder.run("", TEXT);
  const std::vector<int> initial = imageOf(fresh);
  // Head 0x1E and tail 0x22 hold two keys, the words 0x5000 (Down) and 0x83F0. They make the
  // keypad Enter go one line down when nothing was recorded. The bytes after them lie past the
  // tail and are not compared.
  EXPECT_EQ(std::vector<int>(initial.begin(), initial.begin() + 8), (std::vector<int>{0x1E, 0, 0x22, 0, 0, 80, 240, 131}));
}

TEST(KeyBuffer, TheRecordingIsAnnouncedUntilItEnds) {
  DataFolder folder;
  HeadlessRun recording = folder.run("<A-`>a", TEXT);
  EXPECT_NE(recording.row(2).find("Набирайте команды, в конце набора снова нажмите Alt-`."), std::string::npos)
      << recording.row(2);
  HeadlessRun ended = folder.run("<A-`>a<A-`>", TEXT);
  EXPECT_EQ(ended.row(2).find("Набирайте"), std::string::npos) << ended.row(2);
}

// The image of "xy" typed after the start.
std::string xyImage() {
  // The 32 bytes after head and tail are the 16 key slots. Two keys put the tail at 0x1E + 4 =
  // 0x22; each slot takes the character first, then its scan code.
  std::string image(36, '\0');
  image[0] = 0x1E;
  image[2] = 0x22;
  image[4] = 'x';
  image[5] = 0x2D;
  image[6] = 'y';
  image[7] = 0x15;
  return image;
}

TEST(KeyBuffer, SwitchKReadsTheFileAtStart) {
  struct Case {
    const char* what;
    bool file;
    std::string bytes;
    std::string line;  // line 1 after the keypad Enter
    std::string message;
  };
  // The default image moves the cursor but types nothing, so an unchanged "line one" shows that
  // the file was not taken. In the last case the head 0x90 lies beyond the slots, which end at
  // 0x3D.
  const Case cases[] = {
      {"a recording", true, xyImage(), "xyline one", ""},
      {"no file: the default image", false, "", "line one", "Файл не найден."},
      {"a truncated file: the default image", true, xyImage().substr(0, 20), "line one", "Файл буфера испорчен!"},
      {"a head outside the buffer", true, std::string("\x90\x00", 2) + xyImage().substr(2), "line one",
       "Файл буфера испорчен!"},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    if (c.file) folder.putBytes("KBDBUFER.ZLT", c.bytes);
    if (!c.message.empty()) {
      // The message is looked for in a run without keys, apart from the replay below.
      HeadlessRun shown = folder.run("", TEXT, {"/K"});
      EXPECT_NE(shown.row(2).find(c.message), std::string::npos) << c.what << ": " << shown.row(2);
    }
    HeadlessRun run = folder.run("<wait:3000><KPEnter>", TEXT, {"/K"});
    ASSERT_FALSE(run.dump.isNull()) << c.what << run.stderrText;
    EXPECT_EQ(run.lines()[0], c.line) << c.what;
  }
}

// The menu's file items, in process.
using KeyBufferFile = InDataFolder;

TEST_F(KeyBufferFile, WrittenAndReadBackAsTheThirtySixBytes) {
  const std::string recorded(reinterpret_cast<const char*>(ed.keyBuffer.image), 36);
  // The key is queued before the call, because the item asks for the file name and reads the
  // answer from the waiting keys.
  enter();
  BufferWrite();
  EXPECT_EQ(folder.bytes("KBDBUFER.ZLT"), recorded);

  // Different bytes from those just written, so that the comparison below proves a real read.
  folder.putBytes("KBDBUFER.ZLT", xyImage());
  enter();
  BufferRead();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ed.keyBuffer.image), 36), xyImage());
}

TEST_F(KeyBufferFile, EscOnTheNamePromptLeavesTheRecording) {
  folder.putBytes("KBDBUFER.ZLT", xyImage());
  // A copy, taken before the prompt; the file holds other bytes, so a read in spite of Esc would
  // show.
  const std::string recorded(reinterpret_cast<const char*>(ed.keyBuffer.image), 36);
  esc();
  BufferRead();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ed.keyBuffer.image), 36), recorded);
  // The first Esc was used up by the read's prompt, so the write needs its own.
  esc();
  BufferWrite();
  EXPECT_EQ(folder.bytes("KBDBUFER.ZLT"), xyImage());
}

}  // namespace
