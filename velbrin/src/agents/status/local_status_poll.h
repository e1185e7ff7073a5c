#pragma once

// The dock status of the local agent sessions, read from the agents' own files: tokens against
// the context window, account usage, model and effort, the session's task and last action, and
// the failure of the latest Claude Code turn. One blocking call per poll; nothing is kept.

#include <filesystem>
#include <optional>
#include <vector>

#include "agent_state/status_records.h"
#include "agents/status/local_agent_status_stream.h"
#include "agents/status/local_status_target.h"
#include "agents/status/usage_cache.h"
#include "project_view/codex/codex_rollout_index.h"

namespace velbrin::agents {

// The context window assumed for a Codex session whose configuration names none.
inline constexpr std::uint64_t kCodexDefaultContextWindow = 258'400;

// Where the agents' files are, resolved once per poll.
struct LocalStatusFolders {
  std::optional<std::filesystem::path> home;               // the user's home folder
  std::optional<std::filesystem::path> claude_config_dir;  // process files, transcripts, credentials
  std::optional<std::filesystem::path> codex_home;
  bool isolated = false;  // no account usage is fetched in the isolated mode
  static LocalStatusFolders current(bool isolated);
};

// The account usage as the dock shows it (reset times in Unix milliseconds).
agent_state::UsageWindows usage_windows(const AccountUsage& usage);

LocalStatusBatch<agent_state::AgentLiveStatus> poll_local_session_status(
    const std::vector<LocalStatusTarget>& targets, const UsageRefreshPlan& plan,
    const LocalStatusFolders& folders, project_view::CodexRolloutRegistry& registry);

}  // namespace velbrin::agents
