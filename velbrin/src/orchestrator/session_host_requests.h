#pragma once

// The orchestrator session host's requests to show the session of one Manager run: the pane that
// already shows the run, a new pane running the run's agent, or a refusal with a short code.
// Every request is answered once.

#include <string>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "orchestrator/session_host_request.h"
#include "orchestrator_state/state.h"
#include "panes/pane_grids.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

// Manager run sessions live at once.
inline constexpr std::size_t kRunSessionLimit = 8;

std::string run_session_key(const SessionHostRequest& request);

// A request without its own catalog reads `catalog`'s; a new pane is measured on `content`.
void handle_session_host_request(orchestrator_state::OrchestratorState& orchestrator,
                                 runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                 agent_state::AgentsState& agents, const runtime::LookState& look,
                                 const catalog_state::ProjectCatalogState& catalog,
                                 const panes::WindowContentView& content, const SessionHostRequest& request,
                                 const SessionHostReply& reply);

}  // namespace velbrin::orchestrator
