#pragma once

// Ending a pane's part in a room: a host stops sharing its session (the terminal keeps
// running), a joined pane leaves the room it follows.

#include "agents/state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "model_providers/state.h"

namespace velbrin::handlers {

void stop_sharing(app::PanesState& panes, app::AgentsState& agents,
                  const app::ModelProvidersState& model_providers, app::StatusNoticeState& notice,
                  dock::PaneId pane);
void leave_relayed_session(const app::PanesState& panes, app::AgentsState& agents,
                           const app::ModelProvidersState& model_providers, app::StatusNoticeState& notice,
                           dock::PaneId pane);

// At shutdown, every shared room is told to close and every joined room to be left; each handle
// waits for its engine's goodbye when it is dropped.
void close_live_share_relays(const app::PanesState& panes);

}  // namespace velbrin::handlers
