#pragma once

// The update of the session actions palette family: the palette of an agent session, its
// prompts, and the Codex memory transfer checklist opened from it.

#include <functional>

#include "agents/session_palette_messages.h"
#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "workspace/state.h"

namespace velbrin::app {

// Opening the palette closes the command palette through `close_palette`.
Task update_session_palette(AgentsState& agents, const PanesState& panes, WorkspaceState& workspace,
                            InputClaimsState& claims, StatusNoticeState& notice,
                            FamilyMessage<SessionPaletteMessages>& message, bool isolated,
                            const std::function<void()>& close_palette);

}  // namespace velbrin::app
