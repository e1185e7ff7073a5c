#pragma once

// The state slices a key pressed in a window reaches on its way to an action or a pane, named
// once so a new one is added here alone.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/shortcuts_state.h"
#include "app_runtime/status_notice.h"
#include "workspace/state.h"

namespace velbrin::handlers {

struct KeySlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit KeySlices(Root& root)
      : panes(root), workspace(root), agents(root), notice(root), claims(root), shortcuts(root) {}

  app::PanesState& panes;
  app::WorkspaceState& workspace;
  app::AgentsState& agents;
  app::StatusNoticeState& notice;
  app::InputClaimsState& claims;
  const app::ShortcutsState& shortcuts;
};

}  // namespace velbrin::handlers
