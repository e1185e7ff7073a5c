#pragma once

// The state slices the Agent Bridge's handlers reach, named once so a new one is added here alone.

#include "agent_state/state.h"
#include "bridge/state.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"

namespace velbrin::bridge {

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

  BridgeState& bridge;
  runtime::WorkspaceState& workspace;
  runtime::InputClaimsState& claims;
  agent_state::AgentsState& agents;
  live_share::LiveShareState& sharing;
  runtime::PanesState& panes;
  runtime::StatusNoticeState& notice;
  const model_providers::ModelProvidersState& model_providers;
  const runtime::LookState& look;
};

}  // namespace velbrin::bridge
