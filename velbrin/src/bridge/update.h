#pragma once

// The update of the Agent Bridge family: opening its dialog, the form's messages, and the host's,
// client's and self-test's reports.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "bridge/messages.h"
#include "bridge/state.h"
#include "clipboard/clipboard.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "panes/pane_grids.h"
#include "panes/state.h"
#include "workspace/state.h"

namespace velbrin::app {

// What the family takes from the update besides the slices.
struct BridgeContext {
  clipboard::Clipboard* clipboard = nullptr;
  // Sizes the pane a started host agent runs in.
  view::WindowContentView content;
};

Task update_bridge(BridgeState& bridge, WorkspaceState& workspace, InputClaimsState& claims,
                   AgentsState& agents, LiveShareState& sharing, PanesState& panes,
                   const ModelProvidersState& model_providers, const LookState& look,
                   StatusNoticeState& notice, FamilyMessage<BridgeMessages>& message,
                   const BridgeContext& context);

}  // namespace velbrin::app
