// The planning server, as the velbrin executable runs it, checked by the official MCP client.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "manager_run_fixture.h"

namespace velbrin::manager::storage_testing {
namespace {

TEST(ManagerMcpNode, OfficialClientDrivesThePlanningServer) {
  const std::filesystem::path client = VELBRIN_MCP_CLIENT_DIR;
  if (!std::filesystem::exists(client / "node_modules" / "@modelcontextprotocol" / "sdk"))
    GTEST_FAIL() << "the MCP client is not installed; run scripts/install-deps";
  TwoManagers m;
  const std::string command = "node '" + (client / "manager_mcp_conformance.mjs").string() + "' '" +
                              VELBRIN_EXECUTABLE + "' --manager-planning-mcp --manager-registry '" +
                              m.root.string() + "' --manager-id " + m.first.id;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace velbrin::manager::storage_testing
