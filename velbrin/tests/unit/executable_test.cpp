// The executable as a process: exit codes and the lines on standard error.

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/child_process.h"
#include "testing/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using velbrin::test_support::ChildProcess;
using velbrin::testing_support::TempFolder;

// The code stays -1 when the child did not exit in time, which matches none of the codes expected
// below.
struct Outcome {
  int code = -1;
  std::string error;
};

// Starts the built executable with the given arguments, gives it ten seconds to end, and returns
// its exit code with what it wrote to standard error.
Outcome run(std::vector<std::string> args, std::map<std::string, std::string> environment = {}) {
  std::vector<std::string> argv{std::string(VELBRIN_EXECUTABLE)};
  argv.insert(argv.end(), args.begin(), args.end());
  // emplace leaves a key that is already there, so these blanks are defaults: a test that passes
  // DISPLAY as ":65530" keeps its value, and the others run without a display.
  environment.emplace("DISPLAY", "");
  environment.emplace("WAYLAND_DISPLAY", "");
  environment.emplace("QT_QPA_PLATFORM", "");
  ChildProcess child(argv, environment);
  const auto code = child.wait(10s);
  return Outcome{code.value_or(-1), child.standard_error()};
}

// The whole of standard error is compared, final newline included, so one extra line of output
// fails a case.
TEST(Executable, ArgumentErrorsExitWithTwoAndOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"--isolated-gui-root"},
       "[isolated-gui] expected only --isolated-gui-root <new absolute directory>\n"},
      {{"--manager-collect-receipts"},
       "[manager-collection] expected --manager-collect-receipts --manager-registry <absolute existing "
       "directory> "
       "--manager-id <Manager ID> --manager-run-id <original Run ID>\n"},
      {{"--agent-bridge-mcp", "ws://127.0.0.1"},
       "[agent-bridge-mcp] invalid Agent Bridge broker URL: broker URL violates the transport policy\n"},
      {{"--agent-bridge-workspace", "w"},
       "[agent-bridge-executor] Agent Bridge workspace must be an absolute directory\n"},
      {{"--manager-read-mcp", "--manager-registry", "/nonexistent-velbrin-registry", "--manager-id",
        "manager-abcdefghi"},
       "[manager-mcp] Manager registry is unavailable\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.code, 2) << c.args[0];
    EXPECT_EQ(outcome.error, c.line);
  }
}

// TempFolder has already made the directory, and the option wants a new one, so the program must
// refuse it with the argument-error code 2.
TEST(Executable, IsolatedRootThatExistsIsRefused) {
  TempFolder folder;
  const Outcome outcome = run({"--isolated-gui-root", folder.path().string()});
  EXPECT_EQ(outcome.code, 2);
  EXPECT_TRUE(outcome.error.starts_with("[isolated-gui] ")) << outcome.error;
  // One newline in the output means the refusal is a single line; the reason after the prefix is
  // left open.
  EXPECT_EQ(std::count(outcome.error.begin(), outcome.error.end(), '\n'), 1) << outcome.error;
}

// These modes are recognised but cannot run, which differs from an argument error: the code is 1,
// or 0 for --computer-use-mcp, and not 2.
TEST(Executable, ModesNotInThisBuildSayOneLine) {
  TempFolder registry;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string prefix;
  };
  // The second case passes two mode flags, and its prefix shows that --manager-session-probe is
  // answered before --computer-use-mcp.
  const std::vector<Case> cases = {
      {{"--agent-bridge-attach"}, 1, "[agent-bridge-attach] "},
      {{"--manager-session-probe", "--computer-use-mcp"}, 1, "[manager-session-probe] "},
      {{"--computer-use-mcp"}, 0, "[computer-use-mcp] "},
      {{"--manager-read-mcp", "--manager-registry", registry.path().string(), "--manager-id",
        "manager-abcdefghi"},
       1,
       "[manager-mcp] "},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.code, c.code) << c.args[0];
    EXPECT_TRUE(outcome.error.starts_with(c.prefix)) << outcome.error;
    EXPECT_NE(outcome.error.find("not available"), std::string::npos) << outcome.error;
    EXPECT_EQ(std::count(outcome.error.begin(), outcome.error.end(), '\n'), 1) << outcome.error;
  }
}

// No arguments means the normal window mode, and the blanks from run leave Qt no display to open.
TEST(Executable, GuiWithoutADisplayFailsWithTheErrorLine) {
  TempFolder home;
  // The home, config and cache folders point into a temporary folder, so the run does not touch
  // those of the user who runs the tests.
  const Outcome outcome = run({}, {{"HOME", home.path().string()},
                                   {"XDG_CONFIG_HOME", (home.path() / "c").string()},
                                   {"XDG_CACHE_HOME", (home.path() / "k").string()}});
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.error.find("[velbrin] Qt error: "), std::string::npos) << outcome.error;
  // The leading newline requires "Error: " to begin a line of its own, after some earlier output.
  EXPECT_NE(outcome.error.find("\nError: "), std::string::npos) << outcome.error;
}

// The display and platform set here win over the blanks in run, so Qt does try to connect and
// fails there; the result must be the same two messages and code 1, not a crash report.
TEST(Executable, DisplayThatCannotBeReachedIsAToolkitError) {
  TempFolder home;
  const Outcome outcome = run({}, {{"DISPLAY", ":65530"},
                                   {"QT_QPA_PLATFORM", "xcb"},
                                   {"HOME", home.path().string()},
                                   {"XDG_CONFIG_HOME", (home.path() / "c").string()},
                                   {"XDG_CACHE_HOME", (home.path() / "k").string()}});
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.error.find("[velbrin] Qt error: "), std::string::npos) << outcome.error;
  EXPECT_NE(outcome.error.find("\nError: "), std::string::npos) << outcome.error;
  EXPECT_EQ(outcome.error.find("PANIC"), std::string::npos) << outcome.error;
}

}  // namespace
