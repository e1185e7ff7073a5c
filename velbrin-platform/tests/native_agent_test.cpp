/*
 * Lays out fake agent programs in a temporary folder and checks where locate_agent_executable
 * finds them and which agent pick_native_agent settles on. The environment is passed in as a
 * value, so the machine's own PATH and home do not matter.
 */
#include "agent_launch/native_agent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::agent_launch {
namespace {

namespace fs = std::filesystem;
using project_view::AgentKind;

// The program is never run; what counts is that it exists with its execute bit set.
void make_program(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
  ::chmod(path.c_str(), 0755);
}

TEST(LocateAgentExecutable, PathFoldersPackagesAndLocalBin) {
  testing_support::TempFolder folder;
  const fs::path a = folder.path() / "a";
  const fs::path b = folder.path() / "b";
  const fs::path home = folder.path() / "home";
  const fs::path packaged = b / "node_modules/@openai/codex/vendor/x86_64-unknown-linux-musl/bin/codex";
  make_program(packaged);
  fs::create_directories(a);
  // A codex.cmd file in a searched folder must not be taken for the program.
  std::ofstream(b / "codex.cmd") << "shim";
  const HostEnvironment env{a.string() + ":" + b.string(), home.string(), std::nullopt};
  // Folder a is empty, so the search goes on to b. Expected paths are made canonical because the
  // result has its links resolved.
  EXPECT_EQ(locate_agent_executable(AgentKind::Codex, env), fs::canonical(packaged).string());
  // The program itself wins over the package folders of the same folder.
  make_program(b / "codex");
  EXPECT_EQ(locate_agent_executable(AgentKind::Codex, env), fs::canonical(b / "codex").string());
  // A link is resolved to its final path.
  make_program(home / "tools" / "claude-real");
  fs::create_directories(home / ".local" / "bin");
  fs::create_symlink(home / "tools" / "claude-real", home / ".local" / "bin" / "claude");
  EXPECT_EQ(locate_agent_executable(AgentKind::ClaudeCode, env),
            fs::canonical(home / "tools" / "claude-real").string());
  // OpenCode cannot be launched, so another agent is picked; Claude Code comes before Codex,
  // though both are installed by now.
  EXPECT_EQ(pick_native_agent(AgentKind::OpenCode, env), AgentKind::ClaudeCode);
}

TEST(LocateAgentExecutable, Failures) {
  const HostEnvironment none{std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(locate_agent_executable(AgentKind::OpenCode, none).error(),
            LocateError{std::string(kOpenCodeNotIntegrated)});
  EXPECT_EQ(locate_agent_executable(AgentKind::Codex, none).error(),
            LocateError{std::string(kNativeAgentUnavailable)});
  // With no agent to fall back on, the requested kind comes back unchanged.
  EXPECT_EQ(pick_native_agent(AgentKind::OpenCode, none), AgentKind::OpenCode);
}

}  // namespace
}  // namespace velbrin::agent_launch
