#pragma once

// The poll of closed sessions whose children are still ending.

#include <chrono>

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/task.h"
#include "model_providers/state.h"
#include "native_surface/state.h"
#include "orchestrator/state.h"
#include "panes/pane_close.h"
#include "panes/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Drops the closing sessions whose child has ended (or, past its grace, is killed now), then
// reaps the exited sessions of the table.
app::Task finish_session_closes(app::PanesState& panes, app::AgentsState& agents,
                                app::WorkspaceState& workspace, const app::OrchestratorState& orchestrator,
                                const app::ModelProvidersState& model_providers,
                                app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                const pane_table::SessionCloser& close,
                                std::chrono::steady_clock::time_point now);

}  // namespace velbrin::handlers
