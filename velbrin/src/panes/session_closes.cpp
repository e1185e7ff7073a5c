#include "panes/session_closes.h"

#include "panes/pane_close.h"
#include "panes/session_reaping.h"

namespace velbrin::handlers {

app::Task finish_session_closes(app::PanesState& panes, app::AgentsState& agents,
                                app::WorkspaceState& workspace, const app::OrchestratorState& orchestrator,
                                const app::ModelProvidersState& model_providers,
                                app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                const pane_table::SessionCloser& close,
                                std::chrono::steady_clock::time_point now) {
  pane_table::reap_closing_children(panes, now);
  return reap_exited_sessions(panes, agents, workspace, orchestrator, model_providers, native_surface, claims,
                              close);
}

}  // namespace velbrin::handlers
