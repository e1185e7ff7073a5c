#pragma once

// The frame family: the status notice's timer and text, and the sidebar's loading ticks.

#include "agent_state/state.h"
#include "runtime/message_family.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "workspace/frame_messages.h"

namespace velbrin::workspace {

runtime::Task update_frame(runtime::StatusNoticeState& notice, agent_state::AgentsState& agents,
                           runtime::FamilyMessage<FrameMessages>& message);

}  // namespace velbrin::workspace
