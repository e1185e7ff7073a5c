/*
 * Runs poll_local_session_status against a temporary home folder and checks the batch it returns.
 * Each case first prepares files on disk (a Claude Code transcript, a Codex rollout or a git
 * repository), then builds targets and polls once with a refresh plan, the folders and a registry.
 * Statuses come back as pairs of key and status in target order, so the cases read them by index.
 * The usage refresh plan goes in as an argument, which lets a case supply stored usage without a
 * cache.
 */
#include "agents/status/local_status_poll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;
using session::AgentKind;

void write(const fs::path& path, std::string_view text) {
  // The parent folders are created here, so a case can name a deep path without preparing it.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct Home {
  // Must stay the first member: members are initialised in declaration order, and the folders
  // below are built from its path.
  testing_support::TempFolder folder;
  LocalStatusFolders folders{folder.path(), folder.path() / ".claude", folder.path() / ".codex", true};
  project_view::CodexRolloutRegistry registry;
};

LocalStatusTarget target(std::uint64_t key, AgentKind kind,
                         std::optional<std::string> session_id = std::nullopt) {
  LocalStatusTarget t;
  t.cwd = "/work/app";
  t.key = key;
  t.kind = kind;
  t.session_id = std::move(session_id);
  return t;
}

TEST(PollLocalSessionStatus, ClaudeTranscriptAndProcessFile) {
  Home h;
  // The project folder is named after the working folder with slashes turned into dashes:
  // "/work/app" becomes "-work-app". It has to match the cwd set in target().
  const fs::path project = h.folder.path() / ".claude" / "projects" / "-work-app";
  write(
      project / "s-live.jsonl",
      R"({"type":"user","timestamp":"2025-01-01T00:00:00Z","message":{"role":"user","content":"ship it"}})"
      "\n"
      R"({"type":"assistant","timestamp":"2025-01-01T00:00:05Z","isApiErrorMessage":true,"message":{"model":"claude-opus-4-1","usage":{"input_tokens":700}},"text":"API Error: 529"})"
      "\n");
  // Ties process 4242 to the session "s-live", whose transcript was written just above.
  write(h.folder.path() / ".claude" / "sessions" / "4242.json", R"({"pid":4242,"sessionId":"s-live"})");
  write(h.folder.path() / ".claude" / "settings.json", R"({"effortLevel":"high"})");
  // The target asks for session "other", which has no transcript. The model and task expected
  // below can only come from "s-live", so the process file wins over the given id.
  LocalStatusTarget by_pid = target(7, AgentKind::ClaudeCode, "other");
  by_pid.pid = 4242;
  // Stored Claude usage of 42.5 percent together with a request to refresh it: the stored value
  // must still reach the status although no fetch takes place.
  const UsageRefreshPlan plan{AccountUsage{42.5f, std::nullopt, 1750000000, std::nullopt}, std::nullopt, true,
                              false};
  const auto batch =
      poll_local_session_status({by_pid, target(8, AgentKind::ClaudeCode, "")}, plan, h.folders, h.registry);
  // Stops the case on a wrong count, since the lines below index both entries.
  ASSERT_EQ(batch.statuses.size(), 2u);
  EXPECT_EQ(batch.claude_effort, "high");
  EXPECT_EQ(batch.fresh_claude_usage, std::nullopt);  // isolated: nothing fetched
  const agent_state::AgentLiveStatus& live = batch.statuses[0].second;
  EXPECT_EQ(batch.statuses[0].first, 7u);
  EXPECT_EQ(live.tokens, (agent_state::TokenFigures{true, 700, 1'000'000}));
  EXPECT_EQ(live.model, "claude-opus-4-1");
  ASSERT_TRUE(live.activity);
  EXPECT_EQ(live.activity->task, "ship it");
  EXPECT_EQ(live.stamp.code, 0);  // overloaded
  ASSERT_TRUE(live.usage);
  EXPECT_EQ(live.usage->primary_percent, 42.5);
  // The plan holds the reset time in seconds and the status in milliseconds: 1750000000 times
  // 1000.
  EXPECT_EQ(live.usage->primary_resets_at_ms, 1750000000000);
  // No transcript for an empty id: zero tokens against the default window.
  const agent_state::AgentLiveStatus& fresh = batch.statuses[1].second;
  EXPECT_EQ(fresh.tokens, (agent_state::TokenFigures{true, 0, 200'000}));
  EXPECT_EQ(fresh.activity, std::nullopt);
}

TEST(PollLocalSessionStatus, CodexRolloutAndConfiguration) {
  Home h;
  const fs::path codex = h.folder.path() / ".codex";
  write(codex / "config.toml", "model = \"gpt-5\"\nmodel_reasoning_effort = \"low\"\n");
  const std::string id = "0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
  // The id appears both in the file name and in the session_meta line, and the recorded cwd equals
  // the target's.
  write(codex / "sessions" / "2025" / ("rollout-x-" + id + ".jsonl"),
        R"({"timestamp":"2025-03-01T12:00:01Z","type":"session_meta","payload":{"id":")" + id +
            R"(","cwd":"/work/app"}})"
            "\n"
            R"({"type":"event_msg","payload":{"type":"user_message","message":"fix it"}})"
            "\n"
            R"({"type":"turn_context","payload":{"model":"gpt-5-codex","effort":"high"}})"
            "\n");
  LocalStatusTarget fresh_launch = target(1, AgentKind::Codex);
  // The launch has no known session id, only a start instant. The rollout is stamped 12:00:01, one
  // second after it, so it counts as new for this launch.
  fresh_launch.codex_launch = CodexLaunch{"", 1740830400000, {}};  // 2025-03-01T12:00:00Z
  // Same working folder but neither a launch nor a session id, so the rollout must not be credited
  // to it.
  LocalStatusTarget unlaunched = target(2, AgentKind::Codex);
  const auto batch = poll_local_session_status({fresh_launch, unlaunched, target(3, AgentKind::OpenCode)},
                                               UsageRefreshPlan{}, h.folders, h.registry);
  const agent_state::AgentLiveStatus& found = batch.statuses[0].second;
  EXPECT_EQ(found.tokens, (agent_state::TokenFigures{true, 0, kCodexDefaultContextWindow}));
  // The size is taken from the file itself, so it follows any edit to the text above.
  // 1740830401000 is the session_meta timestamp in milliseconds, 1000 after the launch.
  EXPECT_EQ(found.session_ref,
            (agent_state::SessionRef{
                id, fs::file_size(codex / "sessions" / "2025" / ("rollout-x-" + id + ".jsonl")),
                1740830401000, false}))
      << "picked among the new rollouts, not looked up by a known id";
  // Both values come from the rollout's turn_context line, which takes precedence over "gpt-5" and
  // "low" in config.toml. The target without a rollout falls back to those.
  EXPECT_EQ(found.model, "gpt-5-codex");
  EXPECT_EQ(found.effort, "high");
  ASSERT_TRUE(found.activity);
  EXPECT_EQ(found.activity->task, "fix it");
  const agent_state::AgentLiveStatus& none = batch.statuses[1].second;
  EXPECT_FALSE(none.tokens.present);  // no configured window, no rollout
  EXPECT_EQ(none.model, "gpt-5");
  EXPECT_EQ(none.effort, "low");
  const agent_state::AgentLiveStatus& opencode = batch.statuses[2].second;
  EXPECT_FALSE(opencode.tokens.present);
  EXPECT_EQ(opencode.usage, std::nullopt);
  EXPECT_EQ(opencode.git, std::nullopt);  // not a work tree
}

TEST(PollLocalSessionStatus, GitFactsOfTheWorkingFolder) {
  Home h;
  const fs::path repo = h.folder.path() / "repo";
  fs::create_directories(repo);
  // The branch name and the commit identity are given on the command line, so the result does not
  // depend on the git configuration of the machine. Steps are joined with &&, so a failure in one
  // of them gives a non-zero exit.
  const std::string setup = "cd '" + repo.string() +
                            "' && git init -q -b trunk && git -c user.name=t -c user.email=t@t commit -q "
                            "--allow-empty -m init && echo x > new.txt";
  ASSERT_EQ(std::system(setup.c_str()), 0);
  LocalStatusTarget in_repo = target(1, AgentKind::OpenCode);
  in_repo.cwd = repo.string();
  const auto batch = poll_local_session_status({in_repo}, UsageRefreshPlan{}, h.folders, h.registry);
  const std::optional<agent_state::GitFacts>& git = batch.statuses.at(0).second.git;
  ASSERT_TRUE(git);
  EXPECT_EQ(git->branch, "trunk");
  EXPECT_FALSE(git->worktree);
}

}  // namespace
}  // namespace velbrin::agents
