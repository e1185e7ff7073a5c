#pragma once

// What a pane's agent session asks of the history readers: the prompt history of its agent in
// its folder, and the past sessions of the project it was started in.

#include <optional>
#include <string>

#include "agents/history_jobs.h"
#include "app_runtime/panes_state.h"

namespace velbrin::handlers {

// None for a vacant slot, a plain terminal, or a session without a launch target.
std::optional<tasks::PromptHistoryRequest> pane_prompt_request(const app::PanesState& panes,
                                                               dock::PaneId pane);

// None unless the session was started in a project.
std::optional<tasks::SessionListRequest> pane_session_list_request(const app::PanesState& panes,
                                                                   dock::PaneId pane);

}  // namespace velbrin::handlers
