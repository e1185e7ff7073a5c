#include "agents/history_loads.h"
#include "pane_table/pane_table.h"

namespace velbrin::handlers {

std::optional<tasks::PromptHistoryRequest> pane_prompt_request(const app::PanesState& panes,
                                                               dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->agent || !session->launch_target) return std::nullopt;
  return tasks::PromptHistoryRequest{*session->agent, *session->launch_target,
                                     pane_table::working_directory(*session).value_or("")};
}

std::optional<tasks::SessionListRequest> pane_session_list_request(const app::PanesState& panes,
                                                                   dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->project) return std::nullopt;
  return tasks::SessionListRequest{session->project->name, session->project->path, session->project->target};
}

}  // namespace velbrin::handlers
