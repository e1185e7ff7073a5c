#pragma once

// The launcher's rows: the recent sessions (refreshed from the live panes and the agents' own
// session files, and saved back when they changed), the recent locations and the catalog
// projects. Everything runs on the GUI thread; the session-file reads are bounded, and each
// transcript's tail is read once for all the values taken from it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent_state/launcher_state.h"
#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "project_view/codex/codex_rollout_index.h"
#include "projects/project_groups.h"
#include "runtime/panes_state.h"

namespace velbrin::agents {

// What a refresh needs from outside the slices it takes.
struct RecentPanelContext {
  std::optional<std::filesystem::path> home;               // the user's home folder; none when unknown
  std::optional<std::filesystem::path> claude_config_dir;  // Claude Code session files, transcripts
  bool isolated = false;                                   // the isolated GUI leaves the stores alone
  std::int64_t now_ms = 0;                                 // Unix milliseconds
  std::optional<std::filesystem::path> codex_home;
  // Finds Codex rollouts by session id; none: stopped Codex sessions keep their stored values.
  project_view::CodexRolloutRegistry* codex_rollouts = nullptr;
};

// The context of this process: its home, Claude Code and Codex folders, the agents' rollout index
// and the clock.
RecentPanelContext current_recent_panel_context(agent_state::AgentsState& agents, bool isolated);

// One stored launch with its freshest values.
struct SessionSummary {
  bool context_known = false;
  std::uint64_t context_used = 0;
  std::uint64_t context_limit = 0;
  std::string project_name;
  std::string session_id;
  std::optional<std::string> project_id;
  std::optional<std::string> task;
  std::optional<std::string> name;
  std::optional<std::string> ai_title;
  std::int64_t ts_ms = 0;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
};

// The catalog project a recent launch belongs to: the one of its project id, or for a launch
// recorded without an id, the first of its project name. None when there is no such project.
const projects::CatalogProjectEntry* launch_catalog_entry(
    const std::vector<projects::CatalogProjectEntry>& catalog, const std::optional<std::string>& project_id,
    std::string_view project_name);

// Reloads recent_locations.json into the project catalog's slice and returns its rows (without
// labels yet).
std::vector<agent_state::RecentLocationRow> recent_location_rows(catalog_state::ProjectCatalogState& catalog);

agent_state::LauncherPanel build_recent_view(const std::vector<SessionSummary>& sessions,
                                             const std::vector<agent_state::RecentLocationRow>& locations,
                                             const std::vector<projects::CatalogProjectEntry>& catalog,
                                             const app_boot::LastAgentByProject& agent_choice,
                                             std::int64_t now_ms);

// Refreshes the stored launches (saving them back when they changed) and builds the rows of the
// recent-sessions launcher without keeping them; none in the isolated GUI, which leaves the stores.
std::optional<agent_state::LauncherPanel> recent_sessions_panel(const runtime::PanesState& panes,
                                                                const agent_state::AgentsState& agents,
                                                                catalog_state::ProjectCatalogState& catalog,
                                                                const RecentPanelContext& context);

// The same rows, kept as the launcher's.
void refresh_recent_sessions(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                             catalog_state::ProjectCatalogState& catalog, const RecentPanelContext& context);

// Rebuilds the rows for the launcher of that kind.
void refresh_recent_panel(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                          catalog_state::ProjectCatalogState& catalog, agent_state::LauncherKind kind,
                          const RecentPanelContext& context);

}  // namespace velbrin::agents
