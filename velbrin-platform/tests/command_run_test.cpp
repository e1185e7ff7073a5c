/*
 * Runs real programs through run_bridge_command in a temporary workspace and checks the list of
 * events that comes back. The fixture builds an executor whose policy approves the argument list
 * under test and sends a request with that same list. The last event tells how a run ended, as a
 * completion or a failure, so the tests look there for the outcome and join the output events for
 * the text. Tests that leave a background process running learn its number from a file in the
 * workspace and then poll /proc until it has ended.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "client_executor/command_run.h"
#include "testing/eventually.h"

namespace velbrin::client_executor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::eventually;

class CommandRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("velbrin-run-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same number may have left its folder, and an old grandchild.pid
    // or made would change a result.
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The folder must exist before canonical can resolve it. With links in the temporary path
    // resolved, what pwd prints can be compared with root_ exactly.
    root_ = fs::canonical(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  ClientExecutor executor_for(std::vector<std::string> argv) {
    ClientTarget target{
        {"workspace", relay::BridgeLocation::Workspace, "local", {relay::BridgeOperation::Execute}, 300000},
        LocalRoot{root_}};
    // The policy holds the exact argument list and an empty subfolder, so the command starts in
    // root_ itself.
    auto built = build_client_executor({target}, {1, {{"workspace", std::move(argv), "", 300000}}}, {1, {}});
    EXPECT_TRUE(built);
    return std::move(*built);
  }

  // The arguments are copied into the policy and again into the request, since a request that
  // differs from the approved list is refused.
  std::vector<relay::BridgeCommandEvent> run(std::vector<std::string> argv,
                                             std::uint64_t timeout_ms = 10000) {
    auto executor = executor_for(argv);
    relay::BridgeExecuteCommand request{1, "req", "run", "workspace", "", argv, timeout_ms};
    auto events = run_bridge_command(executor, request, 300000ms);
    EXPECT_TRUE(events);
    return events ? *events : std::vector<relay::BridgeCommandEvent>{};
  }

  fs::path root_;
};

// Joins the output events and checks that their numbers run 1, 2, 3 without a gap. The counter
// moves on output events only, so the started and completion events around them do not disturb it.
std::string output_of(const std::vector<relay::BridgeCommandEvent>& events) {
  std::string out;
  std::uint64_t expected_seq = 1;
  for (const auto& event : events) {
    if (const auto* chunk = std::get_if<relay::BridgeEventOutput>(&event.body)) {
      EXPECT_EQ(chunk->output_seq, expected_seq++);
      out.append(chunk->data.begin(), chunk->data.end());
    }
  }
  return out;
}

// The process number a command wrote as a whole line into `file`; none before the line is whole.
std::optional<pid_t> written_pid(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  // getline reaches the end of the file when the newline is still missing, so "1234" alone counts
  // as unfinished and "1234\n" gives 1234. A file that does not exist yet fails here too.
  if (!std::getline(in, line) || in.eof()) return std::nullopt;
  const pid_t pid = static_cast<pid_t>(std::strtol(line.c_str(), nullptr, 10));
  // strtol gives 0 for a line without a number, which is no process to wait for.
  return pid > 0 ? std::optional(pid) : std::nullopt;
}

// Whether `pid` no longer runs: gone, or dead and waiting for its parent to take its status. An
// orphan's new parent may take its time over that on a busy machine.
bool has_ended(pid_t pid) {
  std::ifstream stat(fs::path("/proc") / std::to_string(pid) / "stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may hold some itself, so the last one is taken.
  // "1234 (sleep) Z 1" counts as ended, "1234 (sleep) S 1" as running. A process that is gone
  // gives an empty text and no parenthesis.
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || text.compare(close, 3, ") Z") == 0;
}

// Gives null when the run ended in something other than a failure. The list must hold at least one
// event.
const relay::BridgeEventFailed* failure_of(const std::vector<relay::BridgeCommandEvent>& events) {
  return std::get_if<relay::BridgeEventFailed>(&events.back().body);
}

TEST_F(CommandRun, EchoCompletesWithItsOutput) {
  auto events = run({"echo", "hello bridge"});
  ASSERT_GE(events.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<relay::BridgeEventStarted>(events.front().body));
  const auto* done = std::get_if<relay::BridgeCompletion>(&events.back().body);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->exit_code, 0);
  // The command writes to a terminal, which turns each "\n" into "\r\n". The completion carries
  // the same bytes as the output events together.
  EXPECT_EQ(output_of(events), "hello bridge\r\n");
  EXPECT_EQ(std::string(done->stdout_data.begin(), done->stdout_data.end()), "hello bridge\r\n");
}

TEST_F(CommandRun, ExitCodeAndWorkingFolder) {
  // An exit code other than 0 is still a completion and not a failure.
  auto events = run({"sh", "-c", "pwd; exit 3"});
  const auto* done = std::get_if<relay::BridgeCompletion>(&events.back().body);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->exit_code, 3);
  EXPECT_EQ(output_of(events), root_.string() + "\r\n");
}

TEST_F(CommandRun, EnvironmentIsScrubbed) {
  ::setenv("VELBRIN_TEST_TOKEN", "secret-token", 1);
  auto events = run({"env"});
  ::unsetenv("VELBRIN_TEST_TOKEN");
  auto out = output_of(events);
  // TERM and PATH are looked for as well, which shows that env did print its variables and the
  // token is not missing for lack of output.
  EXPECT_EQ(out.find("secret-token"), std::string::npos);
  EXPECT_NE(out.find("TERM=xterm-256color"), std::string::npos);
  EXPECT_NE(out.find("PATH="), std::string::npos);
}

TEST_F(CommandRun, SleepPastTimeOutFails) {
  auto start = std::chrono::steady_clock::now();
  auto events = run({"sleep", "30"}, 300);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  const auto* failed = failure_of(events);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->failure_kind, relay::ClientExecutorErrorKind::TimedOut);
  EXPECT_EQ(failed->message, "execution timed out");
}

TEST_F(CommandRun, EndlessOutputHitsTheLimit) {
  // yes never ends by itself. The output sent before the failure must stay within the limit too.
  auto events = run({"yes"});
  const auto* failed = failure_of(events);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->failure_kind, relay::ClientExecutorErrorKind::OutputLimit);
  EXPECT_LE(output_of(events).size(), kCommandOutputLimit);
}

TEST_F(CommandRun, GrandchildDoesNotOutliveTheRun) {
  auto pid_file = root_ / "grandchild.pid";
  // Both shells ignore the hangup signal, and an ignored signal stays ignored across exec, so
  // closing the terminal does not end the sleep. The outer shell exits at once, which completes
  // the run while the sleep has nearly a minute left.
  auto events =
      run({"sh", "-c", "trap '' HUP; (trap '' HUP; exec sleep 60) & echo $! > grandchild.pid; echo started"});
  ASSERT_TRUE(std::holds_alternative<relay::BridgeCompletion>(events.back().body));
  const std::optional<pid_t> grandchild = written_pid(pid_file);
  ASSERT_TRUE(grandchild);
  EXPECT_TRUE(eventually([&] { return has_ended(*grandchild); }));
}

TEST_F(CommandRun, AnAbortEndsTheCommandAndWhatItLeftRunning) {
  // The last exec turns the shell into a sleep of its own, so the command and its background
  // process both run when the abort comes.
  const std::vector<std::string> argv{
      "sh", "-c", "trap '' HUP; (trap '' HUP; exec sleep 60) & echo $! > grandchild.pid; exec sleep 60"};
  auto executor = executor_for(argv);
  // The limit of 120 seconds lies beyond both sleeps, so a time-out cannot pass for the abort.
  relay::BridgeExecuteCommand request{1, "req", "run", "workspace", "", argv, 120000};
  std::atomic<bool> abort{false};
  std::optional<pid_t> grandchild;
  std::chrono::steady_clock::time_point aborted_at;
  // The abort comes once the command has started what it leaves running and written its number:
  // the file exists before the number is in it.
  std::thread aborter([&] {
    (void)eventually([&] { return (grandchild = written_pid(root_ / "grandchild.pid")).has_value(); });
    // Written before the flag is raised, so the measured time covers the whole reaction to the
    // abort.
    aborted_at = std::chrono::steady_clock::now();
    abort = true;
  });
  auto events = run_bridge_command(executor, request, 300000ms, &abort);
  const auto ended_at = std::chrono::steady_clock::now();
  // The other thread writes grandchild and aborted_at, so they are read only after the join.
  aborter.join();
  ASSERT_TRUE(grandchild) << "the command never wrote its background process's number";
  EXPECT_LT(ended_at - aborted_at, 20s);
  ASSERT_TRUE(events);
  const auto* failed = failure_of(*events);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->message, "execution aborted");
  EXPECT_TRUE(eventually([&] { return has_ended(*grandchild); }));
}

TEST_F(CommandRun, RefusedRequestStartsNothing) {
  auto executor = executor_for({"echo", "allowed"});
  // touch would leave a file behind, so its absence shows that nothing was started.
  relay::BridgeExecuteCommand request{1, "req", "run", "workspace", "", {"touch", "made"}, 1000};
  auto refused = run_bridge_command(executor, request, 300000ms);
  ASSERT_FALSE(refused);
  EXPECT_EQ(error_text(refused.error()), "Client command is not approved by policy");
  EXPECT_FALSE(fs::exists(root_ / "made"));
}

}  // namespace
}  // namespace velbrin::client_executor

namespace velbrin::client_executor {
namespace {

// The command asks for the cursor position and waits for the answer on its input.
TEST_F(CommandRun, TerminalQueriesAreAnswered) {
  // Without -icanon the answer reaches head although no newline follows it, and -echo keeps it
  // from being printed twice. The answer for the top left corner is ESC [ 1 ; 1 R, six bytes, and
  // od sets each in its own column, hence the blanks in the expected text.
  auto events = run({"sh", "-c", "stty -icanon -echo min 1; printf '\\033[6n'; head -c 6 | od -An -c"}, 5000);
  const auto* done = std::get_if<relay::BridgeCompletion>(&events.back().body);
  ASSERT_NE(done, nullptr) << std::get<relay::BridgeEventFailed>(events.back().body).message;
  EXPECT_NE(output_of(events).find("[   1   ;   1   R"), std::string::npos) << output_of(events);
}

// A command in raw mode that floods the terminal with status queries and never reads the
// answers: what it does not take is dropped, and its output is still read to the end.
TEST_F(CommandRun, QueriesOfACommandThatNeverReadsItsInputDoNotHoldUpItsOutput) {
  const std::string queries = "\\033[5n\\033[5n\\033[5n\\033[5n\\033[5n\\033[5n\\033[5n\\033[5n";
  auto events = run({"sh", "-c",
                     "stty raw -echo; i=0; while [ $i -lt 3500 ]; do printf '" + queries +
                         "'; i=$((i+1)); done; echo done"},
                    10000);
  const auto* done = std::get_if<relay::BridgeCompletion>(&events.back().body);
  ASSERT_NE(done, nullptr) << std::get<relay::BridgeEventFailed>(events.back().body).message;
  EXPECT_EQ(done->exit_code, 0);
  const std::string output = output_of(events);
  // 3500 rounds of 8 queries with 4 bytes each make 112000 bytes, and "done\n" adds 5. Raw mode
  // leaves the newline as it is, so no "\r" is counted.
  EXPECT_EQ(output.size(), 3500u * 8 * 4 + 5);
  EXPECT_TRUE(output.ends_with("done\n"))
      << output.substr(output.size() - std::min<std::size_t>(20, output.size()));
}

}  // namespace
}  // namespace velbrin::client_executor
