// The stdio MCP servers of the velbrin executable, driven under Node by the official MCP client, the
// MCP Inspector's command-line client and the MCP conformance suite.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../support/held_file_mount.h"
#include "manager_run_fixture.h"
#include "testing/temp_folder.h"
#include "tests/support/broker_client.h"

namespace velbrin::manager::storage_testing {
namespace {

namespace fs = std::filesystem;
using velbrin::broker::testing::RunningBroker;
using velbrin::testing_support::TempFolder;

const fs::path kClient = VELBRIN_MCP_CLIENT_DIR;

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The executable with `arguments`, as a shell command line.
std::string velbrin_command(const std::string& arguments) {
  return quoted(VELBRIN_EXECUTABLE) + " " + arguments;
}

// Runs one client script against the server of command line `server`; its exit status.
int run_client(std::string_view script, const std::string& server) {
  const std::string command = "node " + quoted(kClient / script) + " " + server;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An agent bridge host on a broker of this process, with an executor that may run `echo` and a
// long command that writes its process id, and read notes.txt of its workspace and the two files
// of its held folder, when one is mounted there.
struct BridgeServer {
  RunningBroker broker;
  TempFolder folder;
  fs::path workspace = folder.path() / "workspace";

  BridgeServer() {
    fs::create_directories(workspace);
    std::ofstream(workspace / "notes.txt") << "bridge notes";
    std::ofstream(folder.path() / "commands.json")
        << R"({"version":1,"commands":[{"capability_id":"workspace","argv":["echo","approved"],)"
           R"("cwd_relative":"","max_timeout_ms":5000},)"
           R"({"capability_id":"workspace","argv":["sh","-c","echo $$ > command.pid; exec sleep 60"],)"
           R"("cwd_relative":"","max_timeout_ms":120000}]})";
    std::ofstream(folder.path() / "files.json")
        << R"({"version":1,"files":[)"
           R"({"capability_id":"workspace","operation":"read_file","path_relative":"notes.txt",)"
           R"("max_bytes":100,"allow_overwrite":false,"max_timeout_ms":5000},)"
           R"({"capability_id":"workspace","operation":"read_file","path_relative":"held/slow.txt",)"
           R"("max_bytes":100,"allow_overwrite":false,"max_timeout_ms":5000},)"
           R"({"capability_id":"workspace","operation":"read_file","path_relative":"held/fast.txt",)"
           R"("max_bytes":100,"allow_overwrite":false,"max_timeout_ms":5000}]})";
  }
  std::string command_line() const {
    return "node " + quoted(kClient / "bridge_with_executor.mjs") + " " + quoted(workspace) + " " +
           quoted(folder.path() / "commands.json") + " " + quoted(folder.path() / "files.json") + " " +
           velbrin_command("--agent-bridge-mcp ws://127.0.0.1:" + std::to_string(broker.port()) +
                           "/ws --agent-bridge-loopback");
  }
};

class ManagerMcpNode : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* client : {"sdk", "inspector", "conformance"})
      if (!fs::exists(kClient / "node_modules" / "@modelcontextprotocol" / client))
        GTEST_FAIL() << "the MCP client " << client << " is not installed; run scripts/install-deps";
  }
  static std::string manager_server(const char* mode, const TwoManagers& m) {
    return velbrin_command(std::string(mode) + " --manager-registry " + quoted(m.root) + " --manager-id " +
                           m.first.id);
  }
  static std::string planning_server(const TwoManagers& m) {
    return manager_server("--manager-planning-mcp", m);
  }
};

TEST_F(ManagerMcpNode, OfficialClientDrivesThePlanningServer) {
  TwoManagers m;
  EXPECT_EQ(run_client("manager_mcp_conformance.mjs", planning_server(m)), 0);
}

TEST_F(ManagerMcpNode, ALongSessionAndALargeCallAreServed) {
  TwoManagers m;
  EXPECT_EQ(run_client("manager_mcp_long_session.mjs", planning_server(m)), 0);
}

TEST_F(ManagerMcpNode, TheComputerUseServerFollowsTheLifecycleAndCancellation) {
  EXPECT_EQ(run_client("computer_use_mcp_session.mjs", quoted(VELBRIN_EXECUTABLE)), 0);
}

// The client's two reads of one turn overlap: the held file is let go only once the other file has
// been read.
TEST_F(ManagerMcpNode, TheAgentBridgeServesTheOfficialClientAsItCalls) {
  BridgeServer bridge;
  velbrin::test_support::HeldFileMount held(bridge.workspace / "held");
  if (held.failure()) GTEST_SKIP() << "the held folder cannot be mounted: " << *held.failure();
  EXPECT_EQ(run_client("agent_bridge_session.mjs", quoted(bridge.workspace) + " " + bridge.command_line()),
            0);
}

// Each stdio server by name, one test apiece so that each has its own time budget.
class EachStdioServer : public ManagerMcpNode, public ::testing::WithParamInterface<std::string_view> {
 protected:
  std::string command_line() const {
    if (GetParam() == "ManagerRead") return manager_server("--manager-read-mcp", managers_);
    if (GetParam() == "ManagerPlanning") return planning_server(managers_);
    if (GetParam() == "ComputerUse") return velbrin_command("--computer-use-mcp");
    return bridge_.command_line();
  }
  TwoManagers managers_;
  BridgeServer bridge_;
};

TEST_P(EachStdioServer, TheInspectorCliDrivesIt) {
  EXPECT_EQ(run_client("inspector_cli_session.mjs", command_line()), 0);
}

TEST_P(EachStdioServer, ItPassesTheConformanceServerScenarios) {
  EXPECT_EQ(run_client("conformance_server_scenarios.mjs", command_line()), 0);
}

TEST_P(EachStdioServer, AnUnknownToolIsAnInvalidCall) {
  EXPECT_EQ(run_client("unknown_tool_session.mjs", command_line()), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, EachStdioServer,
                         ::testing::Values("ManagerRead", "ManagerPlanning", "ComputerUse", "AgentBridge"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace velbrin::manager::storage_testing
