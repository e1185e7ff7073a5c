// The executable as a process: exit codes and the lines on standard error.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "../../support/child_process.h"
#include "base/program_version.h"
#include "testing/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using velbrin::test_support::ChildProcess;
using velbrin::testing_support::TempFolder;

// The default of -1 differs from the codes 0, 1 and 2 that the tests expect, so a run without an
// exit code cannot pass for a good one.
struct Outcome {
  int code = -1;
  std::string error;
};

// Runs the program with the given arguments and waits for it to end. emplace leaves a key that is
// already there, so a test that sets DISPLAY to ":65530" keeps its value, while other runs get
// empty display settings and cannot reach the desktop of the machine running the tests.
Outcome run(std::vector<std::string> args, std::map<std::string, std::string> environment = {}) {
  std::vector<std::string> argv{std::string(VELBRIN_EXECUTABLE)};
  argv.insert(argv.end(), args.begin(), args.end());
  environment.emplace("DISPLAY", "");
  environment.emplace("WAYLAND_DISPLAY", "");
  environment.emplace("QT_QPA_PLATFORM", "");
  ChildProcess child(argv, environment);
  // The wait comes before the read of standard error, so the text is collected once the child has
  // ended or the ten seconds are up.
  const auto code = child.wait(10s);
  return Outcome{code.value_or(-1), child.standard_error()};
}

// The whole of standard error is compared, newline included, so a second line or a stray warning
// fails the test as much as a wrong message does.
TEST(Executable, ArgumentErrorsExitWithTwoAndOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The rows go from missing or malformed values to well-formed ones that fail later. A registry
  // folder that does not exist is refused at once, while "/" exists and gets as far as the lookup
  // of the Manager or its workspace.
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
      {{"--manager-planning-mcp", "--manager-registry", "/", "--manager-id", "manager-abcdefghi"},
       "[manager-mcp] Manager workspace is unavailable\n"},
      {{"--manager-collect-receipts", "--manager-registry", "/", "--manager-id", "manager-abcdefghi",
        "--manager-run-id", "run-1"},
       "[manager-collection] original Manager is unavailable\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.code, 2) << c.args[0];
    EXPECT_EQ(outcome.error, c.line);
  }
}

// What a run without a display printed: a window it opened would fail with the toolkit's
// error and code 1.
struct Printed {
  // Stays empty when the wait yields no exit code, which then fails the comparison with 0.
  std::optional<int> code;
  std::string output;
  std::string error;
};

// Sends standard output to a file in a temporary folder and reads it back after the child ends.
// The folder must live until that read is done, so it belongs to this function.
Printed run_printing(const std::vector<std::string>& args) {
  TempFolder folder;
  const std::string output = (folder.path() / "stdout").string();
  std::vector<std::string> argv{std::string(VELBRIN_EXECUTABLE)};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess child(argv, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, output);
  // Braced initializers are evaluated from left to right, so the wait finishes before standard
  // error is read.
  Printed printed{child.wait(10s), "", child.standard_error()};
  std::ifstream file(output);
  printed.output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return printed;
}

// Standard error must be empty and the code 0, although the display settings are empty; a try at
// opening a window would show in both.
TEST(Executable, HelpAndVersionPrintTheirTextAndOpenNoWindow) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  // Help wins over version when both are given, and a plain word before it does not stop it.
  const Case cases[] = {
      {{"--help"}, "Usage: velbrin [option...]"},
      {{"--version"}, "velbrin " + std::string(velbrin::kProgramVersion)},
      {{"plain-word", "--help"}, "Usage: velbrin [option...]"},
      {{"--help", "--version"}, "Usage: velbrin [option...]"},
  };
  for (const Case& c : cases) {
    const Printed printed = run_printing(c.args);
    EXPECT_EQ(printed.code, 0) << c.args[0] << ": " << printed.error;
    EXPECT_EQ(printed.error, "") << c.args[0];
    // Only the text before the first newline is compared, so the rest of the usage text can change
    // freely.
    EXPECT_EQ(printed.output.substr(0, printed.output.find('\n')), c.first_line) << c.args[0];
    EXPECT_TRUE(printed.output.ends_with('\n')) << c.args[0];
  }
  // Every mode the command line takes is named in the usage text.
  const std::string usage = run_printing({"--help"}).output;
  for (const char* option :
       {"--isolated-gui-root", "--manager-read-mcp", "--manager-planning-mcp", "--manager-collect-receipts",
        "--manager-session-probe", "--agent-bridge-mcp", "--agent-bridge-executor", "--agent-bridge-attach",
        "--computer-use-mcp", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

// The option wants a new directory, and the temporary folder already exists. The reason may vary,
// so only the prefix and the single line are checked.
TEST(Executable, IsolatedRootThatExistsIsRefused) {
  TempFolder folder;
  const Outcome outcome = run({"--isolated-gui-root", folder.path().string()});
  EXPECT_EQ(outcome.code, 2);
  EXPECT_TRUE(outcome.error.starts_with("[isolated-gui] ")) << outcome.error;
  EXPECT_EQ(std::count(outcome.error.begin(), outcome.error.end(), '\n'), 1) << outcome.error;
}

// Home, configuration and cache all point into a temporary folder, which keeps the run away from
// the real user's files. A failed start gives code 1, unlike the 2 for bad arguments.
TEST(Executable, GuiWithoutADisplayFailsWithTheErrorLine) {
  TempFolder home;
  const Outcome outcome = run({}, {{"HOME", home.path().string()},
                                   {"XDG_CONFIG_HOME", (home.path() / "c").string()},
                                   {"XDG_CACHE_HOME", (home.path() / "k").string()}});
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.error.find("[velbrin] Qt error: "), std::string::npos) << outcome.error;
  EXPECT_NE(outcome.error.find("\nError: "), std::string::npos) << outcome.error;
}

// These values survive the defaults in run, so the toolkit really tries to connect to a display
// and fails there. The result must look the same as with no display at all.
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

namespace {

// The second row sets a token too, so the endpoint is the only thing left to refuse.
TEST(Executable, AttachModeRefusesABadEnvironment) {
  const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
      {{}, "Agent Bridge attachment endpoint is missing"},
      {{{"VELBRIN_AGENT_BRIDGE_ENDPOINT", "10.0.0.5:5000"}, {"VELBRIN_AGENT_BRIDGE_TOKEN", "t"}},
       "Agent Bridge attachment endpoint is not loopback"},
  };
  for (const auto& [environment, text] : cases) {
    const Outcome outcome = run({"--agent-bridge-attach"}, environment);
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.error, "[agent-bridge-attach] " + text + "\n");
  }
}

// With its input at end, the attach process sends the secret line, half-closes, and exits 0
// once the bridge closes its side.
TEST(Executable, AttachModeSendsTheSecretLineAndEndsWithTheBridge) {
  // The port stays zero from the empty initializer, so the system picks a free one and getsockname
  // reads it back for the endpoint. Listening starts before the child does, so its connection can
  // queue even if accept has not been called yet.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t size = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string endpoint = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  // The bridge side needs its own thread, because run blocks until the child exits and the child
  // waits for this side to close.
  auto bridge = std::async(std::launch::async, [listener] {
    const int peer = ::accept(listener, nullptr, nullptr);
    std::string received;
    char buffer[256];
    // The line may arrive in pieces, so reading goes on until read returns 0, which is the child's
    // half-close. Closing the peer after that lets the child finish.
    for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;)
      received.append(buffer, static_cast<std::size_t>(n));
    ::close(peer);
    return received;
  });
  const Outcome outcome = run({"--agent-bridge-attach"}, {{"VELBRIN_AGENT_BRIDGE_ENDPOINT", endpoint},
                                                          {"VELBRIN_AGENT_BRIDGE_TOKEN", "s3cret"}});
  EXPECT_EQ(outcome.code, 0) << outcome.error;
  // get waits for the bridge thread, so the listener is closed only after that thread has stopped
  // using it.
  EXPECT_EQ(bridge.get(), "s3cret\n");
  ::close(listener);
}

}  // namespace
