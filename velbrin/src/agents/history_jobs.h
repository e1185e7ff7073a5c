#pragma once

// What the coding agents did before in one project: their past sessions and the prompts typed
// into them, read from the agents' own stores on this machine or on the project's SSH host. The
// jobs run on the blocking pool with owned inputs and never fail: whatever cannot be read is left
// out (and logged by the readers).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/launch_records.h"
#include "pane_table/launch_target.h"
#include "projects/project_target.h"

namespace velbrin::agents {

// Where the agents keep their stores on this machine.
struct AgentStoreFolders {
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> claude_config_dir;  // CLAUDE_CONFIG_DIR, else ~/.claude
  std::optional<std::filesystem::path> codex_home;         // CODEX_HOME, else ~/.codex
  bool isolated = false;                                   // the isolated GUI reads no agent store

  static AgentStoreFolders current(bool isolated);
};

struct SessionListRequest {
  std::string label;  // names the project in log lines only
  std::string project_path;
  projects::ProjectTarget target;
};

// One group per agent that has sessions, Claude Code, Codex, OpenCode in that order, each shown
// expanded. An SSH project is asked through the remote helper; WSL projects list nothing here.
std::vector<agent_state::SessionGroup> list_project_agent_sessions(const SessionListRequest& request,
                                                                   const AgentStoreFolders& folders);

// The groups flattened into one list, the most recently updated first (equal times keep the
// agent order, then each reader's order).
std::vector<agent_state::AgentSession> project_sessions_job(const SessionListRequest& request,
                                                            const AgentStoreFolders& folders);

struct PromptHistoryRequest {
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  pane_table::LaunchTarget target;
  std::string project_path;  // the remote folder for an SSH session
};

// Claude Code's and Codex's prompts for the project, newest first, at most 1,000. `keep_all`
// also keeps slash commands and immediate repeats. OpenCode, WSL and container sessions give
// none; an SSH host is asked once, within `ssh_timeout`.
std::vector<agent_state::PromptHistoryEntry> load_prompt_history(bool keep_all,
                                                                 const PromptHistoryRequest& request,
                                                                 const AgentStoreFolders& folders,
                                                                 std::chrono::seconds ssh_timeout);

}  // namespace velbrin::agents
