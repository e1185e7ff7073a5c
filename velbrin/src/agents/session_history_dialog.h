#pragma once

// The session history dialog: a card with the project's name, "Search" and "Close" above the
// project's past sessions, over a backdrop that closes it. Shown in every window.

#include <optional>

#include "agent_state/state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

inline constexpr float kSessionHistoryWidth = 680;
inline constexpr float kSessionHistoryHeight = 700;

// The agent session the target window's focused pane shows; none without one.
std::optional<std::string> focused_agent_session_id(const agent_state::AgentsState& agents,
                                                    const runtime::PanesState& panes,
                                                    const runtime::WorkspaceState& workspace);

// None while the dialog is closed or the program closes its sessions.
std::optional<runtime::AppElement> session_history_dialog_view(const agent_state::AgentsState& agents,
                                                               const runtime::PanesState& panes,
                                                               const runtime::WorkspaceState& workspace,
                                                               const runtime::LookState& look);

}  // namespace velbrin::agents
