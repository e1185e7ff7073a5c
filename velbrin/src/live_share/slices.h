#pragma once

// The state slices Live Share's handlers reach, named once so a new one is added here alone.

#include "agent_state/state.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/secrets_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"

namespace velbrin::live_share {

struct LiveShareSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit LiveShareSlices(Root& root)
      : sharing(root),
        panes(root),
        agents(root),
        model_providers(root),
        workspace(root),
        claims(root),
        look(root),
        secrets(root),
        notice(root) {}

  LiveShareState& sharing;
  runtime::PanesState& panes;
  agent_state::AgentsState& agents;
  const model_providers::ModelProvidersState& model_providers;
  runtime::WorkspaceState& workspace;
  runtime::InputClaimsState& claims;
  const runtime::LookState& look;
  const runtime::SecretsState& secrets;
  runtime::StatusNoticeState& notice;
};

}  // namespace velbrin::live_share
