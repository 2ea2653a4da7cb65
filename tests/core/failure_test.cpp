// A run-time failure in the middle of a run becomes the failure dialogue, which offers to save.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/run.h"
#include "app/timer.h"
#include "core/failure.h"
#include "core/linestr.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/lowmem.h"
#include "platform/video.h"
#include "support/fake_frontend.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

// The failures still to come, one per timer tick.
std::vector<int> failures;
// Failures that are not the editor's own become failure numbers too.
constexpr int BAD_ALLOC = -1, OUT_OF_RANGE = -2;

// A timer hook that fails, the way any command deep in the editor could.
void failingHook() {
  if (failures.empty()) return;
  const int code = failures.front();
  failures.erase(failures.begin());
  if (code == BAD_ALLOC) throw std::bad_alloc();
  if (code == OUT_OF_RANGE) throw std::out_of_range("index");
  throw RunTimeFailure{code};
}

std::string screenRow(int row) {
  std::string out;
  const uint16_t* cells = pc::video::pageCells(0);
  for (int c = 0; c < pc::video::columns(); c++) out += static_cast<char>(cells[(row - 1) * pc::video::rowStride() + c] & 0xFF);
  return out;
}

class FailureDialogue : public ::testing::Test {
 protected:
  BootedMachine machine;
  std::string dir = makeTempDir();
  std::string file = dir + "/t.txt";

  // Runs the editor on the file; the failure strikes after the optional typing, and the
  // dialogue gets the answer key (0: none).
  int runWithFailure(std::vector<int> codes, bool modify, uint8_t answer = 0, uint8_t answerScan = 0) {
    writeFile(file, "hello\r\n");
    failures = std::move(codes);
    pc::setVector(0x1C, failingHook);
    if (modify) machine.fe.key('x', 0x2D);
    machine.fe.wait(200);
    if (failures.size() > 1) machine.fe.wait(200);  // the next failure strikes in the dialogue
    if (answer) machine.fe.key(answer, answerScan);
    return runEditor({file});
  }
};

TEST_F(FailureDialogue, YesSavesAndEndsWithOne) {
  EXPECT_EQ(runWithFailure({204}, true, '1', 0x02), 1);
  EXPECT_EQ(readFile(file), "xhello\r\n");
  EXPECT_NE(screenRow(12).find(cp("ОШИБКА ВО ВРЕМЯ ВЫПОЛНЕНИЯ No 204!")), std::string::npos);
}

TEST_F(FailureDialogue, DecliningIsNotReportedAsSaved) {
  EXPECT_EQ(runWithFailure({201}, true, '0', 0x0B), 3);
  EXPECT_EQ(readFile(file), "hello\r\n");
}

TEST_F(FailureDialogue, LibraryFailuresGetTheirNumbers) {
  struct Case {
    int thrown;
    const char* shown;
  } cases[] = {
      {BAD_ALLOC, "No 203!"},
      {OUT_OF_RANGE, "No 201!"},
      {1, "No 255!"},  // a failure never passes for an exit code that tells what became of the text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runWithFailure({c.thrown}, true, '1', 0x02), 1);
    EXPECT_NE(screenRow(12).find(c.shown), std::string::npos) << c.shown;
  }
}

TEST_F(FailureDialogue, AFailureInTheDialogueEndsWithItsNumber) {
  EXPECT_EQ(runWithFailure({204, BAD_ALLOC}, true, '1', 0x02), 203);
  EXPECT_EQ(readFile(file), "hello\r\n");
}

TEST_F(FailureDialogue, UnmodifiedTextEndsWithItsExitStatus) {
  EXPECT_EQ(runWithFailure({203}, false), 2);
}

}  // namespace

namespace {

// The dialogue walks the chain of nested texts from the innermost out: here the second question
// is declined, so the second innermost text is the one left unsaved.
TEST_F(FailureDialogue, EveryNestedTextIsOfferedInnermostFirst) {
  writeFile(file, "hello\r\n");
  failures = {204};
  pc::setVector(0x1C, failingHook);
  FakeFrontEnd& fe = machine.fe;
  fe.key('x', 0x2D);
  for (auto [letter, scan] : {std::pair{'a', 0x1E}, {'b', 0x30}, {'c', 0x2E}}) {
    fe.key(0, 0x6B);  // Alt-F4: edit another file
    fe.key(letter, scan);
    fe.key(0x0D, 0x1C);
    fe.key('x', 0x2D);
  }
  fe.wait(200);
  for (uint8_t answer : {'1', '0', '1', '1'}) fe.key(answer, answer == '0' ? 0x0B : 0x02);
  // The nested names are relative: the texts are made in the test's folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const int code = runEditor({file});
  std::filesystem::current_path(before);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(readFile(dir + "/c"), "x\r\n");
  EXPECT_NE(readFile(dir + "/b"), "x\r\n");
  EXPECT_EQ(readFile(dir + "/a"), "x\r\n");
  EXPECT_EQ(readFile(file), "xhello\r\n");
}

}  // namespace
