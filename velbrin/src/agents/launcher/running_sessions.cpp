/*
 * Collects the ids a pane is known by from several sources, then inverts them into a map from
 * session id to pane. Order matters in both steps: the sources are asked from the most to the
 * least telling, and the first pane to claim an id keeps it.
 */
#include "agents/launcher/running_sessions.h"

#include <algorithm>
#include <cstdlib>

#include "agents/codex/binding.h"
#include "app_paths/app_paths.h"
#include "pane_table/agent_session_id.h"
#include "project_view/claude_process_session.h"

namespace velbrin::agents {

std::optional<std::string> polled_session_id(const agent_state::AgentsState& agents, dock::PaneId pane) {
  if (const auto polled = agents.pane_live_session_id.find(pane); polled != agents.pane_live_session_id.end())
    return polled->second;
  if (const auto status = agents.pane_status.find(pane);
      status != agents.pane_status.end() && status->second.identity)
    return status->second.identity->session_id;
  return std::nullopt;
}

ClaudeFolders claude_folders_from_environment() {
  std::optional<std::filesystem::path> home;
  // An empty home counts as unknown; as a path, it would make folders joined to it relative to the
  // working directory.
  if (auto variable = user_folder_environment().home; variable && !variable->empty()) home = *variable;
  const char* config_variable = std::getenv("CLAUDE_CONFIG_DIR");
  auto config_dir = project_view::claude_config_dir(
      config_variable ? std::optional<std::string>(config_variable) : std::nullopt, home);
  // The home is moved only now because the config folder above was still derived from it.
  return {std::move(home), std::move(config_dir)};
}

std::vector<std::string> pane_session_ids(const agent_state::AgentsState& agents, dock::PaneId pane,
                                          const pane_table::PaneSession& session,
                                          const std::optional<std::filesystem::path>& claude_config_dir) {
  std::vector<std::string> ids;
  const auto add = [&](const std::optional<std::string>& id) {
    // The linear search keeps the order of first appearance: sources giving a, empty, b, a yield
    // a, b.
    if (id && !id->empty() && std::ranges::find(ids, *id) == ids.end()) ids.push_back(*id);
  };
  add(pane_table::pane_agent_session_id(session, claude_config_dir));
  add(polled_session_id(agents, pane));
  add(codex_bound_session_id(agents, pane));
  add(session.launch_session_id);
  return ids;
}

std::unordered_map<std::string, dock::PaneId> running_session_panes(
    const runtime::PanesState& panes, const agent_state::AgentsState& agents,
    const std::optional<std::filesystem::path>& claude_config_dir) {
  std::unordered_map<std::string, dock::PaneId> running;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    for (std::string& id : pane_session_ids(agents, pane, *panes.panes.find(pane), claude_config_dir))
      running.try_emplace(std::move(id), pane);
  }
  return running;
}

}  // namespace velbrin::agents
