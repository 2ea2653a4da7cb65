// The interactive sessions run in real shells, fed from a file: the user's own start-up files
// are read, EXIT leaves the shell, the reminder comes first.
#include "platform/interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <type_traits>
#include <utility>

#include "support/run_editor.h"
#include "support/run_program.h"

namespace {

namespace interp = pc::interpreter;

const std::string REMINDER = "Для возврата в ZOLTEN наберите EXIT.";

// Stands for an environment in which no variable is set.
std::optional<std::string> noEnv(const char*) { return std::nullopt; }

struct SessionRun {
  ProgramRun run;
  std::string folder;
};

// Writes the session's files, then runs its argv with `input` on the standard input.
SessionRun runSession(const std::string& interpreter, const std::string& input, const std::string& home,
                      std::optional<std::string> (*getenv)(const char*), std::vector<std::string> env = {},
                      const std::string& reminder = REMINDER) {
  SessionRun s;
  s.folder = makeTempDir();
  interp::Session session = interp::interactiveSession(interpreter, reminder, s.folder, getenv);
  // The files must exist before the shell starts, as its command line and environment may refer to
  // them. They are made executable because a session may supply EXIT as a program to be found on
  // the path.
  for (const auto& [name, contents] : session.files) {
    writeFile(s.folder + "/" + name, contents);
    chmod((s.folder + "/" + name).c_str(), 0700);
  }
  writeFile(s.folder + "/input", input);
  // The word after the script becomes $0 and the session's own arguments become "$@", so none of
  // them is parsed again. exec replaces the outer shell, which makes the exit code that of the
  // session's shell.
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" < \"$INPUT\"", "sh"};
  argv.insert(argv.end(), session.argv.begin(), session.argv.end());
  env.push_back("INPUT=" + s.folder + "/input");
  env.push_back("HOME=" + home);
  // An entry without a value adds nothing to the environment.
  for (const auto& [name, value] : session.environment)
    if (value) env.push_back(name + "=" + *value);
  s.run = runProgram(argv, home, env);
  return s;
}

// Tests that need a real shell skip themselves on systems where it is not installed.
bool have(const char* program) { return access(program, X_OK) == 0; }

TEST(InterpreterKinds, ByTheProgramsName) {
  EXPECT_EQ(interp::kindOf("/bin/bash"), interp::Kind::BASH);
  // A leading dash is how a login shell is named in its argv[0], so it must not hide the kind.
  EXPECT_EQ(interp::kindOf("-bash"), interp::Kind::BASH);
  EXPECT_EQ(interp::kindOf("/usr/bin/dash"), interp::Kind::POSIX);
  EXPECT_EQ(interp::kindOf("ksh"), interp::Kind::POSIX);
  EXPECT_EQ(interp::kindOf("/usr/bin/zsh"), interp::Kind::OTHER);
  EXPECT_EQ(interp::kindOf("yash"), interp::Kind::OTHER) << "it reads $ENV only in its POSIX mode";
  // Only the last part of the path counts; the folder named sh must not make this a POSIX shell.
  EXPECT_EQ(interp::kindOf("/opt/sh/fish"), interp::Kind::OTHER);
  // The kind says how a session is started, this function whether a script can be passed. zsh is
  // OTHER for the first and still takes a POSIX script.
  EXPECT_TRUE(interp::takesPosixScript("/usr/bin/zsh"));
  EXPECT_FALSE(interp::takesPosixScript("/usr/bin/fish"));
  EXPECT_FALSE(interp::takesPosixScript("tcsh"));
}

TEST(InterpreterSessions, BashReadsTheUsersRcAndExitInCapitalsLeaves) {
  if (!have("/bin/bash")) GTEST_SKIP() << "no bash";
  std::string home = makeTempDir();
  writeFile(home + "/.bashrc", "echo user-rc-read > \"$HOME/marker\"\nalias ll='ls -l'\n");
  // The input shows three things in turn: the alias from the rc file is known, EXIT passes on its
  // argument 7, and the line after it is not run.
  SessionRun s = runSession("/bin/bash", "type ll\nEXIT 7\necho not-reached\n", home, noEnv);
  EXPECT_EQ(s.run.exitCode, 7) << s.run.err;
  EXPECT_EQ(readFile(home + "/marker"), "user-rc-read\n");
  // rfind with position 0 matches at the very start only, so the reminder has to come before any
  // other output.
  EXPECT_EQ(s.run.out.rfind(REMINDER + "\n\n", 0), 0u) << s.run.out;
  EXPECT_NE(s.run.out.find("ls -l"), std::string::npos) << "the user's alias is there: " << s.run.out;
  EXPECT_EQ(s.run.out.find("not-reached"), std::string::npos);
}

// Without a reminder nothing comes before the shell's own output, whatever kind it is.
TEST(InterpreterSessions, NoReminderNoBlankLines) {
  if (!have("/bin/bash") || !have("/bin/dash")) GTEST_SKIP() << "no bash or dash";
  std::string bin = makeTempDir();
  ASSERT_EQ(symlink("/bin/dash", (bin + "/myshell").c_str()), 0);
  // One shell of each kind: bash, dash as a POSIX shell, and dash under an unknown name as OTHER.
  for (const std::string& shell : std::vector<std::string>{"/bin/bash", "/bin/dash", bin + "/myshell"}) {
    std::string home = makeTempDir();
    SessionRun s = runSession(shell, "echo started\nEXIT\n", home, noEnv, {}, "");
    EXPECT_EQ(s.run.out.rfind("started\n", 0), 0u) << shell << ": " << s.run.out << s.run.err;
  }
}

TEST(InterpreterSessions, PosixShellReadsTheUsersEnvFileAndExitLeaves) {
  if (!have("/bin/dash")) GTEST_SKIP() << "no dash";
  std::string home = makeTempDir();
  writeFile(home + "/shrc", "echo user-env-read > \"$HOME/marker\"\n");
  // $ENV as the user set it, with a variable in it as POSIX allows.
  auto userEnv = [](const char* name) -> std::optional<std::string> {
    // The value is handed over unexpanded, so finding the file depends on $HOME being expanded
    // when the session starts.
    if (std::string(name) == "ENV") return std::string("$HOME/shrc");
    return std::nullopt;
  };
  SessionRun s = runSession("/bin/dash", "echo \"ENV=$ENV\"\nExit 5\necho not-reached\n", home, userEnv);
  EXPECT_EQ(s.run.exitCode, 5) << s.run.err;
  EXPECT_EQ(readFile(home + "/marker"), "user-env-read\n");
  EXPECT_EQ(s.run.out.rfind(REMINDER + "\n\n", 0), 0u) << s.run.out;
  // The text is expected with $HOME still in it: the shell must see the variable just as the user
  // wrote it, not expanded and not pointing to a session file.
  EXPECT_NE(s.run.out.find("ENV=$HOME/shrc"), std::string::npos) << "the user's $ENV is back: " << s.run.out;
  EXPECT_EQ(s.run.out.find("not-reached"), std::string::npos);

  // Without a $ENV of the user's none is left behind.
  s = runSession("/bin/dash", "echo \"ENV=${ENV-unset}\"\nEXIT\n", home, noEnv);
  EXPECT_EQ(s.run.exitCode, 0) << s.run.err;
  EXPECT_NE(s.run.out.find("ENV=unset"), std::string::npos) << s.run.out;
}

// mksh reads ~/.mkshrc when $ENV is not set: so does its session (dash standing in for mksh).
TEST(InterpreterSessions, KornShellsDefaultFileIsReadWithoutEnv) {
  if (!have("/bin/dash")) GTEST_SKIP() << "no dash";
  std::string bin = makeTempDir();
  // The kind is judged by the name, so a link is enough to have dash treated as mksh.
  ASSERT_EQ(symlink("/bin/dash", (bin + "/mksh").c_str()), 0);
  std::string home = makeTempDir();
  writeFile(home + "/.mkshrc", "echo mkshrc-read > \"$HOME/marker\"\n");
  SessionRun s = runSession(bin + "/mksh", "echo \"ENV=${ENV-unset}\"\nEXIT 3\n", home, noEnv);
  EXPECT_EQ(s.run.exitCode, 3) << s.run.err;
  EXPECT_EQ(readFile(home + "/marker"), "mkshrc-read\n");
  EXPECT_NE(s.run.out.find("ENV=unset"), std::string::npos) << s.run.out;
}

TEST(InterpreterSessions, AnyOtherShellFindsExitOnThePath) {
  if (!have("/bin/dash")) GTEST_SKIP() << "no dash";
  // dash under a name this editor does not know.
  std::string bin = makeTempDir();
  ASSERT_EQ(symlink("/bin/dash", (bin + "/myshell").c_str()), 0);
  std::string home = makeTempDir();
  // The session gets the user's PATH to work from, so that ordinary commands can still be found
  // besides EXIT.
  auto path = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "PATH") return std::string("/usr/bin:/bin");
    return std::nullopt;
  };
  SessionRun s = runSession(bin + "/myshell", "echo started\nEXIT\necho not-reached\n", home, path);
  // The reminder, one blank line and the first output have to follow each other with nothing
  // between.
  EXPECT_EQ(s.run.out.rfind(REMINDER + "\n\nstarted\n", 0), 0u) << s.run.out;
  EXPECT_EQ(s.run.out.find("not-reached"), std::string::npos) << s.run.out;
}

TEST(InterpreterCommands, ArgumentsAreNeverPartOfTheScript) {
  // Quotes, a semicolon and a command substitution would each change the script if the argument
  // were pasted into its text.
  const std::string hostile = "x'; echo injected; '\"$(echo injected)\"";
  std::vector<std::string> argv = interp::commandArgv("/bin/sh", "printf", {"[%s]", hostile, "-n"});
  ProgramRun r = runProgram(argv);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // printf repeats its format for each further argument, so both come back in brackets of their
  // own. The text is unchanged and -n is not taken for an option.
  EXPECT_EQ(r.out, "[" + hostile + "][-n]");
}

}  // namespace
