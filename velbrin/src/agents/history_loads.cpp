#include "agents/history_loads.h"

namespace velbrin::handlers {

std::string pane_session_folder(const pane_table::PaneSession& session) {
  if (session.launch_target)
    if (const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&*session.launch_target))
      return ssh->folder;
  return session.cwd.value_or("");
}

std::optional<tasks::PromptHistoryRequest> pane_prompt_request(const app::PanesState& panes,
                                                               dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->agent || !session->launch_target) return std::nullopt;
  return tasks::PromptHistoryRequest{*session->agent, *session->launch_target, pane_session_folder(*session)};
}

std::optional<tasks::SessionListRequest> pane_session_list_request(const app::PanesState& panes,
                                                                   dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->project) return std::nullopt;
  return tasks::SessionListRequest{session->project->name, session->project->path, session->project->target};
}

}  // namespace velbrin::handlers
