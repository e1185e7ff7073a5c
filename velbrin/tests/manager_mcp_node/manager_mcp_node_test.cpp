// The stdio MCP servers of the velbrin executable, driven under Node by the official MCP client, the
// MCP Inspector's command-line client and the MCP conformance suite.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "manager_run_fixture.h"

namespace velbrin::manager::storage_testing {
namespace {

const std::filesystem::path kClient = VELBRIN_MCP_CLIENT_DIR;

// Runs one client script against the executable with `arguments`; its exit status.
int run_client(std::string_view script, const std::string& arguments) {
  const std::string command =
      "node '" + (kClient / script).string() + "' '" + VELBRIN_EXECUTABLE + "' " + arguments;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ManagerMcpNode : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* client : {"sdk", "inspector", "conformance"})
      if (!std::filesystem::exists(kClient / "node_modules" / "@modelcontextprotocol" / client))
        GTEST_FAIL() << "the MCP client " << client << " is not installed; run scripts/install-deps";
  }
  static std::string manager_server(const char* mode, const TwoManagers& m) {
    return std::string(mode) + " --manager-registry '" + m.root.string() + "' --manager-id " + m.first.id;
  }
  std::string planning_server(const TwoManagers& m) const {
    return manager_server("--manager-planning-mcp", m);
  }

  struct Server {
    std::string name;
    std::string arguments;
  };
  std::vector<Server> stdio_servers(const TwoManagers& m) const {
    return {{"manager-read", manager_server("--manager-read-mcp", m)},
            {"manager-planning", planning_server(m)},
            {"computer-use", "--computer-use-mcp"}};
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
  EXPECT_EQ(run_client("computer_use_mcp_session.mjs", ""), 0);
}

TEST_F(ManagerMcpNode, TheInspectorCliDrivesEachStdioServer) {
  TwoManagers m;
  for (const Server& server : stdio_servers(m)) {
    SCOPED_TRACE(server.name);
    EXPECT_EQ(run_client("inspector_cli_session.mjs", server.arguments), 0);
  }
}

TEST_F(ManagerMcpNode, EachStdioServerPassesTheConformanceServerScenarios) {
  TwoManagers m;
  for (const Server& server : stdio_servers(m)) {
    SCOPED_TRACE(server.name);
    EXPECT_EQ(run_client("conformance_server_scenarios.mjs", server.arguments), 0);
  }
}

}  // namespace
}  // namespace velbrin::manager::storage_testing
