#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/hostwait.h"
#include "platform/machine.h"
#include "support/fake_frontend.h"

namespace {

using namespace pc;
namespace fs = std::filesystem;

class PlatformDos : public MachineTest {
 protected:
  fs::path dir;

  void SetUp() override {
    MachineTest::SetUp();
    char templ[] = "/tmp/zolten-dos-XXXXXX";
    dir = mkdtemp(templ);
    setenv("ZOLTEN_DRIVE_D", dir.c_str(), 1);
    unsetenv("ZOLTEN_DRIVE_Q");
  }
  void TearDown() override {
    MachineTest::TearDown();
    fs::remove_all(dir);
    unsetenv("ZOLTEN_DRIVE_D");
    unsetenv("ZOLTEN_PRINTER");
  }
  void put(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string readAll(std::string_view name) {
    dos::Handle h;
    if (dos::open(name, dos::Access::Read, h) != dos::OK) return "<cannot open>";
    std::string out(4096, '\0');
    size_t got = 0;
    dos::read(h, out.data(), out.size(), got);
    dos::close(h);
    return out.substr(0, got);
  }
  int writeFile(std::string_view name, const std::string& content) {
    dos::Handle h;
    int r = dos::createReplacing(name, h);
    if (r != dos::OK) return r;
    r = dos::write(h, content.data(), content.size());
    if (r != dos::OK) {
      dos::abortReplace(h);
      return r;
    }
    return dos::commitReplace(h);
  }
  // Every entry of the folder, hidden ones (a left-over temp file) included.
  static int entriesIn(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) n++;
    return n;
  }
};

TEST_F(PlatformDos, NamesAreFoundWhateverTheirCaseAndSeparators) {
  put(dir / "Texts" / "Report.TXT", "one");
  put(dir / "Тексты" / "Письмо.txt", "two");
  struct Case {
    const char* name;  // UTF-8 here, code page 866 to DOS
    const char* content;
  } cases[] = {
      {"D:\\TEXTS\\REPORT.TXT", "one"},
      {"d:/texts/report.txt", "one"},
      {"D:texts\\Report.txt", "one"},
      {"D:\\тексты\\ПИСЬМО.TXT", "two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = cp866::fromUtf8(c.name);
    EXPECT_TRUE(dos::exists(name));
    EXPECT_EQ(readAll(name), c.content);
  }
  EXPECT_TRUE(dos::isDirectory("D:\\texts"));
  EXPECT_FALSE(dos::exists("D:\\texts\\missing.txt"));
}

TEST_F(PlatformDos, WritingAnExistingEntryKeepsItsOwnName) {
  put(dir / "Notes.txt", "old");
  ASSERT_EQ(writeFile("D:\\NOTES.TXT", "new"), dos::OK);
  EXPECT_EQ(get(dir / "Notes.txt"), "new");
  EXPECT_EQ(entriesIn(dir), 1);
}

TEST_F(PlatformDos, ADriveWithoutAFolderDoesNotExist) {
  dos::Handle h;
  EXPECT_FALSE(dos::hostPath("Q:\\A.TXT").has_value());
  EXPECT_EQ(dos::create("Q:\\A.TXT", h), dos::INVALID_DRIVE);
  EXPECT_FALSE(dos::exists("Q:A.TXT"));
  EXPECT_FALSE(dos::hostPath("\x1b:A.TXT").has_value());  // Esc typed as the drive letter
}

TEST_F(PlatformDos, ReplacingKeepsThePermissionBitsAndLeavesNoTempFile) {
  put(dir / "a.txt", "old");
  chmod((dir / "a.txt").c_str(), 0640);
  ASSERT_EQ(writeFile("D:\\A.TXT", "new text"), dos::OK);
  EXPECT_EQ(get(dir / "a.txt"), "new text");
  EXPECT_EQ(fs::status(dir / "a.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entriesIn(dir), 1);
}

TEST_F(PlatformDos, NothingReachesTheOldFileBeforeTheCommitAndAnAbortLeavesIt) {
  put(dir / "a.txt", "old");
  dos::Handle h;
  ASSERT_EQ(dos::createReplacing("D:\\a.txt", h), dos::OK);
  ASSERT_EQ(dos::write(h, "new", 3), dos::OK);
  EXPECT_EQ(get(dir / "a.txt"), "old");
  dos::abortReplace(h);
  EXPECT_EQ(get(dir / "a.txt"), "old");
  EXPECT_EQ(entriesIn(dir), 1);
}

// Replaces the file with 1000 bytes under a file-size limit of 100, which makes the write fail
// like a full disk; the limit is lifted again before the results are looked at.
struct OversizedWrite {
  int opened, written, committed;
};
OversizedWrite writePastAFileSizeLimit(const char* name) {
  struct sigaction ignore = {}, previous;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  dos::Handle h;
  OversizedWrite w{};
  w.opened = dos::createReplacing(name, h);
  const std::string big(1000, 'x');
  w.written = dos::write(h, big.data(), big.size());
  w.committed = dos::commitReplace(h);
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);
  return w;
}

TEST_F(PlatformDos, AFailedWriteLeavesTheOldFile) {
  put(dir / "a.txt", "the old text");
  const OversizedWrite w = writePastAFileSizeLimit("D:\\a.txt");
  ASSERT_EQ(w.opened, dos::OK);
  EXPECT_EQ(w.written, dos::DISK_FULL);
  EXPECT_EQ(w.committed, dos::DISK_FULL);  // a close after a failed write reports it again
  EXPECT_EQ(get(dir / "a.txt"), "the old text");
  EXPECT_EQ(entriesIn(dir), 1);
}

// A file with other hard links is written in place, so that every name shows the new text; its
// old content is kept beside it until the write succeeded and comes back when it failed.
TEST_F(PlatformDos, AHardLinkedFileIsWrittenInPlace) {
  put(dir / "a.txt", "the old text");
  ASSERT_EQ(link((dir / "a.txt").c_str(), (dir / "b.txt").c_str()), 0);

  dos::Handle h;
  ASSERT_EQ(dos::createReplacing("D:\\a.txt", h), dos::OK);
  EXPECT_EQ(entriesIn(dir), 3) << "the old content is kept beside it while the file is written";
  ASSERT_EQ(dos::write(h, "new", 3), dos::OK);
  ASSERT_EQ(dos::commitReplace(h), dos::OK);
  EXPECT_EQ(get(dir / "a.txt"), "new");
  EXPECT_EQ(get(dir / "b.txt"), "new");
  EXPECT_EQ(fs::hard_link_count(dir / "a.txt"), 2u);
  EXPECT_EQ(entriesIn(dir), 2);

  // An abandoned write puts the old content back under both names.
  ASSERT_EQ(dos::createReplacing("D:\\b.txt", h), dos::OK);
  ASSERT_EQ(dos::write(h, "half", 4), dos::OK);
  dos::abortReplace(h);
  EXPECT_EQ(get(dir / "a.txt"), "new");
  EXPECT_EQ(get(dir / "b.txt"), "new");
  EXPECT_EQ(entriesIn(dir), 2);
}

TEST_F(PlatformDos, AFailedWriteOfAHardLinkedFileBringsBackItsText) {
  put(dir / "a.txt", "the old text");
  ASSERT_EQ(link((dir / "a.txt").c_str(), (dir / "b.txt").c_str()), 0);
  const OversizedWrite w = writePastAFileSizeLimit("D:\\a.txt");
  ASSERT_EQ(w.opened, dos::OK);
  EXPECT_EQ(w.written, dos::DISK_FULL);
  EXPECT_EQ(w.committed, dos::DISK_FULL);
  EXPECT_EQ(get(dir / "a.txt"), "the old text");
  EXPECT_EQ(get(dir / "b.txt"), "the old text");
  EXPECT_EQ(fs::hard_link_count(dir / "a.txt"), 2u);
  EXPECT_EQ(entriesIn(dir), 2);
}

TEST_F(PlatformDos, ADeviceIsWrittenInPlaceAndItsErrorsReported) {
  dos::Handle h;
  ASSERT_EQ(dos::createReplacing("/dev/full", h), dos::OK);
  EXPECT_EQ(dos::write(h, "abc", 3), dos::DISK_FULL);
  dos::abortReplace(h);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));  // not replaced by a file
  ASSERT_EQ(dos::createReplacing("/dev/null", h), dos::OK);
  EXPECT_EQ(dos::write(h, "abc", 3), dos::OK);
  EXPECT_EQ(dos::commitReplace(h), dos::OK);
}

// Runs body in a child process, killed when it takes longer than limitMs: what it returned,
// or -1 when it hung.
int inChild(const std::function<int()>& body, int limitMs = 3000) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  for (int waited = 0; waited < limitMs; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

int writeMegabyte(dos::Handle h) { return dos::write(h, std::string(1 << 20, 'x').data(), 1 << 20); }

// A FIFO, a socket or a device that takes or gives nothing never holds a call for long: opens
// do not wait for the other side, and a stalled device fails a write (or ends a read) after
// the wait limit.
TEST_F(PlatformDos, PipesAndStalledDevicesNeverHoldACall) {
  const std::string fifo = (dir / "fifo").string(), socketPath = (dir / "sock").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_TRUE(dos::isPipe(fifo));
  EXPECT_TRUE(dos::isPipe(socketPath));
  EXPECT_FALSE(dos::isPipe((dir).string()));
  EXPECT_FALSE(dos::isPipe("/dev/null"));

  dos::Handle h;
  EXPECT_EQ(inChild([&] { return dos::open(fifo, dos::Access::Read, h); }), dos::ACCESS_DENIED);
  EXPECT_NE(inChild([&] { return dos::open(socketPath, dos::Access::Read, h); }), dos::OK);
  EXPECT_NE(inChild([&] { return dos::createReplacing(fifo, h); }), dos::OK) << "nobody reads it";
  EXPECT_NE(inChild([&] { return dos::open(fifo, dos::Access::Write, h); }), dos::OK) << "nobody reads it";

  // Somebody has it open and reads nothing: the write gives up after the limit.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  hostwait::setLimitMs(200);
  EXPECT_EQ(inChild([&] {
              if (dos::createReplacing(fifo, h) != dos::OK) return 200;
              return writeMegabyte(h);
            }),
            dos::WRITE_FAULT);

  // A terminal nobody types on: a read ends with what there was.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  EXPECT_EQ(inChild([&] {
              if (dos::open(terminal, dos::Access::Read, h) != dos::OK) return 200;
              char buffer[16];
              size_t got = 1;
              return dos::read(h, buffer, sizeof buffer, got) == dos::OK && got == 0 ? 0 : 201;
            }),
            0);
  hostwait::setLimitMs(10000);
  ::close(master);
  ::close(reader);
  ::close(sock);
}

// A signal in such a wait asks the front-end whether to end the run, which it does by throwing.
TEST_F(PlatformDos, ASignalInADeviceWaitReachesTheFrontEnd) {
  struct EndingFrontEnd : FakeFrontEnd {
    void interrupted() override { throw MachineHalt{77}; }
  };
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(inChild([&] {
              EndingFrontEnd ending;
              pc::boot(config, &ending);
              struct sigaction sa {};
              sa.sa_handler = [](int) {};
              sigaction(SIGALRM, &sa, nullptr);  // no SA_RESTART: the wait is interrupted
              alarm(1);
              dos::Handle h;
              if (dos::createReplacing(fifo, h) != dos::OK) return 200;
              try {
                writeMegabyte(h);
              } catch (const MachineHalt& halt) {
                return halt.exitCode;
              }
              return 201;
            }),
            77);
  ::close(reader);
}

TEST_F(PlatformDos, AReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, which may write a read-only file anyway";
  put(dir / "ro.txt", "keep");
  chmod((dir / "ro.txt").c_str(), 0444);
  EXPECT_EQ(writeFile("D:\\ro.txt", "new"), dos::ACCESS_DENIED);
  EXPECT_EQ(get(dir / "ro.txt"), "keep");
}

TEST_F(PlatformDos, OpenCreateAppendAndTheirErrors) {
  dos::Handle h;
  EXPECT_EQ(dos::open("D:\\none.txt", dos::Access::Read, h), dos::FILE_NOT_FOUND);
  EXPECT_EQ(dos::open("D:\\nodir\\none.txt", dos::Access::Read, h), dos::PATH_NOT_FOUND);
  EXPECT_EQ(dos::open("D:\\", dos::Access::Read, h), dos::ACCESS_DENIED);  // a directory
  ASSERT_EQ(dos::create("D:\\log.txt", h), dos::OK);
  dos::write(h, "one\r\n", 5);
  EXPECT_EQ(dos::close(h), dos::OK);
  EXPECT_EQ(dos::close(h), dos::INVALID_HANDLE);
  ASSERT_EQ(dos::open("D:\\LOG.TXT", dos::Access::Append, h), dos::OK);
  dos::write(h, "two\r\n", 5);
  uint64_t size;
  dos::fileSize(h, size);
  EXPECT_EQ(size, 10u);
  dos::close(h);
  EXPECT_EQ(readAll("D:\\log.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(dos::rename("D:\\log.txt", "D:\\Log2.txt"), dos::OK);
  EXPECT_EQ(dos::remove("D:\\LOG2.TXT"), dos::OK);
  EXPECT_FALSE(dos::exists("D:\\log2.txt"));
}

TEST_F(PlatformDos, PrinterDevicesGoWhereTheSettingSays) {
  for (const char* name : {"PRN", "prn", "LPT1", "Lpt1"}) EXPECT_TRUE(dos::isPrinter(name)) << name;
  for (const char* name : {"PRN.TXT", "D:\\PRN", "LPT2"}) EXPECT_FALSE(dos::isPrinter(name)) << name;

  fe.printerSetting = true;  // the devices reach the printer as a real front-end's do
  fs::path out = dir / "printed.txt";
  setenv("ZOLTEN_PRINTER", out.c_str(), 1);
  dos::Handle h;
  ASSERT_EQ(dos::create("prn", h), dos::OK);
  dos::write(h, "page 1\r\n", 8);
  EXPECT_EQ(dos::close(h), dos::OK);
  ASSERT_EQ(dos::open("LPT1", dos::Access::Append, h), dos::OK);
  dos::write(h, "page 2\r\n", 8);
  EXPECT_EQ(dos::close(h), dos::OK);
  EXPECT_EQ(get(out), "page 1\r\npage 2\r\n");

  fs::path script = dir / "print.sh";
  put(script, "#!/bin/sh\ncat >> \"$1\"\nexit \"$2\"\n");
  chmod(script.c_str(), 0755);
  fs::path piped = dir / "piped.txt";
  setenv("ZOLTEN_PRINTER", (script.string() + " " + piped.string() + " 0").c_str(), 1);
  ASSERT_EQ(dos::create("PRN", h), dos::OK);
  dos::write(h, "via a command", 13);
  EXPECT_EQ(dos::close(h), dos::OK);
  EXPECT_EQ(get(piped), "via a command");

  setenv("ZOLTEN_PRINTER", (script.string() + " " + piped.string() + " 1").c_str(), 1);
  ASSERT_EQ(dos::create("PRN", h), dos::OK);
  dos::write(h, "x", 1);
  EXPECT_EQ(dos::close(h), dos::PRINTER_NOT_READY);  // the command failed

  setenv("ZOLTEN_PRINTER", "/nonexistent-folder/printer.txt", 1);
  EXPECT_EQ(dos::create("PRN", h), dos::PRINTER_NOT_READY);
}

// A printer that takes nothing (a FIFO nobody reads, a command that reads nothing) is not ready,
// and soon: it never holds the editor.
TEST_F(PlatformDos, AStalledPrinterIsNotReady) {
  fe.printerSetting = true;  // the devices reach the printer as a real front-end's do
  const fs::path fifo = dir / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  hostwait::setLimitMs(200);
  for (const std::string& printer : {fifo.string(), std::string("sleep 30")}) {
    setenv("ZOLTEN_PRINTER", printer.c_str(), 1);
    EXPECT_EQ(inChild([&] {
                dos::Handle h;
                if (dos::create("PRN", h) != dos::OK) return 200;
                writeMegabyte(h);
                return dos::close(h);
              }),
              dos::PRINTER_NOT_READY)
        << printer;
  }
  hostwait::setLimitMs(10000);
}

TEST_F(PlatformDos, EnvironmentVersionAndPrograms) {
  // The version the DOS shell's reminder needs: 6.22.
  EXPECT_EQ(dos::version(), 0x1606);
  setenv("ZOLTEN_TEST_VALUE", "путь", 1);
  EXPECT_EQ(dos::getEnv("ZOLTEN_TEST_VALUE"), cp866::fromUtf8("путь"));
  EXPECT_FALSE(dos::getEnv("ZOLTEN_TEST_UNSET").has_value());
  unsetenv("ZOLTEN_TEST_VALUE");

  const char* comspec = getenv("COMSPEC");
  std::string saved = comspec ? comspec : "";
  setenv("COMSPEC", "/bin/dash", 1);
  EXPECT_EQ(dos::commandInterpreter(), "/bin/dash");
  unsetenv("COMSPEC");
  EXPECT_NE(dos::commandInterpreter(), "");
  if (comspec) setenv("COMSPEC", saved.c_str(), 1);

  dos::execute({"/bin/echo", cp866::fromUtf8("привет")});
  ASSERT_EQ(fe.programsRun.size(), 1u);
  EXPECT_EQ(fe.programsRun[0][1], "привет");  // the program gets UTF-8
}

}  // namespace
