#pragma once

// The session status row of the subscriptions: the per-host status scripts of agent panes on
// SSH hosts, on a timer of the remote status period. Its identity is the watch itself, so a pane
// coming or going, or a session id learnt, restarts it at once.

#include <optional>

#include "agent_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

// None in an isolated session or while no pane on an SSH host is watched.
std::optional<runtime::Subscription> session_status_row(const agent_state::AgentsState& agents,
                                                        const runtime::PanesState& panes, bool isolated);

}  // namespace velbrin::agents
