#pragma once

// Ending a pane's part in a room: a host stops sharing its session (the terminal keeps
// running), a joined pane leaves the room it follows.

#include "agent_state/state.h"
#include "model_providers/state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"

namespace velbrin::live_share {

void stop_sharing(runtime::PanesState& panes, agent_state::AgentsState& agents,
                  const model_providers::ModelProvidersState& model_providers,
                  runtime::StatusNoticeState& notice, dock::PaneId pane);
void leave_relayed_session(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                           const model_providers::ModelProvidersState& model_providers,
                           runtime::StatusNoticeState& notice, dock::PaneId pane);

// At shutdown, every shared room is told to close and every joined room to be left; each handle
// waits for its engine's goodbye when it is dropped.
void close_live_share_relays(const runtime::PanesState& panes);

}  // namespace velbrin::live_share
