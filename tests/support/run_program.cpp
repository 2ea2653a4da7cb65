/*
 * Runs a program in a forked child whose stdout and stderr go to files in a fresh temporary
 * folder, and reads them back after it ends. Files, unlike pipes, need no reader while the child
 * is running.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "support/run_editor.h"

ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& cwd,
                      const std::vector<std::string>& env) {
  std::string dir = makeTempDir();
  std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    // Setup failures leave through _exit, so the parent's exit handlers do not run in the child.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("ZOLTEN_STATE_DIR", dir.c_str(), 1);
    // A text of plain ASCII takes the locale's code page: the tests' texts are 866 unless a
    // test gives a locale of its own.
    unsetenv("LC_ALL");
    setenv("LC_CTYPE", "C", 1);
    // Set last to override the defaults above; putenv keeps the pointer, hence the copy.
    for (const auto& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> cargv;
    for (const auto& a : argv) cargv.push_back(strdup(a.c_str()));
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    // Reached only when execv fails.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}
