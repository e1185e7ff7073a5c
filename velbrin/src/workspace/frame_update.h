#pragma once

// The frame family: the status notice's timer and text, and the sidebar's loading ticks.

#include "agents/state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "workspace/frame_messages.h"

namespace velbrin::app {

Task update_frame(StatusNoticeState& notice, AgentsState& agents, FamilyMessage<FrameMessages>& message);

}  // namespace velbrin::app
