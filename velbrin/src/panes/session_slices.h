#pragma once

// The state slices the session family's handlers reach, named once so a new one is added here alone.

#include "agent_state/state.h"
#include "model_providers/state.h"
#include "native_surface/state.h"
#include "orchestrator_state/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

struct SessionSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit SessionSlices(Root& root)
      : panes(root),
        agents(root),
        workspace(root),
        native_surface(root),
        claims(root),
        orchestrator(root),
        model_providers(root) {}

  runtime::PanesState& panes;
  agent_state::AgentsState& agents;
  runtime::WorkspaceState& workspace;
  native_surface::NativeSurfaceState& native_surface;
  runtime::InputClaimsState& claims;
  const orchestrator_state::OrchestratorState& orchestrator;
  const model_providers::ModelProvidersState& model_providers;
};

}  // namespace velbrin::panes
