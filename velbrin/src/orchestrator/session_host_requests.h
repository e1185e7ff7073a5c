#pragma once

// The orchestrator session host's requests to show the session of one Manager run: the pane that
// already shows the run, a new pane running the run's agent, or a refusal with a short code.
// Every request is answered once.

#include <string>

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "orchestrator/session_host_request.h"
#include "orchestrator/state.h"
#include "panes/pane_grids.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Manager run sessions live at once.
inline constexpr std::size_t kRunSessionLimit = 8;

std::string run_session_key(const app::SessionHostRequest& request);

// A request without its own catalog reads `catalog`'s; a new pane is measured on `content`.
void handle_session_host_request(app::OrchestratorState& orchestrator, app::PanesState& panes,
                                 app::WorkspaceState& workspace, app::AgentsState& agents,
                                 const app::LookState& look, const app::ProjectCatalogState& catalog,
                                 const view::WindowContentView& content,
                                 const app::SessionHostRequest& request, const app::SessionHostReply& reply);

}  // namespace velbrin::handlers
