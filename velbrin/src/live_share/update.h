#pragma once

// The update of the Live Share family: the share and join dialogs, the recent sessions, a pane's
// room and the attachments and downloads that travel through it.

#include "agent_state/state.h"
#include "clipboard/clipboard.h"
#include "desktop/desktop_opener.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/look_state.h"
#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/secrets_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::live_share {

// What the family takes from the update besides the slices.
struct LiveShareContext {
  bool isolated = false;
  clipboard::Clipboard* clipboard = nullptr;
  desktop::DesktopOpener* desktop = nullptr;
};

runtime::Task update_live_share(LiveShareState& sharing, runtime::PanesState& panes,
                                agent_state::AgentsState& agents,
                                const model_providers::ModelProvidersState& model_providers,
                                runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                const runtime::LookState& look, const runtime::SecretsState& secrets,
                                runtime::StatusNoticeState& notice,
                                runtime::FamilyMessage<LiveShareMessages>& message,
                                const LiveShareContext& context);

}  // namespace velbrin::live_share
