#pragma once

// The update of the session actions palette family: the palette of an agent session, its
// prompts, and the Codex memory transfer checklist opened from it.

#include <functional>

#include "agent_state/state.h"
#include "agents/session_palette_messages.h"
#include "runtime/input_claims_state.h"
#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// Opening the palette closes the command palette through `close_palette`.
runtime::Task update_session_palette(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                     runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                     runtime::StatusNoticeState& notice,
                                     runtime::FamilyMessage<SessionPaletteMessages>& message, bool isolated,
                                     const std::function<void()>& close_palette);

}  // namespace velbrin::agents
