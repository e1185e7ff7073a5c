#pragma once

// The state slices the Orchestrator's handlers reach, named once so a new one is added here alone.

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "model_providers/state.h"
#include "orchestrator_state/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

struct OrchestratorSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit OrchestratorSlices(Root& root)
      : orchestrator(root),
        workspace(root),
        claims(root),
        notice(root),
        panes(root),
        agents(root),
        catalog(root),
        model_providers(root) {}

  orchestrator_state::OrchestratorState& orchestrator;
  runtime::WorkspaceState& workspace;
  runtime::InputClaimsState& claims;
  runtime::StatusNoticeState& notice;
  runtime::PanesState& panes;
  agent_state::AgentsState& agents;
  const catalog_state::ProjectCatalogState& catalog;
  const model_providers::ModelProvidersState& model_providers;
};

}  // namespace velbrin::orchestrator
