#pragma once

// The state slices a key pressed in a window reaches on its way to an action or a pane, named
// once so a new one is added here alone.

#include "agent_state/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

struct KeySlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit KeySlices(Root& root) : panes(root), workspace(root), agents(root), notice(root), claims(root) {}

  runtime::PanesState& panes;
  runtime::WorkspaceState& workspace;
  agent_state::AgentsState& agents;
  runtime::StatusNoticeState& notice;
  runtime::InputClaimsState& claims;
};

}  // namespace velbrin::workspace
