#pragma once

// The OpenCode status row of the subscriptions: every 2 s OpenCode's database is asked for the
// session of each OpenCode pane whose session is not known yet. Each result carries the list it
// was polled for and a generation, so one that arrives after the list changed is refused.

#include <optional>
#include <vector>

#include "agent_state/state.h"
#include "agents/status/opencode_target.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

// None in an isolated session or while no OpenCode session is looked for.
std::optional<runtime::Subscription> opencode_status_row(const agent_state::AgentsState& agents,
                                                         const runtime::PanesState& panes, bool isolated);

}  // namespace velbrin::agents
