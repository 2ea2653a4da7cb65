// Files the user may not write or not read: said at once when they are opened, as another user
// than root (root may write and read them anyway).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_editor.h"

namespace {

constexpr const char* USER = "nobody";

class Permissions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the editor as " << USER << " on root's files";
    if (!getpwnam(USER)) GTEST_SKIP() << "no user " << USER << " to run the editor as";
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  }
  // A file of root's that the other user may only read (0444) or not even that (0000).
  std::string file(const std::string& name, mode_t mode) {
    const std::string path = dir + "/" + name;
    writeFile(path, "abc\r\n");
    chmod(path.c_str(), mode);
    return path;
  }
  std::string dir = makeTempDir();
};

TEST_F(Permissions, AReadOnlyFileSaysSoAtOnceAndF2AsksAnotherName) {
  const std::string path = file("ro.txt", 0444);
  HeadlessRun opened = runHeadlessAs(USER, "", {"ro.txt"}, dir);
  EXPECT_NE(opened.row(2).find("Файл только для чтения!"), std::string::npos) << opened.row(2);
  EXPECT_EQ(opened.state()["readOnlyText"].asInt(), 1);

  // The key that ends the notice, then a change and F2: the save says it cannot write there...
  HeadlessRun refused = runHeadlessAs(USER, " x<F2>", {"ro.txt"}, dir);
  EXPECT_NE(refused.row(2).find("только для чтения"), std::string::npos) << refused.row(2);
  EXPECT_EQ(refused.lines(), std::vector<std::string>{" xabc"}) << "the text is there to edit";
  // ... and the key that ends that message starts the name prompt.
  HeadlessRun asked = runHeadlessAs(USER, " x<F2> ", {"ro.txt"}, dir);
  EXPECT_NE(asked.row(2).find("Введите имя файла"), std::string::npos) << asked.row(2);

  HeadlessRun saved = runHeadlessAs(USER, " x<F2> copy.txt<Enter><Esc>", {"ro.txt"}, dir);
  EXPECT_EQ(saved.exitCode, 0);
  EXPECT_EQ(readFile(dir + "/copy.txt"), " xabc\r\n");
  EXPECT_EQ(readFile(path), "abc\r\n") << "the read-only file stays as it was";

  // Leaving with a save asks the name too; Esc there goes back to the text, nothing is lost.
  HeadlessRun leaving = runHeadlessAs(USER, " x<Esc>1<Esc>", {"ro.txt"}, dir);
  EXPECT_EQ(leaving.exitCode, 124);
  EXPECT_EQ(leaving.state()["modified"].asInt(), 1);
  EXPECT_EQ(readFile(path), "abc\r\n");
}

TEST_F(Permissions, AWritableFileSaysNothing) {
  file("rw.txt", 0666);
  HeadlessRun run = runHeadlessAs(USER, "x<F2>", {"rw.txt"}, dir);
  EXPECT_EQ(run.state()["readOnlyText"].asInt(), 0);
  EXPECT_EQ(readFile(dir + "/rw.txt"), "xabc\r\n");
}

TEST_F(Permissions, AFileTheUserMayNotReadSaysWhy) {
  const std::string path = file("secret.txt", 0000);
  HeadlessRun run = runHeadlessAs(USER, "", {"secret.txt"}, dir);
  EXPECT_NE(run.row(2).find("Нет права читать файл!"), std::string::npos) << run.row(2);
  HeadlessRun other = runHeadlessAs(USER, " other.txt<Enter>y<F2>", {"secret.txt"}, dir);
  EXPECT_EQ(other.state()["fileName"].string, "other.txt");
  EXPECT_EQ(readFile(dir + "/other.txt"), "y\r\n");
  chmod(path.c_str(), 0644);
  EXPECT_EQ(readFile(path), "abc\r\n") << "never truncated";
}

}  // namespace
