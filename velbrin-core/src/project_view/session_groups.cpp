#include "project_view/session_groups.h"

#include "base/log.h"

namespace velbrin::project_view {

void add_remote_session_group(std::vector<AgentSessionGroup>& groups, AgentKind kind,
                              const expected<std::vector<SessionMeta>, std::string>& answer) {
  if (!answer) {
    log::info(log::kApp, "remote {}: {}", helper_wire::kAgentToolNames[static_cast<int>(kind)],
              answer.error());
    return;
  }
  if (answer->empty()) return;
  groups.push_back(AgentSessionGroup{kind, *answer});
}

std::vector<AgentSessionGroup> list_local_session_groups(
    const std::vector<std::unique_ptr<AgentSessionSource>>& sources, std::string_view project_path,
    std::string_view label) {
  std::vector<AgentSessionGroup> groups;
  for (const std::unique_ptr<AgentSessionSource>& source : sources) {
    if (!source->find_cli()) continue;
    SessionList sessions = source->list_sessions(project_path);
    if (!sessions) {
      log::info(log::kApp, "{} reader error for {}: {}", agent_display_name(source->kind()), label,
                session_source_error_text(sessions.error()));
      continue;
    }
    if (!sessions->empty()) groups.push_back(AgentSessionGroup{source->kind(), std::move(*sessions)});
  }
  return groups;
}

}  // namespace velbrin::project_view
