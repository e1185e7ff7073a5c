#pragma once

// The state slices the launcher's and the launch options dialog's handlers reach, named once so a
// new one is added here alone.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/secrets_state.h"
#include "app_runtime/status_notice.h"
#include "model_providers/state.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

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

  app::PanesState& panes;
  app::AgentsState& agents;
  app::WorkspaceState& workspace;
  app::ProjectCatalogState& catalog;
  app::InputClaimsState& claims;
  app::StatusNoticeState& notice;
  const app::LookState& look;
  const app::ModelProvidersState& model_providers;
  const app::SecretsState& secrets;
};

}  // namespace velbrin::handlers
