#pragma once

// What a pane's agent session asks of the history readers: the prompt history of its agent in
// its folder, and the past sessions of the project it was started in.

#include <optional>
#include <string>

#include "agents/history_jobs.h"
#include "runtime/panes_state.h"

namespace velbrin::agents {

// None for a vacant slot, a plain terminal, or a session without a launch target.
std::optional<PromptHistoryRequest> pane_prompt_request(const runtime::PanesState& panes, dock::PaneId pane);

// None unless the session was started in a project.
std::optional<SessionListRequest> pane_session_list_request(const runtime::PanesState& panes,
                                                            dock::PaneId pane);

}  // namespace velbrin::agents
