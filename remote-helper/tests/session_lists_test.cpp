#include "helper_program/session_lists.h"

#include <gtest/gtest.h>

#include <fstream>

#include "helper_program/dock_stats.h"
#include "project_view/claude_code/claude_store.h"
#include "testing/temp_folder.h"

namespace velbrin::helper_program {
namespace {

namespace fs = std::filesystem;
namespace hw = helper_wire;

TEST(HelperSessionLists, ClaudeCodeSessionsFromTheHomeFolder) {
  testing_support::TempFolder temp;
  const std::string project = "/work/proj";
  auto folder = temp.path() / ".claude/projects" / project_view::claude_project_dir_name(project);
  fs::create_directories(folder);
  std::ofstream(folder / "s1.jsonl")
      << R"({"type":"user","message":{"role":"user","content":"fix the build"}})"
      << "\n";
  auto answer = list_agent_sessions(hw::AgentTool::ClaudeCode, temp.path().string(), project);
  const auto* sessions = std::get_if<hw::response::Sessions>(&answer);
  ASSERT_TRUE(sessions) << hw::render(answer);
  ASSERT_EQ(sessions->items.size(), 1u);
  EXPECT_EQ(sessions->items[0].tool, hw::AgentTool::ClaudeCode);
  EXPECT_EQ(sessions->items[0].id, "s1");
  EXPECT_EQ(sessions->items[0].size_bytes, fs::file_size(folder / "s1.jsonl"));

  auto missing = list_agent_sessions(hw::AgentTool::ClaudeCode, temp.path().string(), "/elsewhere");
  EXPECT_EQ(missing,
            hw::Response(hw::response::Error{{hw::HelperErrorCode::NotFound, "tool not available"}}));
  auto codex = list_agent_sessions(hw::AgentTool::Codex, temp.path().string(), project);
  EXPECT_EQ(codex, hw::Response(hw::response::Sessions{}));
}

TEST(HelperSessionLists, HomeFolder) {
  const char* saved = std::getenv("HOME");
  ::setenv("HOME", "/some/home", 1);
  EXPECT_EQ(helper_home(), "/some/home");
  ::unsetenv("HOME");
  EXPECT_EQ(helper_home(), ".");
  if (saved) ::setenv("HOME", saved, 1);
}

}  // namespace
}  // namespace velbrin::helper_program

namespace velbrin::helper_program {
namespace {

TEST(HelperDockStats, ClaudeCodeTokensFromTheTranscript) {
  testing_support::TempFolder temp;
  const std::string project = (temp.path() / "proj").string();
  auto folder = temp.path() / ".claude/projects" / project_view::claude_project_dir_name(project);
  fs::create_directories(folder);
  std::ofstream(folder / "s1.jsonl")
      << R"({"type":"assistant","message":{"model":"claude-sonnet-4","usage":{"input_tokens":100,)"
      << R"("cache_creation_input_tokens":20,"cache_read_input_tokens":30,"output_tokens":5}}})"
      << "\n";
  helper_wire::request::DockStats request{project, "s1", "", {{"tool", "claude_code"}}};
  auto stats = dock_stats(request, temp.path().string());
  EXPECT_FALSE(stats.git);
  EXPECT_EQ(stats.used_tokens, 150u);
  EXPECT_EQ(stats.limit_tokens, 200000u);

  // A session that has not written its transcript yet uses nothing of its model's window.
  request.session_id = "not-yet";
  request.model = "claude-opus-4-1";
  stats = dock_stats(request, temp.path().string());
  EXPECT_EQ(stats.used_tokens, 0u);
  EXPECT_EQ(stats.limit_tokens, 1000000u);

  request.params = {{"tool", "opencode"}};
  stats = dock_stats(request, temp.path().string());
  EXPECT_FALSE(stats.used_tokens);
}

}  // namespace
}  // namespace velbrin::helper_program
