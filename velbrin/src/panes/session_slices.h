#pragma once

// The state slices the session family's handlers reach, named once so a new one is added here alone.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "model_providers/state.h"
#include "native_surface/state.h"
#include "orchestrator/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

struct SessionSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit SessionSlices(Root& root)
      : panes(root),
        agents(root),
        workspace(root),
        native_surface(root),
        claims(root),
        notice(root),
        orchestrator(root),
        model_providers(root),
        look(root) {}

  app::PanesState& panes;
  app::AgentsState& agents;
  app::WorkspaceState& workspace;
  app::NativeSurfaceState& native_surface;
  app::InputClaimsState& claims;
  app::StatusNoticeState& notice;
  const app::OrchestratorState& orchestrator;
  const app::ModelProvidersState& model_providers;
  const app::LookState& look;
};

}  // namespace velbrin::handlers
