#include "screen/video_modes.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "core/key_input.h"
#include "core/linestore.h"
#include "core/message.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "platform/scancodes.h"
#include "platform/video.h"

namespace zolten {

const uint8_t VideoModeTable[26] = {0,    0x03, 0x03, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
                                    0x1E, 0x26, 0x2A, 0x23, 0x24, 0x22, 0x50, 0x51, 0x52,
                                    0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A};

namespace {

constexpr int MODE_ATTEMPTS = 26;
constexpr int FIRST_CYCLED_INDEX = 2;  // index 1 is used only at start and after ToggleMouse
constexpr uint8_t PAGES = 4;

int reportedMode = -1;  // the mode to report when the screen is drawn; -1 none

int nextModeIndex(int index, int step) {
  index += step;
  if (index > VIDEO_MODE_COUNT) return FIRST_CYCLED_INDEX;
  if (index <= 0) return VIDEO_MODE_COUNT;
  return index;
}

// Half a screen at a time, as the horizontal scrolling goes, and one step short of the cursor's
// half, so that the cursor stands in the right half of the screen.
void keepCursorColumnInView() {
  const int half = screenCols() / 2;
  int k = (ed.curCol - 1) / half;
  if (k > 0) k--;
  ed.view.hScroll = static_cast<uint8_t>(half * k);
}

void setPageStep() { ed.view.pageStep = static_cast<uint8_t>(screenRows() - 1 - (ed.view.headerLineCount + 2)); }

void stepVideoMode(int step) {
  changeVideoMode(step);
  setPageStep();
  enterStage(LAYOUT_STAGE);
}

}  // namespace

void changeVideoMode(int step) {
  const int rows = screenRows(), cols = screenCols();
  int index = ed.videoModeIndex;
  for (int attempt = 0; attempt < MODE_ATTEMPTS; attempt++) {
    index = nextModeIndex(index, step);
    pc::video::setMode(VideoModeTable[index]);
    if (screenRows() != rows || screenCols() != cols) break;
  }
  ed.videoModeIndex = static_cast<int8_t>(index);
  if (step < 2) reportedMode = VideoModeTable[index];
  keepCursorColumnInView();
}

void showVideoModeReport() {
  if (reportedMode < 0) return;
  const int mode = reportedMode;
  reportedMode = -1;
  showMessage("Videomode " + std::to_string(mode), MESSAGE_ERROR);
}

int largestVideoModeIndex() { return largestVideoModeIndexWithin(pc::video::displayCols(), pc::video::displayRows()); }

int largestVideoModeIndexWithin(int cols, int rows) {
  int best = 1, bestCells = 80 * 25;
  for (int index = FIRST_CYCLED_INDEX; index <= VIDEO_MODE_COUNT; index++) {
    const uint8_t mode = VideoModeTable[index];
    const pc::video::Mode* m = pc::video::findMode(mode);
    if (!m || !pc::video::modeOffered(mode) || m->cols > cols || m->rows > rows) continue;
    if (m->cols * m->rows > bestCells) {
      best = index;
      bestCells = m->cols * m->rows;
    }
  }
  return best;
}

bool takeRequestedRoom() {
  const std::optional<pc::video::Room> room = pc::video::takeRequestedRoom();
  if (!room) return false;
  const int index = largestVideoModeIndexWithin(room->cols, room->rows);
  const pc::video::Mode* m = pc::video::findMode(VideoModeTable[index]);
  if (!m || (m->cols == screenCols() && m->rows == screenRows())) return false;
  pc::video::setMode(m->number);
  ed.videoModeIndex = static_cast<int8_t>(index);
  keepCursorColumnInView();
  setPageStep();
  return true;
}

void PrevVideoMode() { stepVideoMode(+1); }
void NextVideoMode() { stepVideoMode(-1); }

void showVideoPages() {
  for (;;) {
    const uint8_t page = static_cast<uint8_t>(ed.input.keyScan - pc::scan::CTRL_F5);
    if (page < PAGES) pc::video::selectPage(page);
    if (page == 0) break;
    readKey();
  }
  enterStage(WAIT_STAGE);
}

void VideoPage1() { showVideoPages(); }
void VideoPage2() { showVideoPages(); }
void VideoPage3() { showVideoPages(); }

void ShowHeader() {
  if (ed.view.headerLineCount > 0) {
    ed.view.hiddenHeaderCount = static_cast<int8_t>(ed.view.headerLineCount);
    ed.view.headerLineCount = 0;
  } else if (ed.view.hiddenHeaderCount > 0) {
    // Lines deleted while the header was hidden: a header pinned beyond the last line would
    // leave no text line to stand on, so only lines with one below them are pinned.
    ed.view.headerLineCount = static_cast<uint8_t>(std::clamp(ed.lineCount - 1, 0, int(ed.view.hiddenHeaderCount)));
    ed.view.hiddenHeaderCount = 0;
  } else {
    enterStage(WAIT_STAGE);
    return;
  }
  ed.marks.prevTop = ed.topLine;
  ed.marks.prevLine = ed.curLine;
  ed.marks.prevCol = static_cast<uint8_t>(ed.curCol);
  placeStartingView();
  enterStage(LAYOUT_STAGE);
}

}  // namespace zolten
