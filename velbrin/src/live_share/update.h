#pragma once

// The update of the Live Share family: the share and join dialogs, the recent sessions, a pane's
// room and the attachments and downloads that travel through it.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/secrets_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "clipboard/clipboard.h"
#include "desktop/desktop_opener.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "workspace/state.h"

namespace velbrin::app {

// What the family takes from the update besides the slices.
struct LiveShareContext {
  bool isolated = false;
  clipboard::Clipboard* clipboard = nullptr;
  desktop::DesktopOpener* desktop = nullptr;
};

Task update_live_share(LiveShareState& sharing, PanesState& panes, AgentsState& agents,
                       const ModelProvidersState& model_providers, WorkspaceState& workspace,
                       InputClaimsState& claims, const LookState& look, const SecretsState& secrets,
                       StatusNoticeState& notice, FamilyMessage<LiveShareMessages>& message,
                       const LiveShareContext& context);

}  // namespace velbrin::app
