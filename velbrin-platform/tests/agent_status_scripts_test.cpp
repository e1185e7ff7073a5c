#include "remote/agent_status_scripts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "os/command_runner.h"
#include "project_view/claude_code/claude_store.h"
#include "remote/status_script.h"
#include "testing/temp_folder.h"

namespace velbrin::remote {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Runs a status script under a fixture home, as the host's shell would. Its exit status is that
// of its last command (git outside a work tree fails), so only the output is looked at.
std::string run_script(const fs::path& home, const std::string& script) {
  const std::string args[] = {"-c", "export HOME='" + home.string() + "'; unset CODEX_HOME; " + script};
  auto output = os::run_system_command("sh", args);
  EXPECT_TRUE(output) << output.error().message;
  EXPECT_EQ(output->stderr_text, "");
  return output ? output->stdout_bytes : "";
}

TEST(AgentStatusScripts, NothingToLookFor) {
  EXPECT_FALSE(claude_status_script({}));
  EXPECT_FALSE(codex_status_script({std::nullopt, "h", "bad id", "", 1, std::nullopt}));
}

TEST(AgentStatusScripts, ClaudeScriptQuotingAndIds) {
  ClaudeRemoteTarget target;
  target.remote_pid = 42;
  target.session_id = "abc";
  target.alt_session_id = "abc";
  target.cwd = "/p/a\"$`";
  auto script = *claude_status_script(target);
  EXPECT_NE(script.find("for id in \"abc\"; do"), std::string::npos) << script;
  EXPECT_NE(script.find("-p-a\\\"\\$\\`"), std::string::npos) << script;
  target.session_id = "has space";
  target.alt_session_id = "";
  target.cwd = "";
  script = *claude_status_script(target);
  EXPECT_NE(script.find("echo '===VELBRIN-TAILS===';   echo '===VELBRIN-SETTINGS==='"), std::string::npos)
      << script;
}

TEST(AgentStatusScripts, ClaudeScriptRunsAgainstAFixtureHome) {
  testing_support::TempFolder temp;
  const auto& home = temp.path();
  const std::string cwd = (home / "proj").string();
  write(home / ".claude/sessions/42.json", R"({"sessionId":"s1","pid":42,"cwd":")" + cwd + R"("})");
  write(home / ".claude/projects" / project_view::claude_project_dir_name(cwd) / "s1.jsonl",
        "line1\nline2\n");
  write(home / ".claude/settings.json", R"({"effortLevel":"high"})");
  ClaudeRemoteTarget target;
  target.remote_pid = 42;
  target.session_id = "s1";
  target.cwd = cwd;
  auto output = run_script(home, *claude_status_script(target));
  auto [before_settings, settings] = split_marker_sections(output, "===VELBRIN-SETTINGS===");
  EXPECT_EQ(settings, R"({"effortLevel":"high"})");
  auto [before_git, git] = split_marker_sections(before_settings, kGitMarker);
  EXPECT_FALSE(parse_git_status_sections(git, cwd));  // not a work tree
  auto [sessions, rest] = split_marker_sections(before_git, "===VELBRIN-TX===");
  EXPECT_NE(sessions.find(R"("sessionId":"s1")"), std::string_view::npos);
  auto [listing, tails] = split_marker_sections(rest, "===VELBRIN-TAILS===");
  EXPECT_EQ(listing, "s1.jsonl");
  auto sections = parse_txfile_sections(tails);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].name, "s1.jsonl");
  EXPECT_TRUE(sections[0].content.starts_with("line1\nline2\n"));
}

TEST(AgentStatusScripts, CodexScriptFindsTheRolloutAndItsChildren) {
  testing_support::TempFolder temp;
  const auto& home = temp.path();
  const std::string cwd = (home / "proj").string();
  auto day = home / ".codex/sessions/2024/01/01";
  write(day / "rollout-a-ID1.jsonl",
        R"({"type":"session_meta","payload":{"id":"ID1","cwd":")" + cwd + "\"}}\ntail\n");
  write(day / "rollout-b-child.jsonl", "{\"parent_thread_id\":\"ID1\"}\nchild tail\n");
  write(home / ".codex/session_index.jsonl", "{\"id\":\"ID1\",\"thread_name\":\"named\"}\n");
  for (const auto& target : {CodexRemoteTarget{1500, "h", "ID1", "", 1, std::nullopt},
                             CodexRemoteTarget{std::nullopt, "h", "", cwd, 1, std::nullopt}}) {
    auto script = *codex_status_script(target);
    auto output = run_script(home, script);
    auto [head, after_tail] = split_marker_sections(output, "===VELBRIN-CXTAIL===");
    EXPECT_NE(head.find("session_meta"), std::string_view::npos) << output;
    auto [tail, children_and_name] = split_marker_sections(after_tail, "===VELBRIN-CXCHILDREN===");
    EXPECT_NE(tail.find("tail"), std::string_view::npos);
    auto [children, name] = split_marker_sections(children_and_name, "===VELBRIN-CXNAME===");
    EXPECT_NE(children.find("child tail"), std::string_view::npos) << output;
    EXPECT_NE(name.find("\"thread_name\":\"named\""), std::string_view::npos) << output;
  }
}

TEST(AgentStatusScripts, CodexNotBeforeSeconds) {
  auto with = *codex_status_script({1'700'000'005'000, "h", "", "/p", 1, std::nullopt});
  EXPECT_NE(with.find("if [ 1700000003 -gt 0 ]"), std::string::npos);
  auto early = *codex_status_script({1500, "h", "", "/p", 1, std::nullopt});
  EXPECT_NE(early.find("if [ 0 -gt 0 ]"), std::string::npos);
  auto without_cwd = *codex_status_script({std::nullopt, "h", "ID", "", 1, std::nullopt});
  EXPECT_EQ(without_cwd.find("if [ -z \"$f\" ]"), std::string::npos);
  EXPECT_TRUE(without_cwd.ends_with("fi; "));
}

}  // namespace
}  // namespace velbrin::remote
