#pragma once

// The state slices the launcher's and the launch options dialog's handlers reach, named once so a
// new one is added here alone.

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "model_providers/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/secrets_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

struct LaunchSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit LaunchSlices(Root& root)
      : panes(root),
        agents(root),
        workspace(root),
        catalog(root),
        claims(root),
        notice(root),
        look(root),
        model_providers(root),
        secrets(root) {}

  runtime::PanesState& panes;
  agent_state::AgentsState& agents;
  runtime::WorkspaceState& workspace;
  catalog_state::ProjectCatalogState& catalog;
  runtime::InputClaimsState& claims;
  runtime::StatusNoticeState& notice;
  const runtime::LookState& look;
  const model_providers::ModelProvidersState& model_providers;
  const runtime::SecretsState& secrets;
};

}  // namespace velbrin::agents
