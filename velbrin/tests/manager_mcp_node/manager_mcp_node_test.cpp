// The stdio MCP servers of the velbrin executable, driven by the official MCP client under Node.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    if (!std::filesystem::exists(kClient / "node_modules" / "@modelcontextprotocol" / "sdk"))
      GTEST_FAIL() << "the MCP client is not installed; run scripts/install-deps";
  }
  std::string planning_server(const TwoManagers& m) const {
    return "--manager-planning-mcp --manager-registry '" + m.root.string() + "' --manager-id " + m.first.id;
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

}  // namespace
}  // namespace velbrin::manager::storage_testing
