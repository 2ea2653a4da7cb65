// The DOS shell and RUN through the headless runner, with a fake command interpreter and a fake
// RUN that record the argument vectors they were started with: the file name reaches RUN as one
// argument whatever characters it holds, the text is saved first, and the editor goes on as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/json.h"
#include "support/run_editor.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The arguments as the fakes record them: their number, then each, NUL-separated.
std::vector<std::string> words(const std::string& recorded) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = recorded.find('\0', start)) != std::string::npos; start = end + 1)
    out.push_back(recorded.substr(start, end - start));
  if (out.empty() || std::to_string(out.size() - 1) != out[0]) return {"(not recorded)"};
  out.erase(out.begin());
  return out;
}

class ShellEndToEnd : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  std::string bin = makeTempDir();

  void SetUp() override {
    // The interpreter records its arguments and then does what a POSIX shell does with them.
    script("fakesh", "printf '%s\\0' \"$#\" \"$@\" > " + bin + "/comspec.argv\nexec /bin/sh \"$@\"\n");
    // RUN records its arguments and what its first one, as a file, held when it started.
    script("RUN", "printf '%s\\0' \"$#\" \"$@\" > " + bin + "/run.argv\ncat -- \"$1\" > " + bin + "/run.saw 2>/dev/null\n");
  }
  void script(const std::string& name, const std::string& body) {
    writeFile(bin + "/" + name, "#!/bin/sh\n" + body);
    chmod((bin + "/" + name).c_str(), 0755);
  }
  HeadlessRun run(const std::string& keys, const std::vector<std::string>& args,
                  const std::string& comspec = "") {
    return runHeadless(keys, args, dir,
                       {"COMSPEC=" + (comspec.empty() ? bin + "/fakesh" : comspec), "PATH=" + bin + ":/usr/bin:/bin"});
  }
  std::vector<std::string> recorded(const std::string& name) { return words(readFile(bin + "/" + name)); }
};

TEST_F(ShellEndToEnd, RunSavesThenGetsTheFileNameAsItsOneArgument) {
  const std::string names[] = {
      "t.txt",
      "a b;$(touch pwned)'\"`touch pwned2`|x&.txt",
      "sub dir/$HOME.txt",
  };
  mkdir((dir + "/sub dir").c_str(), 0755);
  for (const std::string& name : names) {
    writeFile(dir + "/" + name, "old\r\n");
    HeadlessRun r = run("<Right>X<C-F2>Y<F2>", {name});
    EXPECT_EQ(r.exitCode, 124) << name << r.stderrText;
    EXPECT_EQ(recorded("comspec.argv"), (std::vector<std::string>{"-c", "\"$0\" \"$@\"", "RUN", name})) << name;
    EXPECT_EQ(recorded("run.argv"), std::vector<std::string>{name});
    EXPECT_EQ(readFile(bin + "/run.saw"), "oXld\r\n") << name << ": saved before RUN started";
    EXPECT_EQ(readFile(dir + "/" + name), "oXYld\r\n") << name << ": the editor goes on afterwards";
    EXPECT_EQ(r.state()["curCol"].number, 4) << name;
    EXPECT_FALSE(exists(dir + "/pwned") || exists(dir + "/pwned2")) << name << " ran something else";
  }
}

// Names the editor shows by a stand-in name: RUN gets the whole host path all the same.
TEST_F(ShellEndToEnd, RunGetsTheWholeNameOfALongOrOddName) {
  const std::string deep = std::string(70, 'd') + "/" + std::string(70, 'e');
  mkdir((dir + "/" + deep.substr(0, 70)).c_str(), 0755);
  mkdir((dir + "/" + deep).c_str(), 0755);
  const std::string names[] = {deep + "/long.txt", "\u00fcber.txt", "bad\xff.txt"};
  for (const std::string& name : names) {
    writeFile(dir + "/" + name, "old\r\n");
    HeadlessRun r = run("<Right>X<C-F2>", {name});
    EXPECT_EQ(r.exitCode, 124) << name << r.stderrText;
    EXPECT_EQ(recorded("run.argv"), std::vector<std::string>{name});
    EXPECT_EQ(readFile(bin + "/run.saw"), "oXld\r\n") << name << ": saved in place before RUN started";
  }
}

// Names that look like options, given at the name prompt of the save.
TEST_F(ShellEndToEnd, RunTakesANameThatLooksLikeAnOptionAsTheName) {
  for (const std::string name : {"-rf x.txt", "--version", "-c"}) {
    HeadlessRun r = run("X<C-F2>" + name + "<Enter>", {});
    EXPECT_EQ(r.exitCode, 124) << name << r.stderrText;
    EXPECT_EQ(recorded("comspec.argv"), (std::vector<std::string>{"-c", "\"$0\" \"$@\"", "RUN", name})) << name;
    EXPECT_EQ(recorded("run.argv"), std::vector<std::string>{name});
    EXPECT_EQ(readFile(bin + "/run.saw"), "X\r\n") << name;
  }
}

TEST_F(ShellEndToEnd, RunOnATextWithoutANameAsksAndEscRunsItWithoutOne) {
  HeadlessRun r = run("X<C-F2><Esc>", {});
  EXPECT_EQ(r.exitCode, 124) << r.stderrText;
  EXPECT_EQ(recorded("run.argv"), std::vector<std::string>{});
  EXPECT_TRUE(exists(bin + "/run.argv"));
  EXPECT_EQ(r.lines(), std::vector<std::string>{"X"});
}

TEST_F(ShellEndToEnd, InterpreterIsComspecElseShellElseBinSh) {
  writeFile(dir + "/t.txt", "a\r\n");
  // COMSPEC empty counts as unset: $SHELL is taken.
  HeadlessRun r = runHeadless("<C-F2>", {"t.txt"}, dir, {"COMSPEC=", "SHELL=" + bin + "/fakesh", "PATH=" + bin + ":/usr/bin:/bin"});
  EXPECT_EQ(recorded("comspec.argv"), (std::vector<std::string>{"-c", "\"$0\" \"$@\"", "RUN", "t.txt"}));
  unlink((bin + "/comspec.argv").c_str());
  unlink((bin + "/run.argv").c_str());
  r = runHeadless("<C-F2>", {"t.txt"}, dir, {"COMSPEC=", "SHELL=", "PATH=" + bin + ":/usr/bin:/bin"});
  EXPECT_FALSE(exists(bin + "/comspec.argv"));
  EXPECT_EQ(recorded("run.argv"), std::vector<std::string>{"t.txt"}) << "/bin/sh found RUN";
  // A shell that takes no POSIX script gets RUN started through /bin/sh.
  unlink((bin + "/run.argv").c_str());
  script("fish", "printf '%s\\0' \"$#\" \"$@\" > " + bin + "/comspec.argv\n");
  r = run("<C-F2>", {"t.txt"}, bin + "/fish");
  EXPECT_FALSE(exists(bin + "/comspec.argv"));
  EXPECT_EQ(recorded("run.argv"), std::vector<std::string>{"t.txt"});
}

TEST_F(ShellEndToEnd, DosShellStartsBashWithAnRcFileThatKeepsTheUsersAndAddsExit) {
  // A fake bash: records its arguments and the rc file it was given.
  script("bash", "printf '%s\\0' \"$#\" \"$@\" > " + bin + "/comspec.argv\ncat \"$2\" > " + bin + "/rc.copy\n");
  writeFile(dir + "/t.txt", "a\r\n");
  HeadlessRun r = run("X<C-F1>Y", {"t.txt"}, bin + "/bash");
  std::vector<std::string> argv = recorded("comspec.argv");
  ASSERT_EQ(argv.size(), 3u);
  EXPECT_EQ(argv[0], "--rcfile");
  EXPECT_EQ(argv[2], "-i");
  const std::string rc = readFile(bin + "/rc.copy");
  EXPECT_NE(rc.find(". ~/.bashrc"), std::string::npos) << rc;
  EXPECT_NE(rc.find("EXIT() { exit \"$@\"; }"), std::string::npos) << rc;
  EXPECT_NE(rc.find("'Для возврата в ZOLTEN наберите EXIT.'"), std::string::npos) << rc;
  EXPECT_FALSE(exists(argv[1])) << "the rc file goes when the shell has ended";
  EXPECT_EQ(r.lines(), std::vector<std::string>{"XYa"});
}

TEST_F(ShellEndToEnd, AProgramThatCannotStartLeavesTheEditorUsable) {
  writeFile(dir + "/t.txt", "a\r\n");
  HeadlessRun r = run("X<C-F1>Y<C-F2>Z<F2>", {"t.txt"}, dir + "/no-such-interpreter");
  EXPECT_EQ(r.exitCode, 124) << r.stderrText;
  EXPECT_EQ(readFile(dir + "/t.txt"), "XYZa\r\n");
  EXPECT_EQ(r.state()["curCol"].number, 4);
  EXPECT_NE(r.row(1).find("строка=1"), std::string::npos) << "the screen is drawn again: " << r.row(1);
  EXPECT_NE(r.row(3).find("XYZa"), std::string::npos) << r.row(3);
}

}  // namespace
