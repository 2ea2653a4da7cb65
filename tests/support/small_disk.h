// A small tmpfs of its own for a test, and the unprivileged user the editor runs as there, so
// that folder permissions and a full disk act as they do for an ordinary user (root passes
// both). Tests skip, saying why, where mounting or changing the user is not allowed.
#pragma once
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "support/run_editor.h"

class SmallDisk : public ::testing::Test {
 protected:
  static constexpr const char* USER = "nobody";
  std::string mountPoint;
  uid_t uid = 0;
  gid_t gid = 0;

  // Mounts a tmpfs of sizeKB at a fresh folder (its root owned by root, mode 0755: the user
  // cannot make files there unless a test gives them a folder).
  void mountSmallDisk(int sizeKB) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs and to run the editor as " << USER;
    const passwd* user = getpwnam(USER);
    if (!user) GTEST_SKIP() << "no user " << USER << " to run the editor as";
    uid = user->pw_uid;
    gid = user->pw_gid;
    mountPoint = makeTempDir();
    chmod(mountPoint.c_str(), 0755);
    const std::string options = "size=" + std::to_string(sizeKB) + "k,mode=0755";
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
  }

  void unmount() {
    if (mounted_) umount2(mountPoint.c_str(), MNT_DETACH);
    mounted_ = false;
  }
  void TearDown() override { unmount(); }

  std::string at(const std::string& name) const { return mountPoint + "/" + name; }

  // A file or folder that belongs to the user.
  void giveToUser(const std::string& path, mode_t mode) {
    ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  }
  void makeUserFolder(const std::string& path) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
    giveToUser(path, 0755);
  }

  // Takes every free byte of the disk (as root, in a file the user cannot touch).
  void fillDisk() {
    std::ofstream filler(at("filler"), std::ios::binary);
    const std::string block(4096, '#');
    while (filler.write(block.data(), block.size())) filler.flush();
  }

 private:
  bool mounted_ = false;
};
