/*
 * Stores an agent session as a recent launch and notes its agent as the project's last one. Both
 * checks come before the first write, so a call either makes both updates or leaves both alone.
 */
#include "agents/launcher/recent_launch_record.h"

#include <chrono>

#include "agent_state/agent_names.h"
#include "stores/recent_sessions.h"

namespace velbrin::agents {

void record_recent_launch(agent_state::AgentsState& agents, const catalog_state::ProjectCatalogState& catalog,
                          const pane_table::PaneProject& project, session::AgentKind agent,
                          const std::string& session_id, std::optional<std::string> task) {
  if (session_id.empty()) return;
  const std::optional<std::string> project_id =
      pane_table::catalog_project_id(catalog.project_entries, project);
  if (!project_id) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The row's title starts out as the project's name, and its time is in Unix milliseconds. The
  // task is moved here, its last use.
  stores::add_recent_launch(
      agents.recent_launch_store,
      stores::RecentLaunch{.project_id = project_id,
                           .project_name = project.name,
                           .agent = std::string(agent_state::agent_key(agent)),
                           .session_id = session_id,
                           .title = project.name,
                           .ts_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count(),
                           .task = std::move(task)});
  // Overwrites an earlier entry, so a project started with one agent and then another keeps the
  // second.
  agents.last_agent_by_project.insert_or_assign(*project_id, agent);
}

}  // namespace velbrin::agents
