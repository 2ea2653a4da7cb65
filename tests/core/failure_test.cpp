// A run-time failure in the middle of a run becomes the failure dialogue, which offers to save.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "clock.h"
#include "core/run.h"
#include "core/timer.h"
#include "core/failure.h"
#include "core/state.h"
#include "lowmem.h"
#include "support/fake_frontend.h"
#include "support/run_editor.h"
#include "video.h"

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
