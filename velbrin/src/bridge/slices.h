#pragma once

// The state slices the Agent Bridge's handlers reach, named once so a new one is added here alone.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "bridge/state.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

struct BridgeSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit BridgeSlices(Root& root)
      : bridge(root),
        workspace(root),
        claims(root),
        agents(root),
        sharing(root),
        panes(root),
        notice(root),
        model_providers(root),
        look(root) {}

  app::BridgeState& bridge;
  app::WorkspaceState& workspace;
  app::InputClaimsState& claims;
  app::AgentsState& agents;
  app::LiveShareState& sharing;
  app::PanesState& panes;
  app::StatusNoticeState& notice;
  const app::ModelProvidersState& model_providers;
  const app::LookState& look;
};

}  // namespace velbrin::handlers
