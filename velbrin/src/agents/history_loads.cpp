#include "agents/history_loads.h"
#include "pane_table/pane_table.h"

namespace velbrin::agents {

std::optional<PromptHistoryRequest> pane_prompt_request(const runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->agent || !session->launch_target) return std::nullopt;
  return PromptHistoryRequest{*session->agent, *session->launch_target,
                              pane_table::working_directory(*session).value_or("")};
}

std::optional<SessionListRequest> pane_session_list_request(const runtime::PanesState& panes,
                                                            dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->project) return std::nullopt;
  return SessionListRequest{session->project->name, session->project->path, session->project->target};
}

}  // namespace velbrin::agents
