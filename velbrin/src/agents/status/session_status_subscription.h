#pragma once

// The session status rows of the subscriptions: the status scripts of agent panes on SSH hosts,
// on a timer of the remote status period, one loop per host so that a slow host delays only its
// own panes. A row's identity is its host's watch, so a pane coming or going, or a session id
// learnt, restarts that host's loop at once.

#include <vector>

#include "agent_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

// Empty in an isolated session or while no pane on an SSH host is watched.
std::vector<runtime::Subscription> session_status_rows(const agent_state::AgentsState& agents,
                                                       const runtime::PanesState& panes, bool isolated);

}  // namespace velbrin::agents
