// The installed editor: `cmake --install` into a fresh prefix, the program run from another folder
// finds its help text there, and the Debian package holds the same files.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "support/json.h"
#include "support/run_editor.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Every file the install puts under the prefix.
const std::set<std::string> INSTALLED = {
    "bin/zolten",
    "share/zolten/zolten.hlp",
    "share/man/man1/zolten.1.gz",
    "share/man/ru/man1/zolten.1.gz",
    "share/doc/zolten/README.md",
    "share/doc/zolten/headless.md",
    "share/doc/zolten/copyright",
    "share/doc/zolten/changelog.gz",
    "share/lintian/overrides/zolten",
#ifdef ZOLTEN_WINDOW_BUILT
    "bin/zolten-window",
    "share/applications/zolten.desktop",
    "share/man/man1/zolten-window.1.gz",
#endif
};

// Paths are relative to the root, so a prefix and a package can be held against the same list.
// Directories are left out and only files compared.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

// The help text as the source has it: code page 866 with CR LF, back in UTF-8 with LF.
std::string helpAsUtf8(const std::string& bytes) {
  std::string text = bytes;
  // Only the CR of a pair is erased, and the search goes on from the LF that moved into its place.
  // A lone CR stays and would show in the comparison.
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
  return pc::cp866::toUtf8(text);
}

// Looks through the program headers for PT_INTERP, the entry naming the dynamic loader, which an
// ordinary static program does not have. This decides whether the package must depend on the C
// library.
bool dynamicallyLinked(const std::string& path) {
  std::string bytes = readFile(path);
  if (bytes.size() < sizeof(Elf64_Ehdr)) return false;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
  for (int i = 0; i < header->e_phnum; i++) {
    // The table's place and the size of an entry come from the file's header. The bounds are
    // checked before the entry is read, so a truncated file gives false.
    size_t at = header->e_phoff + size_t(i) * header->e_phentsize;
    if (at + sizeof(Elf64_Phdr) > bytes.size()) return false;
    if (reinterpret_cast<const Elf64_Phdr*>(bytes.data() + at)->p_type == PT_INTERP) return true;
  }
  return false;
}

// The install runs once for the whole suite and its outcome is kept in static members. The tests
// only read the prefix, so their order does not matter.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Links in the temporary path are resolved first, because a later test compares this prefix
    // with the paths the program prints. The last folder does not exist yet and is made by the
    // install.
    prefix_ = fs::canonical(makeTempDir()).string() + "/prefix";
    // The install and the package both write into the build tree: one at a time.
    ProgramRun run = runProgram({"/usr/bin/flock", ZOLTEN_BUILD_DIR "/install.lock", ZOLTEN_CMAKE, "--install", ZOLTEN_BUILD_DIR,
                                 "--prefix", prefix_});
    // The result is only recorded here; SetUp() then fails each test with the saved output instead
    // of letting it run on a half-filled prefix.
    installed_ = run.exitCode == 0;
    if (!installed_) installError_ = "exit " + std::to_string(run.exitCode) + "\n" + run.out + run.err;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed:\n" << installError_; }

  static std::string program() { return prefix_ + "/bin/zolten"; }
  static std::string helpFile() { return prefix_ + "/share/zolten/zolten.hlp"; }

  static inline std::string prefix_, installError_;
  static inline bool installed_ = false;
};

TEST_F(Installed, ThePrefixHoldsTheProgramItsHelpManualPagesAndREADME) {
  // Comparing whole sets catches a file too many as well as a missing one.
  EXPECT_EQ(filesUnder(prefix_), INSTALLED);
  EXPECT_EQ(access(program().c_str(), X_OK), 0);
  EXPECT_EQ(readFile(prefix_ + "/share/doc/zolten/README.md"), readFile(ZOLTEN_SOURCE_DIR "/README.md"));
}

TEST_F(Installed, TheHelpFileIsTheHelpTextInCodePage866) {
  std::string bytes = readFile(helpFile());
  ASSERT_FALSE(bytes.empty());
  // In code page 866 this byte is the box character ╨, so the check holds as long as the help text
  // does not use it.
  EXPECT_EQ(bytes.find("\xD0"), std::string::npos) << "UTF-8 lead bytes: the file was not converted";
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
  EXPECT_EQ(helpAsUtf8(bytes), readFile(ZOLTEN_SOURCE_DIR "/data/zolten.hlp.utf8"));
}

TEST_F(Installed, ItsHelpNamesTheDataFolderItFindsFromAnotherFolder) {
  std::string elsewhere = makeTempDir();
  // LC_ALL and LC_MESSAGES outrank LANG, and an empty value counts as unset. Emptied here, they
  // cannot override the LANG=C that selects English. The Russian run below sets LC_ALL alone, as
  // it outranks the others.
  ProgramRun run = runProgram({program(), "--help"}, elsewhere, {"LC_ALL=", "LC_MESSAGES=", "LANG=C"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("The help text with the key map: " + helpFile() + " (F1 in the editor)"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("The README with the key map: " + prefix_ + "/share/doc/zolten/README.md"), std::string::npos)
      << run.out;
  ProgramRun russian = runProgram({program(), "--help"}, elsewhere, {"LC_ALL=ru_RU.UTF-8"});
  EXPECT_NE(russian.out.find("Справка и раскладка клавиш: " + helpFile() + " (F1 в редакторе)"), std::string::npos)
      << russian.out;
}

// Runs the installed program headless in a folder of its own.
HeadlessRun runInstalled(const std::string& program, const std::string& script, std::vector<std::string> args) {
  // The program starts in an empty folder, neither its prefix nor the source tree, so a help text
  // it finds comes from the installed place.
  std::string dir = makeTempDir();
  std::vector<std::string> argv = {program, "--keys", script, "--dump", dir + "/dump.json"};
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramRun run = runProgram(argv, dir);
  HeadlessRun result;
  result.exitCode = run.exitCode;
  result.stderrText = run.err;
  std::string dump = readFile(dir + "/dump.json");
  // Without a dump the result keeps its empty one, and the caller can still report the exit code
  // and the error text.
  if (!dump.empty()) result.dump = Json::parse(dump);
  return result;
}

TEST_F(Installed, TheEditorOpensTheHelpFileAsACodePage866Text) {
  HeadlessRun run = runInstalled(program(), "<A-x>", {helpFile()});
  // 2 is the status expected after leaving with Alt-X when nothing was saved.
  ASSERT_EQ(run.exitCode, 2) << run.stderrText;
  EXPECT_EQ(run.state()["convertTo1251"].number, 0);   // not taken for code page 1251
  EXPECT_EQ(run.state()["headerLineCount"].number, 0);  // no line of it reads as a ruler
  std::vector<std::string> source;
  std::istringstream in(readFile(ZOLTEN_SOURCE_DIR "/data/zolten.hlp.utf8"));
  // Trailing blanks are cut from the source lines before they are compared with the editor's. For
  // a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an
  // empty line.
  for (std::string line; std::getline(in, line);) source.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  EXPECT_EQ(run.lines(), source);
}

TEST_F(Installed, F1OpensTheHelpFromAnotherFolderAndEscLeavesIt) {
  HeadlessRun help = runInstalled(program(), "<F1>", {});
  // The script stops inside the help with no key to leave, which is expected to give 124. The
  // second run leaves by Alt-X and gives 2.
  ASSERT_EQ(help.exitCode, 124) << help.stderrText;
  EXPECT_EQ(help.state()["depth"].number, 1);
  EXPECT_NE(help.state()["fileName"].string.find("/share/zolten/zolten.hlp"), std::string::npos)
      << help.state()["fileName"].string;
  EXPECT_NE(help.row(3).find("ПОМОЩЬ ZOLTEN"), std::string::npos) << help.row(3);
  HeadlessRun left = runInstalled(program(), "<F1><Esc><A-x>", {});
  EXPECT_EQ(left.exitCode, 2) << left.stderrText;
  EXPECT_EQ(left.state()["depth"].number, 0);
}

TEST(Package, TheDebianPackageHoldsTheInstalledFilesUnderUsr) {
  if (system("command -v dpkg-deb >/dev/null 2>&1") != 0) GTEST_SKIP() << "dpkg-deb is not installed";
  std::string out = fs::canonical(makeTempDir()).string();
  // Takes the same lock as the install above, since both write into the build tree.
  ProgramRun pack = runProgram(
      {"/usr/bin/flock", ZOLTEN_BUILD_DIR "/install.lock", ZOLTEN_CPACK, "--config", ZOLTEN_BUILD_DIR "/CPackConfig.cmake", "-B", out});
  ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
  std::string deb = out + "/zolten_" ZOLTEN_VERSION "_" + runProgram({"/usr/bin/dpkg", "--print-architecture"}).out;
  // The architecture is read from a command's output and ends in a line feed. It must go before
  // ".deb" is added, or it would stay in the middle of the name.
  deb.erase(deb.find_last_not_of('\n') + 1);
  deb += ".deb";
  ASSERT_TRUE(fs::exists(deb)) << deb << "\n" << pack.out;

  ProgramRun contents = runProgram({"/usr/bin/dpkg-deb", "--contents", deb});
  std::set<std::string> files;
  std::istringstream in(contents.out);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == 'd') continue;  // directories
    size_t at = line.find("./usr/");
    ASSERT_NE(at, std::string::npos) << line;
    // Six is the length of "./usr/", so "./usr/bin/zolten" becomes "bin/zolten", the form the
    // installed list uses.
    files.insert(line.substr(at + 6));
  }
  EXPECT_EQ(files, INSTALLED);

  // Strips only the line feeds at the end, so the breaks inside an extended description remain.
  // Empty output gives an empty string, which the Depends check for a static editor relies on.
  auto field = [&](const std::string& name) {
    std::string value = runProgram({"/usr/bin/dpkg-deb", "--field", deb, name}).out;
    return value.substr(0, value.find_last_not_of('\n') + 1);
  };
  EXPECT_EQ(field("Package"), "zolten");
  EXPECT_EQ(field("Maintainer").find("localhost"), std::string::npos) << field("Maintainer");
  EXPECT_NE(field("Description").find('\n'), std::string::npos) << "an extended description";
  EXPECT_EQ(field("Version"), ZOLTEN_VERSION);
  EXPECT_EQ(field("Section"), "editors");
  EXPECT_EQ(field("Suggests"), "cups-client");
  // A static editor needs no library; a dynamic one needs at least the C library, and the
  // window's program SDL2.
#ifdef ZOLTEN_WINDOW_BUILT
  const bool window = true;
#else
  const bool window = false;
#endif
  if (window) {
    EXPECT_NE(field("Depends").find("libsdl2"), std::string::npos) << field("Depends");
  }
  // The window's program makes the package need the C library even when the editor itself is
  // static. Without either, the field must be empty.
  if (window || dynamicallyLinked(ZOLTEN_BINARY)) EXPECT_NE(field("Depends").find("libc6"), std::string::npos) << field("Depends");
  else EXPECT_EQ(field("Depends"), "");

  // Debian's own checks: a copyright file, a changelog, a stripped program, compressed manual
  // pages, a maintainer with a real address. The static link is on purpose and overridden.
  if (system("command -v lintian >/dev/null 2>&1") != 0) GTEST_SKIP() << "lintian is not installed (./test.sh installs it)";
  // A limit of 0 has every tag printed, not just the first few of a kind, so the loop below sees
  // them all.
  ProgramRun lint = runProgram({"/usr/bin/lintian", "--tag-display-limit", "0", deb});
  std::istringstream tags(lint.out);
  for (std::string line; std::getline(tags, line);) {
    // rfind from position 0 can match only at the start of the line, so an "E: " further inside a
    // message does not count.
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
  }
  EXPECT_EQ(lint.exitCode, 0) << lint.out << lint.err;
}

}  // namespace
