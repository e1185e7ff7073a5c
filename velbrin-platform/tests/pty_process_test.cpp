/*
 * Runs real programs on a pseudo-terminal through spawn_pty_child and checks the child object it
 * returns. The usual path is to build a request, spawn, take a reader and sometimes the writer,
 * wait for a marker in the output, then write, resize or terminate, and last compare the
 * ExitStatus. The marker matters because the child runs concurrently: acting earlier could hit a
 * shell that has not yet reached the tested state. Failures to start are expected as an error from
 * the spawn call itself, not as an exit code.
 */
#include "os/pty_process.h"

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "testing/pty_reading.h"
#include "testing/temp_folder.h"

namespace velbrin::os {
namespace {

using testing::read_to_end;
using testing::read_until;
using testing::shell_request;
using namespace std::chrono_literals;

TEST(PtyProcess, ShellOutputReachesTheMasterAndTheStreamEnds) {
  auto child = spawn_pty_child(shell_request("echo hello from the child"));
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  ASSERT_TRUE(reader);
  // The stream can end only if this process keeps no copy of the child's side of the terminal
  // open; with one left over, no end would arrive.
  const std::string output = read_to_end(*reader);
  // The terminal turns the line feed into CR LF.
  EXPECT_NE(output.find("hello from the child\r\n"), std::string::npos) << output;
  EXPECT_EQ(child->wait(), (ExitStatus{0, std::nullopt}));
}

TEST(PtyProcess, ExitStatusesAreReportedAsCodesOrSignals) {
  struct Case {
    const char* script;
    ExitStatus expected;
  };
  // An ExitStatus holds a code or a signal, the other half being empty. 255 is the largest code a
  // process can report, and `kill -TERM $$` makes the shell signal itself.
  const Case cases[] = {
      {"exit 0", {0, std::nullopt}},
      {"exit 3", {3, std::nullopt}},
      {"exit 255", {255, std::nullopt}},
      {"kill -TERM $$", {std::nullopt, SIGTERM}},
  };
  for (const auto& test : cases) {
    auto child = spawn_pty_child(shell_request(test.script));
    ASSERT_TRUE(child) << child.error().message;
    EXPECT_EQ(child->wait(), test.expected) << test.script;
    // The status stays available after the one reap.
    EXPECT_EQ(child->try_wait(), test.expected) << test.script;
  }
}

TEST(PtyProcess, InputIsEchoedByCat) {
  PtySpawnRequest request;
  request.program = "cat";
  // The bare name "cat" is looked up on the PATH in the request, so this process's environment is
  // passed along.
  request.environment = process_environment();
  auto child = spawn_pty_child(request);
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  ASSERT_TRUE(reader);
  auto writer = child->take_writer();
  ASSERT_TRUE(writer.has_value());
  EXPECT_FALSE(child->take_writer().has_value()) << "the writer is handed out once";

  ASSERT_TRUE(writer->write_all("ping\n"));
  // Once echoed by the terminal, once written back by cat.
  const std::string output = read_until(*reader, "ping\r\nping\r\n");
  EXPECT_NE(output.find("ping\r\nping\r\n"), std::string::npos) << output;
  // cat has answered but its input is still open, so an empty result here means "still running".
  EXPECT_FALSE(child->try_wait().has_value());

  // The terminal, not cat, interprets this byte: with the line empty, cat's pending read returns
  // zero bytes and it exits with code 0. After unfinished text the byte would only hand that text
  // over.
  ASSERT_TRUE(writer->write_all("\x04"));  // end of input at the start of a line
  EXPECT_EQ(child->wait(), (ExitStatus{0, std::nullopt}));
}

TEST(PtyProcess, ChildSeesItsSizeAndResizes) {
  // Each `read line` holds the shell until a newline is written, which gives the test a fixed
  // point for the resize. The size is given as columns then rows while stty prints rows first, so
  // {80, 24} appears as "24 80".
  auto request = shell_request("stty size; read line; stty size; read line");
  request.size = {80, 24};
  auto child = spawn_pty_child(request);
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  auto writer = child->take_writer();
  ASSERT_TRUE(reader && writer);
  EXPECT_NE(read_until(*reader, "24 80").find("24 80"), std::string::npos);

  // The resize has to come before the newline; otherwise the second stty could still print the old
  // size.
  ASSERT_TRUE(child->resize({132, 50}));
  ASSERT_TRUE(writer->write_all("\n"));
  const std::string after = read_until(*reader, "50 132");
  EXPECT_NE(after.find("50 132"), std::string::npos) << after;
  // Releases the last `read line`; without it the shell would not exit and wait() would block.
  ASSERT_TRUE(writer->write_all("\n"));
  EXPECT_TRUE(child->wait().success());
}

TEST(PtyProcess, ChildRunsInItsOwnSessionWithTheTerminalAsControllingTerminal) {
  // "tty" fails without a terminal on standard input; the session id equals the child's pid.
  auto child = spawn_pty_child(shell_request("tty >/dev/null && cut -d' ' -f6 /proc/$$/stat && echo pid=$$"));
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  const std::string output = read_to_end(*reader);
  const std::string pid = std::to_string(*child->process_id());
  // Field 6 of /proc/PID/stat is the session id. For a shell with pid 4711 the output has to
  // contain 4711, CR LF and pid=4711, which holds only when the shell leads its own session.
  EXPECT_NE(output.find(pid + "\r\npid=" + pid), std::string::npos) << output;
  EXPECT_TRUE(child->wait().success());
}

TEST(PtyProcess, TerminateHangsUpFirst) {
  auto child = spawn_pty_child(shell_request("echo ready; while :; do sleep 1; done"));
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  read_until(*reader, "ready");
  // Ending by SIGHUP rather than SIGKILL shows that the first signal was enough and the 5 s grace
  // period did not run out.
  EXPECT_EQ(child->terminate(5s), (ExitStatus{std::nullopt, SIGHUP}));
}

TEST(PtyProcess, ProgramIgnoringHangUpIsKilledAfterTheGracePeriod) {
  auto child = spawn_pty_child(shell_request("trap '' HUP; echo ready; while :; do sleep 1; done"));
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  // "ready" is printed after the trap is set. Without this wait the hang-up could arrive while the
  // shell still has the default action and would die of SIGHUP.
  read_until(*reader, "ready");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(child->terminate(300ms), (ExitStatus{std::nullopt, SIGKILL}));
  // Only the lower bound is checked: the kill must not come before the grace period is over, but a
  // busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  // Terminating again only reports the status already taken.
  EXPECT_EQ(child->terminate(0ms), (ExitStatus{std::nullopt, SIGKILL}));
}

TEST(PtyProcess, ReleasingARunningChildTerminatesIt) {
  pid_t pid = 0;
  {
    auto child = spawn_pty_child(shell_request("while :; do sleep 1; done"));
    ASSERT_TRUE(child) << child.error().message;
    // The pid is copied out because the child object is destroyed at the end of this block, and
    // that destruction is what is being tested.
    pid = static_cast<pid_t>(*child->process_id());
  }
  // Signal 0 sends nothing and only asks whether the pid exists. An unreaped zombie still exists,
  // so the loop ends early only once the child has been both ended and reaped; the 10 s limit
  // keeps a failure from hanging the run.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_NE(::kill(pid, 0), 0) << "the released child is gone and reaped";
}

TEST(PtyProcess, EnvironmentIsExactlyTheRequestedOne) {
  auto request = shell_request("echo \"[$TERM][$COLORTERM][$VELBRIN_TEST_VALUE][${VELBRIN_ABSENT-unset}]\"");
  // The second map is laid over the first. TERM and COLORTERM are in neither, so the values
  // expected below come from terminal_child_environment.
  request.environment = terminal_child_environment({{"PATH", "/usr/bin:/bin"}, {"VELBRIN_ABSENT", "x"}},
                                                   {{"VELBRIN_TEST_VALUE", "a b"}});
  // Erased after the merge, so the request itself no longer has it. `${VELBRIN_ABSENT-unset}`
  // prints "unset" only for a variable that does not exist, not for an empty one.
  request.environment.erase("VELBRIN_ABSENT");
  auto child = spawn_pty_child(request);
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  const std::string output = read_to_end(*reader);
  EXPECT_NE(output.find("[xterm-256color][truecolor][a b][unset]"), std::string::npos) << output;
}

TEST(PtyProcess, WorkingFolderIsApplied) {
  // Declared before the child, so the folder outlives the child object that runs in it.
  testing_support::TempFolder folder;
  auto request = shell_request("pwd");
  request.cwd = folder.path().string();
  auto child = spawn_pty_child(request);
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  EXPECT_NE(read_to_end(*reader).find(folder.path().string()), std::string::npos);
}

TEST(PtyProcess, ProgramIsFoundOnTheChildsPath) {
  testing_support::TempFolder folder;
  const auto script = folder.path() / "velbrin-fake-tool";
  // The unnamed stream closes the file at the end of this statement. That must happen before the
  // spawn, since Linux can refuse to execute a file that is still open for writing.
  std::ofstream(script) << "#!/bin/sh\necho fake tool ran with \"$1\"\n";
  ::chmod(script.c_str(), 0755);
  PtySpawnRequest request;
  request.program = "velbrin-fake-tool";
  // The list holds only what follows the program name, so "one" arrives in the script as $1.
  request.args = {"one"};
  // The two leading colons give two empty entries, and the search has to carry on past them to the
  // third, where the tool lies.
  request.environment = {{"PATH", "::" + folder.path().string() + ":/usr/bin:/bin"}};
  auto child = spawn_pty_child(request);
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  EXPECT_NE(read_to_end(*reader).find("fake tool ran with one"), std::string::npos);
}

TEST(PtyProcess, FailuresToStartAreReportedClearly) {
  testing_support::TempFolder folder;
  const auto plain_file = folder.path() / "not-executable";
  std::ofstream(plain_file) << "data\n";
  struct Case {
    PtySpawnRequest request;
    IoErrorKind kind;
    std::string message;
  };
  // A bare name is reported as missing on PATH, while a name with a slash is taken as a path and
  // reported without mentioning PATH. The working folder case uses a valid program, so that the
  // folder is the only thing that can fail.
  std::vector<Case> cases;
  cases.push_back({{.program = "velbrin-no-such-program", .environment = {{"PATH", "/usr/bin:/bin"}}},
                   IoErrorKind::not_found,
                   "program not found on PATH: velbrin-no-such-program"});
  cases.push_back({{.program = "/nonexistent/velbrin-tool"},
                   IoErrorKind::not_found,
                   "program not found: /nonexistent/velbrin-tool"});
  cases.push_back({{.program = plain_file.string()},
                   IoErrorKind::permission_denied,
                   "program is not executable: " + plain_file.string()});
  cases.push_back({{.program = "/bin/sh", .cwd = (folder.path() / "missing").string()},
                   IoErrorKind::not_found,
                   "cannot change to working folder " + (folder.path() / "missing").string() +
                       ": No such file or directory"});
  cases.push_back({{.program = ""}, IoErrorKind::invalid_input, "no program given"});
  for (const auto& test : cases) {
    auto child = spawn_pty_child(test.request);
    ASSERT_FALSE(child) << test.message;
    EXPECT_EQ(child.error().kind, test.kind) << test.message;
    EXPECT_EQ(child.error().message, test.message);
  }
}

TEST(PtyProcess, ExecFailureInTheChildIsReported) {
  testing_support::TempFolder folder;
  // Executable, but no interpreter line and not a binary the kernel can run.
  const auto script = folder.path() / "broken";
  // The literal is split because a hex escape takes in as many hex digits as follow: joined, the E
  // of "ELF" would become part of the escape.
  std::ofstream(script) << "\x7f"
                           "ELF garbage";
  ::chmod(script.c_str(), 0755);
  auto child = spawn_pty_child({.program = script.string()});
  ASSERT_FALSE(child);
  // rfind at position 0 tests for a prefix; the system's reason after the colon is left open.
  EXPECT_EQ(child.error().message.rfind("cannot start " + script.string() + ": ", 0), 0u)
      << child.error().message;
}

}  // namespace
}  // namespace velbrin::os

namespace velbrin::os {
namespace {

TEST(PtyProcess, RelativeProgramAndFolderAreTakenFromThisProcesssFolder) {
  testing_support::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "work" / "tools");
  const auto script = folder.path() / "work" / "tools" / "hello";
  std::ofstream(script) << "#!/bin/sh\necho relative start in \"$(pwd)\"\n";
  ::chmod(script.c_str(), 0755);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  // "work" is relative to this process's current folder, and "./tools/hello" is then found under
  // it: the script lies in work/tools, and there is no tools folder directly in the temporary one.
  PtySpawnRequest request{.program = "./tools/hello", .cwd = "work"};
  auto child = spawn_pty_child(request);
  // The current folder belongs to the whole process, so it is restored before the first assertion;
  // a failed spawn would otherwise leave later tests in the temporary folder.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  const std::string output = testing::read_to_end(*reader);
  EXPECT_NE(output.find("relative start in " + (folder.path() / "work").string()), std::string::npos)
      << output;
}

}  // namespace
}  // namespace velbrin::os

namespace velbrin::os {
namespace {

using testing::read_until;
using testing::shell_request;

TEST(PtyProcess, TheForegroundProgramIsNamedOnlyWhileItIsNotTheChildItself) {
  testing_support::TempFolder folder;
  const std::string job = (folder.path() / "long-build").string();
  {
    // The inner block closes the script before it is made executable and run.
    std::ofstream script(job);
    script << "#!/bin/sh\necho building\nread line\n";
  }
  ASSERT_EQ(::chmod(job.c_str(), 0755), 0);
  struct Case {
    std::string script;
    std::optional<std::string> foreground;
  };
  // The job is expected under its script's name, not that of the sh interpreting it. The trailing
  // `true` keeps the job from being the last command, which some shells run by replacing
  // themselves, leaving no separate foreground program.
  const Case cases[] = {
      // The shell itself waits for a line, as at its prompt.
      {"echo building; read line", std::nullopt},
      // With job control the shell gives the terminal to the job it starts.
      {"set -m; '" + job + "'; true", "long-build"},
  };
  for (const Case& test : cases) {
    auto child = spawn_pty_child(shell_request(test.script));
    ASSERT_TRUE(child) << child.error().message;
    auto reader = child->clone_reader();
    ASSERT_TRUE(reader);
    // Both scripts print this just before they block in `read line`, so the question below is
    // asked while the foreground is settled.
    read_until(*reader, "building");
    EXPECT_EQ(child->foreground_program(), test.foreground) << test.script;
    // The newline goes to whichever program is reading the terminal, the shell or the job, and
    // lets the script finish.
    auto writer = child->take_writer();
    ASSERT_TRUE(writer && writer->write_all("\n"));
    EXPECT_TRUE(child->wait().success()) << test.script;
    EXPECT_EQ(child->foreground_program(), std::nullopt) << "ended: " << test.script;
  }
}

}  // namespace
}  // namespace velbrin::os
