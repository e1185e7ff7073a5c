#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "manager_storage/host_execution.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

// A native command run takes Claude Code when its program is installed, else Codex, else the
// agent asked for.
TEST(HostExecutionEnvironment, InstalledAgentsArePreferredInOrder) {
  testing_support::TempFolder bin;
  const auto install = [&](const char* program) {
    const auto path = bin.path() / program;
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), 0755);
  };
  const HostExecutionEnvironment environment(
      agent_launch::HostEnvironment{bin.path().string(), std::nullopt, {}});
  EXPECT_EQ(environment.detect_installed_agent(ManagerAgentKind::OpenCode), ManagerAgentKind::OpenCode);
  install("codex");
  EXPECT_EQ(environment.detect_installed_agent(ManagerAgentKind::OpenCode), ManagerAgentKind::Codex);
  install("claude");
  EXPECT_EQ(environment.detect_installed_agent(ManagerAgentKind::Codex), ManagerAgentKind::ClaudeCode);
}

}  // namespace
}  // namespace velbrin::manager
