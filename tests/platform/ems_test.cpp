/*
 * Checks expanded memory through the calls a program makes: allocate pages, map them into the page
 * frame, release them. Calls reach the driver through interrupt vector 0x67, so replacing that
 * vector cuts it off while its handles stay allocated. Each test starts on a freshly booted
 * machine, and a changed configuration takes effect at the next boot.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/lowmem.h"
#include "platform/machine.h"
#include "support/fake_frontend.h"

namespace {

using namespace pc;

class PlatformEms : public MachineTest {};

int foreignCalls = 0;
void foreignHandler() { foreignCalls++; }

TEST_F(PlatformEms, TheDriverIsReachedOnlyThroughItsOwnVector) {
  ASSERT_NE(peekDword(0x67 * 4), 0u);
  uint16_t segment = 0, freePages, total;
  EXPECT_EQ(ems::getPageFrame(segment), 0);
  EXPECT_EQ(segment, ems::FRAME_SEGMENT);
  uint16_t handle;
  ASSERT_EQ(ems::allocate(3, handle), 0);

  // The driver's own handler is kept so that it can be put back; until then each call runs
  // foreignHandler and reports 0xFF.
  InterruptHandler driver = getVector(0x67);
  foreignCalls = 0;
  setVector(0x67, foreignHandler);
  EXPECT_EQ(ems::getPageCounts(freePages, total), 0xFF);
  EXPECT_EQ(ems::release(handle), 0xFF);
  EXPECT_EQ(foreignCalls, 2);
  EXPECT_EQ(ems::handlesInUse(), 1);  // the stub kept the handle from being released

  setVector(0x67, driver);
  EXPECT_EQ(ems::release(handle), 0);
  EXPECT_EQ(ems::handlesInUse(), 0);
}

TEST_F(PlatformEms, PagesKeepTheirBytesWhenMappedOutAndBack) {
  uint16_t freePages, total, handle;
  ASSERT_EQ(ems::getPageCounts(freePages, total), 0);
  EXPECT_GE(freePages, 3);
  ASSERT_EQ(ems::allocate(2, handle), 0);
  ASSERT_EQ(ems::map(0, 0, handle), 0);
  std::memset(ems::pageFrame(), 'a', 16);
  ASSERT_EQ(ems::map(0, 1, handle), 0);
  std::memset(ems::pageFrame(), 'b', 16);
  // Logical page 0 now sits in frame slot 1, so its bytes are found one PAGE_SIZE into the frame.
  ASSERT_EQ(ems::map(1, 0, handle), 0);
  EXPECT_EQ(ems::pageFrame()[ems::PAGE_SIZE], 'a');
  ASSERT_EQ(ems::map(0, 1, handle), 0);
  EXPECT_EQ(ems::pageFrame()[0], 'b');
  EXPECT_EQ(ems::map(0, 2, handle), 0x8A);  // beyond the allocation
  EXPECT_EQ(ems::map(4, 0, handle), 0x8B);  // beyond the frame
  EXPECT_EQ(ems::map(0, 0, 77), 0x83);
  // Two pages are still held, so a request for the total cannot be met.
  EXPECT_EQ(ems::allocate(total, handle), 0x88);
}

TEST_F(PlatformEms, TheDeviceExistsOnlyWhileTheDriverIsInstalled) {
  dos::Handle h;
  ASSERT_EQ(dos::open("EMMXXXX0", dos::Access::Read, h), dos::OK);
  dos::close(h);
  config.ems = false;
  reboot();
  EXPECT_FALSE(ems::installed());
  EXPECT_EQ(peekDword(0x67 * 4), 0u);
  EXPECT_NE(dos::open("EMMXXXX0", dos::Access::Read, h), dos::OK);
}

}  // namespace
