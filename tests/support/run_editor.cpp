/*
 * Runs the editor in a forked child on a key script and gathers its exit code, stderr text and
 * parsed dump into a HeadlessRun. The three public runners all go through run and differ in the
 * binary and the user they hand it. Each run gets a temporary folder of its own, which stays until
 * the test process exits.
 */
#include "support/run_editor.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

// The list is constructed before the handler is registered, and exit undoes both in reverse order,
// so the handler still finds the list alive.
std::vector<std::string>& tempDirs() {
  static std::vector<std::string> dirs;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] {
      for (const auto& d : tempDirs()) {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving an exit handler would terminate the process.
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
      }
    });
  }
  return dirs;
}

}  // namespace

std::string makeTempDir() {
  char templ[] = "/tmp/zolten-test-XXXXXX";
  char* d = mkdtemp(templ);
  if (!d) throw std::runtime_error("mkdtemp failed");
  tempDirs().push_back(d);
  return d;
}

// A file that cannot be opened gives an empty string, which is how run notices that no dump was
// written.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

namespace {

HeadlessRun run(const std::string& script, const std::vector<std::string>& args, const std::string& cwd,
                const std::vector<std::string>& env, const passwd* user, const std::string& binary = ZOLTEN_BINARY) {
  std::string dir = makeTempDir();
  // The other user writes the dump and its state here.
  if (user && chmod(dir.c_str(), 0777) != 0) throw std::runtime_error("chmod failed");
  std::string dumpPath = dir + "/dump.json";
  std::string errPath = dir + "/stderr.txt";
  std::vector<std::string> argv = {binary, "--keys", script, "--dump", dumpPath};
  argv.insert(argv.end(), args.begin(), args.end());

  pid_t pid = fork();
  // The child leaves by execv or _exit, never by exit, which would run the inherited handler and
  // remove the parent's temporary folders.
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
    }
    // Keep test runs away from the user's state folder unless the test says otherwise.
    setenv("ZOLTEN_STATE_DIR", dir.c_str(), 1);
    // A text of plain ASCII takes the locale's code page: the tests' texts are 866 unless a
    // test gives a locale of its own.
    unsetenv("LC_ALL");
    setenv("LC_CTYPE", "C", 1);
    // Entries come after the defaults above so that they can override them. putenv keeps the
    // pointer itself, hence the copy.
    for (const auto& e : env) putenv(strdup(e.c_str()));
    // The order matters: once setuid has given up root, the group calls would be refused.
    if (user && (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) _exit(125);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // Runs after chdir, so a relative binary path is looked up from cwd.
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  HeadlessRun result;
  // A child killed by signal 9 reports 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.stderrText = readFile(errPath);
  std::string dump = readFile(dumpPath);
  if (!dump.empty()) result.dump = Json::parse(dump);
  return result;
}

}  // namespace

HeadlessRun runHeadless(const std::string& script, const std::vector<std::string>& args,
                        const std::string& cwd, const std::vector<std::string>& env) {
  return run(script, args, cwd, env, nullptr);
}

HeadlessRun runHeadlessProgram(const std::string& binary, const std::string& script, const std::vector<std::string>& args,
                               const std::string& cwd, const std::vector<std::string>& env) {
  return run(script, args, cwd, env, nullptr, binary);
}

HeadlessRun runHeadlessAs(const std::string& userName, const std::string& script,
                          const std::vector<std::string>& args, const std::string& cwd,
                          const std::vector<std::string>& env) {
  const passwd* user = getpwnam(userName.c_str());
  if (!user) throw std::runtime_error("no user " + userName);
  return run(script, args, cwd, env, user);
}
