#pragma once

// The Agent Dock panel's header: the buttons that show or hide the launcher in its two kinds, and
// while scheduled inputs are pending the one that opens their list.

#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "schedule_state/state.h"

namespace velbrin::agents {

runtime::AppElement agent_dock_header(const runtime::LookState& look,
                                      const schedule_state::ScheduledInputState& scheduled_input,
                                      runtime::WindowId window);

}  // namespace velbrin::agents
