// A user hosts an Agent Bridge on a loopback broker: creates the bridge in the dialog and copies
// its invite to a Client executor started as its own process. When that process is killed the
// broker closes the bridge's room. Under a running Claude Code (a stand-in that serves itself the
// bridge's MCP tools as the real one does) the dialog says the Client left and the bridge closed
// with it, no longer offers the dead invite, and the agent's next bridge call is refused with the
// reason; before an agent started, the bridge ends and the dialog says the room closed.

#include <gtest/gtest.h>
#include <signal.h>

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/journey_names.h"
#include "tests/support/broker_client.h"

namespace {

namespace fs = std::filesystem;
using velbrin::broker::testing::RunningBroker;
using velbrin::test_support::ChildProcess;

// Places in the first window (1230×600 pixels at the default interface scale).
constexpr Rect kHeading{190, 34, 480, 45};
constexpr Rect kHostSteps{190, 255, 850, 115};  // the invite row, the step's status and its buttons
constexpr Rect kInviteRow{190, 262, 850, 30};
constexpr int kBrokerFieldX = 600, kBrokerFieldY = 153;
constexpr int kHostFolderX = 570, kHostFolderY = 239;
constexpr int kCreateBridgeX = 266, kCreateBridgeY = 336;
constexpr int kCopyInviteX = 971, kCopyInviteY = 277;
constexpr int kStartAgentX = 267, kStartAgentY = 351;
constexpr int kBridgeRowX = 95, kBridgeRowY = 199;

::testing::AssertionResult says_in(Journey& journey, Rect area, std::initializer_list<std::string> words) {
  std::string read;
  if (velbrin::journeys::comes_to_say(journey, area, words, read)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the dialog reads:\n" << read;
}

// A stand-in Claude Code: it starts the MCP server its --mcp-config names, as the real one does,
// initializes it and writes "ready" to the record in the folder "agent" beside its own; then it
// sends one approved command each time a file "call" appears there, and writes each answer to the
// record.
constexpr std::string_view kBridgeAgent = R"sh(#!/bin/sh
work=$(cd "$(dirname "$0")/../agent" && pwd); record=$work/record
while [ $# -gt 0 ]; do [ "$1" = --mcp-config ] && config=$2; shift; done
exe=$(sed -n 's/^ *"command": "\(.*\)",\{0,1\}$/\1/p' "$config")
mkfifo "$work/to" "$work/from"
"$exe" --agent-bridge-attach < "$work/to" > "$work/from" 2>> "$work/server.log" &
exec 3> "$work/to" 4< "$work/from"
# The answer to request $1; notifications in between are passed over.
answer() {
  while read -r line <&4; do
    case $line in *"\"id\":$1"[,}]*) printf '%s\n' "$line" >> "$record"; return ;; esac
  done
}
printf '%s\n' '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"stand-in","version":"1"}}}' >&3
answer 1
printf '%s\n' '{"jsonrpc":"2.0","method":"notifications/initialized"}' >&3
echo ready >> "$record"
call='{"jsonrpc":"2.0","id":ID,"method":"tools/call","params":{"name":"agent_bridge_execute","arguments":{"capability_id":"workspace","argv":["echo","approved"],"timeout_ms":5000}}}'
n=1
while :; do
  while [ ! -e "$work/call" ]; do sleep 0.1; done
  rm "$work/call"; n=$((n + 1))
  printf '%s\n' "$call" | sed "s/ID/$n/" >&3
  answer $n
done
)sh";

// The lines of the agent's record.
int lines_in(const fs::path& record) {
  const std::string text = file_bytes(record);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The window with the Agent Bridge dialog whose bridge, on the test's broker, has a Client
// executor process connected.
class PairedBridge {
 public:
  PairedBridge() {
    for (const fs::path& folder : {bin(), work(), host_folder(), client_folder()})
      fs::create_directories(folder);
    velbrin::journeys::write_program(bin() / "claude", kBridgeAgent);
    std::ofstream(policy()) << R"({"version":1,"commands":[{"capability_id":"workspace","argv":["echo",)"
                               R"("approved"],"cwd_relative":"","max_timeout_ms":5000}]})";
    journey_.emplace(JourneyOptions{.environment = {{"PATH", search_path_with(bin())}}});
  }

  ::testing::AssertionResult paired() {
    Journey& journey = *journey_;
    if (auto shown = journey.shown(); !shown) return shown;
    from_launcher(journey, kBridgeRowX, kBridgeRowY);
    if (auto shown = says_in(journey, kHeading, {"Agent Bridge"}); !shown) return shown << journey.log();
    journey.settled_shot();

    journey.click(kBrokerFieldX, kBrokerFieldY);
    journey.chord({XK_Control_L, XK_a});
    journey.type(fmt::format("ws://127.0.0.1:{}/ws", broker_.port()));
    journey.click(kHostFolderX, kHostFolderY);
    journey.type(host_folder().string());
    journey.settled_shot();
    journey.click(kCreateBridgeX, kCreateBridgeY);
    if (auto created = says_in(journey, kHostSteps, {"Invite created", "Copy invite"}); !created)
      return created << journey.log();

    journey.settled_shot();
    journey.click(kCopyInviteX, kCopyInviteY);
    const Atom clipboard = XInternAtom(journey.display(), "CLIPBOARD", False);
    std::optional<std::string> invite;
    if (!eventually(
            [&] {
              return (invite = selection_text(journey.display(), clipboard)) &&
                     invite->starts_with("velbrin://");
            },
            kHangDeadline))
      return ::testing::AssertionFailure() << "no invite on the clipboard: " << invite.value_or("(none)");

    client_.emplace(std::vector<std::string>{VELBRIN_EXECUTABLE, "--agent-bridge-executor", *invite,
                                             "--agent-bridge-workspace", client_folder().string(),
                                             "--agent-bridge-command-policy", policy().string(),
                                             "--agent-bridge-loopback"},
                    std::map<std::string, std::string>{});
    if (auto connected = says_in(journey, kHostSteps, {"Client connected", "Start the selected Agent"});
        !connected)
      return connected << client_->standard_error() << journey.log();
    return ::testing::AssertionSuccess();
  }

  // The Client executor's process, killed as a crash or a pulled cable ends it.
  ::testing::AssertionResult kill_client() {
    ::kill(client_->pid(), SIGKILL);
    if (!client_->wait(kHangDeadline)) return ::testing::AssertionFailure() << "the Client did not end";
    return ::testing::AssertionSuccess();
  }

  Journey& journey() { return *journey_; }
  fs::path work() const { return scratch_.path() / "agent"; }
  fs::path record() const { return work() / "record"; }

 private:
  fs::path bin() const { return scratch_.path() / "bin"; }
  fs::path host_folder() const { return scratch_.path() / "host"; }
  fs::path client_folder() const { return scratch_.path() / "client"; }
  fs::path policy() const { return scratch_.path() / "commands.json"; }

  RunningBroker broker_;
  TempFolder scratch_;
  std::optional<Journey> journey_;
  std::optional<ChildProcess> client_;
};

TEST(AgentBridgeClientLostJourney, AKilledClientIsShownAndTheAgentsNextCallIsRefusedWithTheReason) {
  PairedBridge bridge;
  ASSERT_TRUE(bridge.paired());
  Journey& journey = bridge.journey();
  const fs::path record = bridge.record();

  journey.settled_shot();
  journey.click(kStartAgentX, kStartAgentY);
  ASSERT_TRUE(says_in(journey, kHostSteps, {"Agent is running", "Client."}));
  ASSERT_TRUE(
      eventually([&] { return file_bytes(record).find("ready\n") != std::string::npos; }, kHangDeadline))
      << "the agent did not attach: " << file_bytes(record) << file_bytes(bridge.work() / "server.log")
      << journey.log();
  // The route works: the Client runs the approved command.
  std::ofstream(bridge.work() / "call").close();
  ASSERT_TRUE(eventually([&] { return lines_in(record) == 3; }, kHangDeadline)) << file_bytes(record);
  EXPECT_NE(file_bytes(record).find("approved"), std::string::npos) << file_bytes(record);

  ASSERT_TRUE(bridge.kill_client());
  EXPECT_TRUE(
      says_in(journey, kHostSteps, {"Client disconnected", "Broker", "create a new bridge", "Bridge closed"}))
      << journey.log();
  journey.settled_shot();
  journey.shot("agent-bridge-client-lost");
  EXPECT_FALSE(says(read_text(journey.shot(), kInviteRow), "Copy invite"))
      << "the dead invite is still offered";

  std::ofstream(bridge.work() / "call").close();
  ASSERT_TRUE(eventually([&] { return lines_in(record) == 4; }, kHangDeadline)) << file_bytes(record);
  const std::string answers = file_bytes(record);
  const std::string refused = answers.substr(answers.rfind('\n', answers.size() - 2) + 1);
  EXPECT_NE(refused.find("\"code\":-32003"), std::string::npos) << refused;
  EXPECT_NE(refused.find("Client Executor disconnected and the bridge room closed"), std::string::npos)
      << refused;
}

// Before an agent is started the bridge has nobody to serve: it ends with its room, the dialog
// says so rather than a failed write to the broker, and a new bridge can be created.
TEST(AgentBridgeClientLostJourney, AClientKilledBeforeTheAgentStartsEndsTheBridgeWithItsRoom) {
  PairedBridge bridge;
  ASSERT_TRUE(bridge.paired());
  Journey& journey = bridge.journey();
  ASSERT_TRUE(bridge.kill_client());
  EXPECT_TRUE(says_in(journey, kHostSteps, {"Agent Bridge Broker closed the room"})) << journey.log();
  journey.settled_shot();
  journey.shot("agent-bridge-client-lost-before-the-agent");
  EXPECT_FALSE(says(read_text(journey.shot(), kHostSteps), "write failed"));
}

}  // namespace
